/*
 * Shows colours as a filterable grid in which several can be checked, and gives the checked ids
 * back as text. loadData asks the helper for the records, and its signal brings them to setupData,
 * which fills the source model behind the proxy. m_selected, not the view's own selection, holds
 * the checked ids in the order they were added. It outlives reloads and filtering, so ids that are
 * not on screen stay checked. Call setIds before loadData, since the marks are drawn while the
 * list is filled.
 */
#include "coloraddview.h"

#include "colormodel.h"
#include "coloraddviewutil.h"
#include "colorsettingcache.h"
#include "confirmdlg.h"
#include "materialresources.h"
#include "photomanager.h"
#include "thumbnailcache.h"
#include "vjson.h"
#include "vsetting.h"

#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QStandardItem>

using Fendal::VSetting;

namespace {
constexpr int ColourThumbRole = Qt::UserRole + 10;
constexpr int ColourFileRole = Qt::UserRole + 20;
constexpr int ColourCheckSide = 90;
} // namespace

ColorAddView::ColorAddView(QWidget *owner)
    : QListView(owner)
    , m_model(new ColorModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_util(new ColorAddViewUtil)
{
    MaterialResources::ensureLoaded();
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    // Column -1 makes the filter look at all columns.
    m_proxy->setFilterKeyColumn(-1);
    setModel(m_proxy);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setAlternatingRowColors(false);
    setIconSize(QSize(90, 90));
    setGridSize(QSize(110, 120));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_util, &ColorAddViewUtil::sColorAddViewData, this, &ColorAddView::setupData);
}

ColorAddView::~ColorAddView()
{
    // The helper was created without a parent, so it must be released here. Deferred deletion lets
    // it finish any call it is in.
    m_util->deleteLater();
}

QPixmap ColorAddView::cachedPicture(const QString &thumbUrl)
{
    return QPixmap(PhotoManager::cachePathForUrl(thumbUrl));
}

// Offline, the colours come from the local tables by cid alone and the key plays no part.
void ColorAddView::loadData(QString cid, QString key)
{
    m_cid = cid;
    if (VSetting().isOffLine())
        m_util->loadLocal(cid);
    else
        m_util->loadColors(cid, key);
}

// The keywords are a regular expression, so "a.c" also finds "abc", and an empty text shows
// everything. Filtered-out colours keep their check.
void ColorAddView::filter(QString keywords)
{
    m_proxy->setFilterRegExp(QRegExp(keywords, Qt::CaseInsensitive, QRegExp::RegExp2));
}

void ColorAddView::cancelDownload()
{
    m_download = false;
}

void ColorAddView::clearItems()
{
    clearItemModel(m_model);
    m_model->setColumnCount(1);
}

void ColorAddView::setupData(QString content)
{
    clearItems();
    m_model->setSortRole(Qt::DisplayRole);
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    if (!ok || parsed.type() != QVariant::List)
        return;
    for (const QVariant &entry : parsed.toList()) {
        const QVariantMap record = entry.toMap();
        const QString name = record.value(QStringLiteral("name")).toString();
        const QString id = record.value(QStringLiteral("id")).toString();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        const QString fileUrl = record.value(QStringLiteral("file_url")).toString();
        const QString path = PhotoManager::cachePathForUrl(thumbUrl);
        // Fetched before the item is made, because the checked version below is drawn from this
        // same file.
        if (QImage(path).isNull() && ThumbnailCache::isFetchable(thumbUrl))
            ThumbnailCache::download(thumbUrl, path);
        QStandardItem *item = m_model->addMaterial(id.toInt(), name, thumbUrl, fileUrl);
        item->setData(thumbUrl, ColourThumbRole);
        item->setData(fileUrl, ColourFileRole);
        if (m_selected.contains(id)) {
            QPixmap picture(path);
            drawCheckMark(picture);
            item->setIcon(QIcon(picture));
        }
    }
}

