/*
 * Paints each product of a list view as a card with picture, name, price, colour count, label
 * chips, corner marks and a shadow around it. The constructor loads the shadow pictures once, and
 * painting then looks them up by side and state. Painting reads everything else from the index's
 * product roles on each call, and small static helpers turn raw values into text. Sizing is worked
 * out separately from the view's present width, so both halves must agree on the margins and the
 * picture height.
 */
#include "htmldelegate.h"

#include "accountstatus.h"
#include "editionconfig.h"
#include "libraryresources.h"
#include "money.h"
#include "productitemdata.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyle>
#include <QScrollBar>

namespace {

const char *const Sides[] = {"top", "bottom", "left", "right", "leftTop", "rightTop", "leftBottom", "rightBottom"};

} // namespace

HtmlDelegate::HtmlDelegate(QListView *view)
    : QStyledItemDelegate(view), m_view(view)
{
    // Must come before the loop: a pixmap whose resource path can't be found yet loads as null, is
    // stored that way, and its piece of shadow is then skipped.
    LibraryResources::ensureLoaded();
    for (const char *side : Sides) {
        for (const char *state : {"normal", "highlight"}) {
            // The key has to match the one drawShadow builds, for example "leftTop_highlight" for
            // item_leftTop_shadow_highlight.png.
            const QString key = QLatin1String(side) + QLatin1Char('_') + QLatin1String(state);
            m_shadowPixmaps.insert(key, QPixmap(QStringLiteral(":/images/item_%1_shadow_%2.png")
                                                        .arg(QLatin1String(side), QLatin1String(state))));
        }
    }
}

QString HtmlDelegate::priceText(const QString &price)
{
    // no price, or one that is no amount, is not a price of 0
    qint64 cents = 0;
    // Going through whole cents gives prices one written form. An empty result makes paint leave
    // out the currency sign and the unit as well.
    if (!Money::parse(price, &cents))
        return QString();
    return Money::toText(cents);
}

QStringList HtmlDelegate::chipLabels(const QString &labels)
{
    // Splitting an empty string gives one empty part, which would be painted as a blank chip.
    if (labels.isEmpty())
        return {};
    // A card shows two labels at most: "a,b,c" gives "a" and "b".
    return labels.split(QLatin1Char(',')).mid(0, 2);
}

QString HtmlDelegate::colourText(const QModelIndex &index)
{
    // Counts bound colours only: 12 colours with 3 unbound show as 9. A missing role reads as 0.
    const int colours = index.data(ProductRole::ColourCount).toInt()
            - index.data(ProductRole::UnboundColourCount).toInt();
    return QString::number(colours) + tr("色");
}

QString HtmlDelegate::unitText(int unit)
{
    // Any other number, including the 0 that empty or non-numeric text converts to, is shown as
    // priced per square metre.
    switch (unit) {
    case 1: return tr("元/套");
    case 2: return tr("元/个");
    case 3: return tr("元/米");
    default: return tr("元/平方");
    }
}

void HtmlDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom(), w = r.width();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Only the row is compared, so this relies on the view showing a single column of one model.
    const bool highlight = m_hoverIndex.isValid() && m_hoverIndex.row() == index.row();
    const QString state = highlight ? QStringLiteral("highlight") : QStringLiteral("normal");
    const int shadow = highlight ? 10 : 3;

    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawRect(r);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, QColor(244, 244, 244));

    const QStringList parts = chipLabels(index.data(ProductRole::LabelNames).toString());
    if (!parts.isEmpty()) {
        QFont chipFont = painter->font();
        chipFont.setPointSize(9);
        for (int i = 0; i < parts.size(); ++i) {
            // Chips run from right to left, so the first label is the rightmost. The + 1 is there
            // because right() and bottom() name the last pixel inside a rectangle.
            const QRect chip(x2 - RightMargin - ChipWidth + 1 - i * (ChipWidth + 10), y2 - BottomMargin - ChipHeight + 1,
                             ChipWidth, ChipHeight);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(220, 220, 220));
            painter->drawRect(chip);
            painter->save();
            painter->setFont(chipFont);
            painter->setPen(Qt::black);
            painter->drawText(chip, Qt::AlignCenter, parts.at(i));
            painter->restore();
        }
    }

    const QPixmap picture = index.data(ProductRole::Picture).value<QPixmap>();
    if (!picture.isNull() && picture.height() > 0) {
        // The picture is scaled to a fixed height and keeps its shape: one of 400 by 200 becomes
        // twice PictureHeight wide. sizeHint widens the card by the same sum, so it fits between
        // the margins.
        const int pw = picture.width() * PictureHeight / picture.height();
        const int innerLeft = x1 + LeftMargin;
        const int innerWidth = (x2 - RightMargin) - innerLeft + 1;
        const QRect target(innerLeft + (innerWidth - pw) / 2, y1 + TopMargin, pw, PictureHeight);
        painter->drawPixmap(target, picture);
    }

    painter->setFont(m_view ? m_view->font() : painter->font());
    painter->setPen(Qt::black);
    const QRect nameRow(x1, y1 + 290, w, RowHeight);
    painter->drawText(nameRow, Qt::AlignCenter, index.data(ProductRole::ShortName).toString());

    // The price is withheld only when the edition flag is set and an existing account status
    // denies permission.
    const bool hidePrice = EditionConfig::instance()->m_tobrin && AccountStatus::instance()
            && !AccountStatus::instance()->pricePermission();
    const QString price = priceText(index.data(ProductRole::Price).toString());
    if (!hidePrice && !price.isEmpty()) {
        const QRect priceRow(x1, y1 + 320, w, RowHeight);
        painter->setPen(Qt::black);
        // Sign and unit stand at fixed distances from the middle, whatever the price's length. In
        // a card 240 wide the sign ends at 78 and the unit starts at 160, leaving 81 pixels for
        // the price.
        painter->drawText(QRect(x1, priceRow.top(), w / 2 - 41, RowHeight), Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("￥"));
        painter->setPen(Qt::red);
        painter->drawText(priceRow, Qt::AlignCenter, price);
        painter->setPen(Qt::black);
        painter->drawText(QRect(x1 + w / 2 + 40, priceRow.top(), w / 2 - 40, RowHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          unitText(index.data(ProductRole::Unit).toString().toInt()));
    }

    painter->setPen(Qt::black);
    painter->drawText(QRect(x1 + 20, y2 - 34, 80, 20), Qt::AlignLeft | Qt::AlignVCenter, colourText(index));

    // A mark reads like "New:rgb(255, 68, 0)": the text, then its colour. Spaces round the numbers
    // are trimmed, and a mark of another form draws nothing.
    static const QRegularExpression markPattern(QStringLiteral("^(.+):rgb\\((.+),(.+),(.+)\\)$"));
    const QRegularExpressionMatch match = markPattern.match(index.data(ProductRole::Mark).toString());
    if (match.hasMatch())
        drawMark(painter, r, match.captured(1),
                 QColor(match.captured(2).trimmed().toInt(), match.captured(3).trimmed().toInt(),
                        match.captured(4).trimmed().toInt(), 255));

    if (!index.data(ProductRole::PinTime).toString().isEmpty()) {
        const QRect pin(x1, y1, 50, 50);
        painter->setPen(Qt::white);
        painter->setBrush(Qt::red);
        painter->drawRect(pin);
        painter->drawText(pin, Qt::AlignCenter, tr("置顶"));
    }

    // Drawn after the card's fill, because the bottom and right pieces start on the card's own
    // last row and column.
    drawShadow(painter, r, state, shadow);
    painter->restore();

    // Zero, missing or non-numeric days mean no badge. The painter is back to the caller's state
    // here, so the text uses the caller's font.
    const int trialDays = index.data(ProductRole::TrialDays).toString().toInt();
    if (trialDays != 0) {
        painter->save();
        const QRect badge(x2 - 99, y1 + 230, 80, 30);
        painter->setPen(Qt::gray);
        painter->setBrush(Qt::white);
        painter->drawRect(badge);
        painter->setPen(QColor(255, 68, 0));
        painter->drawText(badge, Qt::AlignCenter, tr("试用%1天").arg(trialDays));
        painter->restore();
    }
}

