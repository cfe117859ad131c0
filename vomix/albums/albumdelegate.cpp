/*
 * Paints the cards of the album grid and works out their size from the grid's width. paint() takes
 * id, cover, name and mark from the model and lays them over one another: white card, shadow,
 * cover, name, ribbon and, when selected, the selection picture. The new-album card is told by its
 * id and drawn on a path of its own. The shadow and selection pictures are loaded once, in the
 * constructor.
 */
#include "albumdelegate.h"

#include "albumcovermodel.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>
#include <QRegularExpression>

// The grid is both the owner and the widget that itemSizeForColumns() measures, so it has to be
// passed as the parent.
AlbumDelegate::AlbumDelegate(QWidget *grid)
    : QStyledItemDelegate(grid)
    , m_selection(QStringLiteral(":/images/album/delSel.png"))
{
    loadShadowPixmaps();
}

// The keys, such as "top_normal", must match those in paintShadow(): an unknown key gives a null
// pixmap, which draws nothing.
void AlbumDelegate::loadShadowPixmaps()
{
    for (const char *side : { "top", "bottom", "left", "right" }) {
        const QString name = QLatin1String(side);
        m_shadows.insert(name + QLatin1String("_normal"),
                         QPixmap(QStringLiteral(":/images/item_%1_shadow_normal.png").arg(name)));
    }
}

// Shares out the width left after a gap on both sides of each column and 20 pixels more, and drops
// columns until a card reaches MinimumWidth. With a grid of 1050, spacing 50 and 4 columns a card
// gets (1050 - 250 - 20) / 4 = 195; if that is too narrow, 3 columns give 830 / 3 = 276. A single
// column is accepted even below the minimum.
QSize AlbumDelegate::itemSizeForColumns(int columns) const
{
    auto *grid = qobject_cast<QWidget *>(parent());
    if (!grid)
        return QSize(-1, -1);
    const auto *list = qobject_cast<QListView *>(grid);
    const int spacing = list ? list->spacing() : 50;
    // At least one column, as n is the divisor below.
    int n = qMax(1, columns);
    int width = (grid->width() - (n + 1) * spacing - 20) / n;
    while (width < MinimumWidth && n > 1) {
        --n;
        width = (grid->width() - (n + 1) * spacing - 20) / n;
    }
    return QSize(width, CardHeight);
}

QSize AlbumDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return itemSizeForColumns(StartColumns);
}

void AlbumDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect r = opt.rect;
    const QString id = index.data(AlbumCoverModel::IdRole).toString();
    painter->save();
    // Leaves before the selection is drawn, so this card never shows as selected; the painter is
    // restored on this way out too.
    if (id == QLatin1String(AlbumCoverModel::NewAlbumId)) {
        paintNewAlbum(painter, r);
        painter->restore();
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::white);
    painter->setPen(Qt::NoPen);
    // With RelativeSize the 5 is a percentage of half the side, not pixels: a card 200 wide gets a
    // horizontal radius of 5, one 400 wide gets 10.
    painter->drawRoundedRect(r, 5, 5, Qt::RelativeSize);
    paintShadow(painter, r);
    paintCover(painter, r, index.data(AlbumCoverModel::CoverRole).value<QPixmap>());
    const QString name = index.data(Qt::DisplayRole).toString();
    // A name of just two single quotes counts as no name.
    if (name != QLatin1String("''"))
        paintName(painter, r, name);
    // Splits a mark such as "New:rgb(255, 0, 0)" into its words and three numbers, whose spaces
    // are trimmed later. The first group is greedy, so the words may hold colons themselves. A
    // mark of another form gets no ribbon.
    static const QRegularExpression markPattern(QStringLiteral("^(.+):rgb\\((.+),(.+),(.+)\\)$"));
    const QRegularExpressionMatch mark = markPattern.match(index.data(AlbumCoverModel::MarkRole).toString());
    if (mark.hasMatch()) {
        paintMark(painter, r, mark.captured(1),
                  QColor(mark.captured(2).trimmed().toInt(), mark.captured(3).trimmed().toInt(),
                         mark.captured(4).trimmed().toInt()));
    }
    if (opt.state & QStyle::State_Selected)
        paintSelection(painter, r);
    painter->restore();
}

