/*
 * Turns cached pictures into list icons. addMaterial creates or reuses an item and, for a
 * MaterialItem, only notes through setPicture what is to be drawn. The first request for the
 * decoration role then reaches data(), which calls singlePicture or groupPicture and keeps the
 * result. Both drawing methods centre their content on a square canvas and share drawHook for the
 * tick mark.
 */
#include "materialmodel.h"

#include "photomanager.h"
#include "plaintext.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int IconSide = 150;
constexpr int CaptionLimit = 15;
constexpr int CaptionKept = 12;

const QColor Canvas(233, 233, 233);

void drawHook(QPainter &painter, int canvasSide, int pictureHeight)
{
    // The mark is a quarter of the picture's height but at least 30 pixels: a height of 400 gives
    // 100, a height of 80 gives 30.
    const int side = qMax(pictureHeight / 4, 30);
    const QPixmap hook(QStringLiteral(":/images/hook.png"));
    painter.drawPixmap(QRect((canvasSide - side) / 2, (canvasSide - side) / 2, side, side), hook);
}

} // namespace

MaterialItem::MaterialItem(const QString &text)
    : QStandardItem(text)
{
}

QVariant MaterialItem::data(int role) const
{
    if (role != Qt::DecorationRole || !m_pending)
        return QStandardItem::data(role);
    // m_made is set even when the picture is null, so an unreadable file is not decoded again at
    // every repaint; setPicture has to be called to try once more.
    if (!m_made) {
        const QPixmap picture = m_group.isEmpty() ? MaterialModel::singlePicture(m_path, m_drawSel)
                                                  : MaterialModel::groupPicture(m_group, m_drawSel);
        m_icon = picture.isNull() ? QIcon() : QIcon(picture);
        m_made = true;
    }
    return m_icon;
}

void MaterialItem::setData(const QVariant &value, int role)
{
    // setIcon also arrives here, so clearing m_pending lets data() return the icon stored from
    // outside instead of the drawn one.
    if (role == Qt::DecorationRole) {
        m_pending = false;
        m_made = false;
        m_icon = QIcon();
    }
    QStandardItem::setData(value, role);
}

QStandardItem *MaterialItem::clone() const
{
    // The copy takes over the picture source, the flags and an icon already drawn.
    return new MaterialItem(*this);
}

void MaterialItem::setPicture(const QString &path, const QList<QStringList> &group, bool drawSel)
{
    // an icon stored earlier must not shadow the new picture
    QStandardItem::setData(QVariant(), Qt::DecorationRole);
    m_path = path;
    m_group = group;
    m_drawSel = drawSel;
    m_pending = true;
    m_made = false;
    m_icon = QIcon();
    // Announced after all fields are set, so a view that asks again at once gets the new picture.
    if (model())
        emitDataChanged();
}

MaterialModel::MaterialModel(QObject *parent)
    : QStandardItemModel(parent)
{
    setColumnCount(1);
}

QString MaterialModel::caption(const QString &name)
{
    // A name of 15 characters stays whole; one of 16 keeps 12 and, with the dots, is 15 long
    // again.
    if (name.size() > CaptionLimit)
        return name.left(CaptionKept) + QStringLiteral("...");
    return name;
}

QPixmap MaterialModel::singlePicture(const QString &path, bool drawSel)
{
    const QImage picture(path);
    if (picture.isNull())
        return QPixmap();
    // The longer side makes the canvas square, so scaling it to 150 by 150 does not distort the
    // picture. The hook is scaled along with it: for 600 by 400 it is drawn at 100 pixels and ends
    // up at 25.
    const int side = qMax(picture.width(), picture.height());
    QPixmap canvas(side, side);
    canvas.fill(Canvas);
    QPainter painter(&canvas);
    painter.drawImage((side - picture.width()) / 2, (side - picture.height()) / 2, picture);
    if (drawSel)
        drawHook(painter, side, picture.height());
    // The painter must let go of the canvas before it is read for scaling.
    painter.end();
    return canvas.scaled(IconSide, IconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap MaterialModel::groupPicture(const GroupPictures &group, bool drawSel)
{
    QList<QImage> pictures;
    int total = 0;
    int height = 0;
    for (const QStringList &entry : group) {
        // A short entry yields an empty path and so a null image, which adds no width or height to
        // the sums below.
        QImage picture(entry.value(4));
        if (!picture.isNull())
            picture = picture.mirrored(entry.value(2).toInt() != 0, entry.value(3).toInt() != 0);
        total += picture.width();
        height = qMax(height, picture.height());
        pictures << picture;
    }
    const int side = qMax(total, height);
    if (side <= 0)
        return QPixmap();
    QPixmap canvas(side, side);
    canvas.fill(Canvas);
    QPainter painter(&canvas);
    // The row is centred as a whole and its members share one top edge. Pictures of 100 by 80 and
    // 60 by 120 give a side of 160, x 0 and y 20, with the second starting at x 100.
    int x = (side - total) / 2;
    const int y = (side - height) / 2;
    for (const QImage &picture : qAsConst(pictures)) {
        if (!picture.isNull())
            painter.drawImage(x, y, picture);
        x += picture.width();
    }
    if (drawSel)
        drawHook(painter, side, height);
    // Unlike a single picture, the group keeps its full size here.
    return canvas;
}

QStandardItem *MaterialModel::addMaterial(int id, QString name, QString type, QString thumb_url, QString file_url,
                                          bool drawSel, QStandardItem *item)
{
    return addMaterial(id, name, type, thumb_url, file_url, GroupPictures(), drawSel, item);
}

QStandardItem *MaterialModel::addMaterial(int id, const QString &name, const QString &type,
                                          const QString &thumb_url, const QString &file_url,
                                          const GroupPictures &group, bool drawSel, QStandardItem *item)
{
    Q_UNUSED(type)
    Q_UNUSED(file_url)
    if (!item) {
        // Only a new item gets caption, tool tip and id; an item passed in keeps its own and has
        // just its picture replaced.
        item = new MaterialItem(caption(name));
        item->setToolTip(PlainText::toolTip(name));
        item->setData(id, Qt::UserRole);
        item->setEditable(false);
        appendRow(item);
    }
    const QString path = group.isEmpty() ? PhotoManager::cachePathForUrl(thumb_url) : QString();
    // The type check makes the cast valid, as the caller may pass a plain QStandardItem; that one
    // gets its icon drawn at once.
    if (item->type() == MaterialItem::Type) {
        static_cast<MaterialItem *>(item)->setPicture(path, group, drawSel);
        return item;
    }
    const QPixmap picture = group.isEmpty() ? singlePicture(path, drawSel) : groupPicture(group, drawSel);
    item->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    return item;
}