void HtmlDelegate::drawMark(QPainter *painter, const QRect &r, const QString &text, const QColor &colour) const
{
    const int x2 = r.right(), y1 = r.top();
    const QFontMetrics metrics(QFont(QStringLiteral("微软雅黑")));
    // With a text 50 wide the ribbon is 60 wide, from x2 - 80 to x2 - 20; short texts still get
    // 40.
    const int w = qMax(40, metrics.horizontalAdvance(text) + 10);
    const int left = x2 - w - 20;
    QPainterPath path;
    path.moveTo(left, y1 - 2);
    path.lineTo(left, y1 + 58);
    // The middle of the lower edge is 8 pixels higher than its corners, which cuts the notch; the
    // text's box ends at that height.
    path.lineTo(left + w / 2, y1 + 50);
    path.lineTo(x2 - 20, y1 + 58);
    path.lineTo(x2 - 20, y1 - 2);
    path.closeSubpath();
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->fillPath(path, colour);
    painter->setPen(Qt::white);
    painter->drawText(QRect(QPoint(left, y1 - 2), QPoint(x2 - 20, y1 + 50)), Qt::AlignCenter, text);
    painter->restore();
}

void HtmlDelegate::drawShadow(QPainter *painter, const QRect &r, const QString &state, int s) const
{
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    // Edges are inclusive. The pixmap is stretched to fill them, so one small picture serves a
    // side of any length.
    auto piece = [&](const char *side, int left, int right, int top, int bottom) {
        const QPixmap pixmap = m_shadowPixmaps.value(QLatin1String(side) + QLatin1Char('_') + state);
        if (!pixmap.isNull() && right >= left && bottom >= top)
            painter->drawPixmap(QRect(QPoint(left, top), QPoint(right, bottom)), pixmap);
    };
    piece("top", x1, x2, y1 - s, y1 - 1);
    piece("bottom", x1, x2, y2, y2 + s - 1);
    piece("left", x1 - s, x1 - 1, y1, y2);
    piece("right", x2, x2 + s - 1, y1, y2);
    piece("leftTop", x1 - s, x1 - 1, y1 - s, y1 - 1);
    piece("rightTop", x2, x2 + s - 1, y1 - s, y1 - 1);
    piece("leftBottom", x1 - s, x1 - 1, y2, y2 + s - 1);
    piece("rightBottom", x2, x2 + s - 1, y2, y2 + s - 1);
}

int HtmlDelegate::columnWidth(int viewWidth, int scrollBarWidth, int spacing)
{
    // Takes the most columns that keep cards wide enough, with a gap on both sides of each. For
    // 1000 wide, bar 20 and spacing 10, four columns give 930 / 4 = 232; if that is below
    // MinCardWidth, three give 313. Rounding down keeps the row from overflowing.
    for (int columns = StartColumns; columns >= 1; --columns) {
        const int width = (viewWidth - scrollBarWidth - spacing * (columns + 1)) / columns;
        if (width >= MinCardWidth)
            return width;
    }
    // too narrow for even one column: one column of whatever width is left
    return qMax(1, viewWidth - scrollBarWidth - spacing * 2);
}

int HtmlDelegate::columnWidth(const QListView *view)
{
    // A list laid out left to right keeps the scroll bar's extent free
    // whether the bar shows or not; the bar's own width() is no measure of
    // it (a bar never shown reports 100), and counting it took a column away.
    const QScrollBar *bar = view->verticalScrollBar();
    const int extent = view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
            ? 0
            : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    // and a row whose last card would reach the very last pixel wraps it
    return columnWidth(view->width() - 2 * view->frameWidth() - 1, extent, view->spacing());
}

QSize HtmlDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    int column = MinCardWidth;
    if (m_view)
        column = columnWidth(m_view);
    int pictureWidth = 0;
    const QPixmap picture = index.data(ProductRole::Picture).value<QPixmap>();
    // A wide picture can make its card wider than the column.
    if (!picture.isNull() && picture.height() > 0)
        pictureWidth = LeftMargin + RightMargin + PictureHeight * picture.width() / picture.height();
    // The height is fixed because paint places the name and price at fixed offsets from the top.
    return QSize(qMax(column, pictureWidth), CardHeight);
}