void AlbumDelegate::paintNewAlbum(QPainter *painter, const QRect &r) const
{
    // no card of its own lies under it: the grid's light grey shows
    // through, on which white would be lost; this grey reads on it and on
    // white alike
    QPen pen(QColor(85, 85, 85), 2, Qt::DashLine, Qt::SquareCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(r, 5, 5, Qt::RelativeSize);
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2 - 10;
    // The painter holds a copy of the pen, so the changed one has to be set again. The plus and
    // the caption are drawn solid, the frame before them dashed.
    pen.setStyle(Qt::SolidLine);
    painter->setPen(pen);
    painter->drawLine(cx, cy - 15, cx, cy + 15);
    painter->drawLine(cx - 15, cy, cx + 15, cy);
    painter->setFont(QFont(tr("微软雅黑"), 14));
    painter->drawText(QRect(QPoint(cx - 75, cy + 15), QPoint(cx + 75, cy + 55)), Qt::AlignCenter, tr("新建画册"));
}

// The strips are 3 pixels thick. Since bottom() and right() are the card's last pixels, the lower
// and right strips overlap it by one, while the upper and left ones lie wholly outside, in the
// grid's spacing.
void AlbumDelegate::paintShadow(QPainter *painter, const QRect &r) const
{
    painter->drawPixmap(QRect(QPoint(r.left(), r.top() - 3), QPoint(r.right(), r.top() - 1)),
                        m_shadows.value(QStringLiteral("top_normal")));
    painter->drawPixmap(QRect(r.left(), r.bottom(), r.width(), 3), m_shadows.value(QStringLiteral("bottom_normal")));
    painter->drawPixmap(QRect(r.left() - 3, r.top(), 3, r.height()), m_shadows.value(QStringLiteral("left_normal")));
    painter->drawPixmap(QRect(r.right(), r.top(), 3, r.height()), m_shadows.value(QStringLiteral("right_normal")));
}

void AlbumDelegate::paintCover(QPainter *painter, const QRect &r, const QPixmap &picture) const
{
    if (picture.isNull())
        return;
    // Leaves 10 pixels at either side, 20 above and 50 below for the name. On a card of 220 by 300
    // the box is 200 by 230: a picture of 200 by 460 becomes 100 by 230 and starts 60 from the
    // left. Small pictures are enlarged, and a wide one stays at the top of the box.
    const QSize box(r.width() - 20, r.height() - 70);
    const QSize size = picture.size().scaled(box, Qt::KeepAspectRatio);
    const int x = int(r.left() + 10 + box.width() / 2.0 - size.width() / 2.0);
    painter->drawPixmap(QRect(x, r.top() + 20, size.width(), size.height()), picture);
}

// Uses the font the painter has at that moment, so it has to come before paintMark(), which sets
// another.
void AlbumDelegate::paintName(QPainter *painter, const QRect &r, const QString &name) const
{
    painter->setPen(Qt::black);
    painter->drawText(QRect(QPoint(r.left(), r.bottom() - 45), QPoint(r.right(), r.bottom() - 1)),
                      Qt::AlignCenter, name);
}

void AlbumDelegate::paintMark(QPainter *painter, const QRect &r, const QString &words, const QColor &colour) const
{
    const QFont font(tr("微软雅黑"));
    painter->setFont(font);
    // Measured with the font it is drawn in: words 60 wide give a ribbon of 70, words 24 wide the
    // least width of 40. The right end stays 20 from the card's edge, so longer words extend the
    // ribbon to the left.
    const int w = qMax(40, QFontMetrics(font).horizontalAdvance(words) + 10);
    const int x0 = r.right() - w - 20;
    const int x1 = r.right() - 20;
    const int y0 = r.top() - 2;
    // The middle point lies 8 pixels higher than the two lower corners and cuts the notch; the
    // words are centred above it.
    const QPoint ribbon[] = { QPoint(x0, y0), QPoint(x0, r.top() + 58), QPoint(int(x0 + w / 2.0), r.top() + 50),
                              QPoint(x1, r.top() + 58), QPoint(x1, y0) };
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPolygon(ribbon, 5);
    painter->setPen(Qt::white);
    painter->drawText(QRect(QPoint(x0, y0), QPoint(x1, r.top() + 50)), Qt::AlignCenter, words);
}

void AlbumDelegate::paintSelection(QPainter *painter, const QRect &r) const
{
    // Centred on the card and drawn at 64 by 65, whatever the picture's own size.
    painter->drawPixmap(QRect(int(r.left() + r.width() / 2.0 - 32), int(r.top() + r.height() / 2.0 - 32.5), 64, 65),
                        m_selection);
}