// Scales the caller's picture so that its longer side is 90, then paints the tick and a green
// frame into it. A null picture is left as it is, and callers must pass a copy because the
// original pixels are not kept.
void ColorAddView::drawCheckMark(QPixmap &picture)
{
    if (picture.isNull())
        return;
    const bool wide = picture.width() > picture.height();
    picture = wide ? picture.scaledToWidth(ColourCheckSide, Qt::FastTransformation)
                   : picture.scaledToHeight(ColourCheckSide, Qt::FastTransformation);
    const int w = picture.width();
    const int h = picture.height();
    // With the longer side at 90, h / 4 is at most 22, so the tick is 30 wide. A picture of 180 by
    // 120 becomes 90 by 60 and gets it at (60, 30).
    const int s = qMax(h / 4, 30);
    QRect target;
    // Pictures thinner than the tick get a smaller one: 360 by 80 becomes 90 by 20, with a tick of
    // 20 by 20 at x 70.
    if (wide && h < 30)
        target = QRect(w - h, 0, h, h);
    else if (!wide && w < 30)
        target = QRect(0, h - s, w, w);
    else
        target = QRect(w - s, h - s, s, s);
    QPainter painter(&picture);
    painter.drawPixmap(target, QPixmap(QStringLiteral(":/images/hook.png")));
    painter.setPen(QPen(Qt::green, 1));
    // A one-pixel outline covers one column and row more than the given size, so the minus one
    // keeps the right and bottom edges inside the picture.
    painter.drawRect(0, 0, w - 1, h - 1);
}

void ColorAddView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
        if (!indexAt(event->pos()).isValid())
            selectionModel()->clearSelection();
        // Set before the base class handles the press, which then selects by this mode. It affects
        // only the view's highlight: a plain click toggles one check and leaves the other checked
        // colours alone.
        setSelectionMode(event->modifiers() == Qt::ControlModifier ? QAbstractItemView::MultiSelection
                                                                   : QAbstractItemView::SingleSelection);
        toggleItem(event->pos());
    }
    QListView::mousePressEvent(event);
}

void ColorAddView::toggleItem(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        ConfirmDlg dialog(this);
        dialog.setTitle(tr("警告"));
        dialog.setText(tr("没有图片被选中"));
        dialog.exec();
        return;
    }
    // The index belongs to the proxy, whose rows differ from the model's once a filter or sorting
    // applies, so it has to be mapped before the item is looked up.
    QStandardItem *item = m_model->itemFromIndex(m_proxy->mapToSource(index));
    if (!item)
        return;
    const QString id = item->data(Qt::UserRole).toString();
    // Read again from the cache, because the icon on show may have the tick painted in; unchecking
    // then simply puts this clean picture back.
    QPixmap picture = cachedPicture(item->data(ColourThumbRole).toString());
    if (m_selected.contains(id)) {
        m_selected.removeOne(id);
    } else {
        m_selected.append(id);
        if (picture.width() > picture.height())
            item->setSizeHint(QSize(100, 120));
        drawCheckMark(picture);
    }
    item->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    viewport()->update();
}

// Walks the source model, not the proxy, so colours hidden by the filter are checked or unchecked
// too. Checked ids that are not loaded stay in m_selected either way.
void ColorAddView::setAllSelected(bool all)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        const QString id = item->data(Qt::UserRole).toString();
        QPixmap picture = cachedPicture(item->data(ColourThumbRole).toString());
        if (all) {
            if (picture.width() > picture.height())
                item->setSizeHint(QSize(100, 120));
            drawCheckMark(picture);
            // Keeps an id from being listed twice, since removeOne takes out a single entry.
            if (!m_selected.contains(id))
                m_selected.append(id);
        } else {
            m_selected.removeOne(id);
        }
        item->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    }
    viewport()->update();
}

// Only replaces the list and redraws nothing. An empty text leaves one empty element, which
// selectedIds turns back into an empty text.
void ColorAddView::setIds(const QString &ids)
{
    m_selected = ids.split(QLatin1Char(','));
}

QString ColorAddView::selectedIds() const
{
    QString text;
    for (const QString &id : m_selected) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += id;
    }
    return text;
}

// Returns the text of the first checked colour, in checking order, that is loaded and has one. Ids
// missing from the model or without text are passed over, and the result is empty when none
// qualifies.
QString ColorAddView::selectedName() const
{
    for (const QString &id : m_selected) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            QStandardItem *item = m_model->item(row);
            if (item->data(Qt::UserRole).toString() != id)
                continue;
            if (!item->text().isEmpty())
                return item->text();
            break;
        }
    }
    return QString();
}
