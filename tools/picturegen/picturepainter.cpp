#include "picturepainter.h"

#include "picturetable.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <QtMath>

namespace {

QImage blank(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The value of a "key:colour" word, or an empty string.
QString valueOf(const QStringList &words, const QString &key)
{
    const QString prefix = key + QLatin1Char(':');
    for (const QString &word : words) {
        if (word.startsWith(prefix))
            return word.mid(prefix.size());
    }
    return QString();
}

QPainterPath tick(const QRectF &box)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.52);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.74);
    path.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.3);
    return path;
}

// Breeze draws its toolbar icons with one-pixel lines on a 16 or 22 pixel
// grid. Scaled, they turn into faint hairlines: lines widened by `grow`
// pixels each way (fractions blend in) and firmed edges keep them legible.
QImage thicken(const QImage &glyph, qreal grow)
{
    const QImage source = glyph.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32);
    const int w = source.width();
    const int h = source.height();
    const int reach = qCeil(grow);
    for (int y = 0; y < h; ++y) {
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            qreal alpha = qAlpha(source.pixel(x, y));
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const qreal weight = qBound<qreal>(0, grow - qSqrt(dx * dx + dy * dy) + 1, 1);
                    alpha = qMax(alpha, weight * qAlpha(source.pixel(nx, ny)));
                }
            }
            out[x] = qRgba(0, 0, 0, qMin(255, qRound(alpha * 1.5)));
        }
    }
    return result;
}

} // namespace

PicturePainter::PicturePainter(const IconTheme &theme)
    : m_theme(theme)
{
}

QList<QImage> PicturePainter::paint(const PictureRow &row)
{
    m_error.clear();
    if (row.kind == QLatin1String("drawn"))
        return drawn(row);
    QImage image;
    if (row.kind == QLatin1String("icon"))
        image = icon(row);
    else if (row.kind == QLatin1String("button"))
        image = button(row);
    else if (row.kind == QLatin1String("background"))
        image = background(row);
    else if (row.kind == QLatin1String("panes"))
        image = panes(row);
    else
        m_error = QStringLiteral("unknown kind %1").arg(row.kind);
    if (image.isNull())
        return {};
    return {image};
}

bool PicturePainter::colour(const QString &word, QColor *out)
{
    // Qt's reading: #rrggbb, or #aarrggbb with the alpha first.
    const QColor c(word);
    if (!c.isValid()) {
        m_error = QStringLiteral("\"%1\" is not a colour").arg(word);
        return false;
    }
    *out = c;
    return true;
}

// The first `count` words as plain colours.
bool PicturePainter::colours(const PictureRow &row, int count, QList<QColor> *out)
{
    if (row.colours.size() < count) {
        m_error = QStringLiteral("%1 needs %2 colours").arg(row.kind).arg(count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        QColor c;
        if (!colour(row.colours.at(i), &c))
            return false;
        out->append(c);
    }
    return true;
}

// The icon `name` at `side` pixels, filled with `tint` unless it is "theme";
// `bold` draws its lines heavier.
QImage PicturePainter::glyph(const QString &name, int side, const QString &tint, bool bold)
{
    const QString path = m_theme.svgFor(name, side);
    if (path.isEmpty()) {
        m_error = QStringLiteral("icon \"%1\" is not in %2").arg(name, m_theme.folder());
        return QImage();
    }
    QSvgRenderer svg(path);
    if (!svg.isValid()) {
        m_error = QStringLiteral("cannot read %1").arg(path);
        return QImage();
    }
    QImage image = blank(QSize(side, side));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF drawing = svg.viewBoxF().size();
    if (drawing.isEmpty())
        drawing = QSizeF(side, side);
    drawing.scale(side, side, Qt::KeepAspectRatio);
    svg.render(&painter, QRectF(QPointF((side - drawing.width()) / 2, (side - drawing.height()) / 2), drawing));
    painter.end();
    if (tint == QLatin1String("theme"))
        return image;
    QColor c;
    if (!colour(tint, &c))
        return QImage();
    // Lines of about a sixteenth of the glyph, within 1.2 and 2.5 pixels; an
    // eighth, within 2 and 5, for a bold one.
    const qreal line = side / qMax<qreal>(1, svg.viewBoxF().width());
    const qreal stroke = bold ? qBound<qreal>(2, side / 8.0, 5) : qBound<qreal>(1.2, side / 16.0, 2.5);
    image = thicken(image, qMax<qreal>(0, (stroke - line) / 2)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    painter.begin(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), c);
    return image;
}

// source: NAME [bold]; colours: GLYPH [plate:COLOUR] [circle:COLOUR |
// round:COLOUR]; GLYPH "theme" keeps the theme's own colours.
QImage PicturePainter::icon(const PictureRow &row)
{
    if (row.colours.isEmpty()) {
        m_error = QStringLiteral("icon needs a glyph colour");
        return QImage();
    }
    const QSize size = row.size;
    const int shortSide = qMin(size.width(), size.height());
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // A plate fills the picture; a pad (circle or rounded square) lies on
    // it, or alone on a clear ground, and holds the glyph.
    QColor plate;
    const QString plateWord = valueOf(row.colours, QStringLiteral("plate"));
    if (!plateWord.isEmpty()) {
        if (!colour(plateWord, &plate))
            return QImage();
        painter.fillRect(image.rect(), plate);
    }
    QString pad;
    QString padWord;
    for (const char *key : {"circle", "round"}) {
        padWord = valueOf(row.colours, QLatin1String(key));
        if (!padWord.isEmpty()) {
            pad = QLatin1String(key);
            break;
        }
    }
    if (!pad.isEmpty()) {
        QColor c;
        if (!colour(padWord, &c))
            return QImage();
        painter.setBrush(c);
        const QRectF square((size.width() - shortSide) / 2.0, (size.height() - shortSide) / 2.0, shortSide,
                            shortSide);
        if (pad == QLatin1String("circle"))
            painter.drawEllipse(square);
        else if (plateWord.isEmpty())
            painter.drawRoundedRect(QRectF(image.rect()), shortSide / 5.0, shortSide / 5.0);
        else
            painter.drawRoundedRect(square, shortSide / 5.0, shortSide / 5.0);
    }
    const bool plated = !pad.isEmpty() || !plateWord.isEmpty();

    // On a plate the glyph keeps a margin, as a toolbar icon does on its
    // button; a small one less, or it would be too small to read.
    const int side = !plated ? shortSide : qRound(shortSide * (shortSide < 24 ? 0.75 : 0.62));
    const QStringList source = row.source.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (source.isEmpty() || (source.size() == 2 && source.at(1) != QLatin1String("bold")) || source.size() > 2) {
        m_error = QStringLiteral("icon source \"%1\" is not NAME [bold]").arg(row.source);
        return QImage();
    }
    const QImage mark = glyph(source.first(), side, row.colours.first(), source.size() == 2);
    if (mark.isNull())
        return QImage();
    painter.drawImage((size.width() - side) / 2, (size.height() - side) / 2, mark);
    return image;
}

// colours: FACE EDGE [text:COLOUR]. A rounded face with a lighter upper half
// and a one-pixel edge; the text, if any, in the interface's CJK font.
QImage PicturePainter::button(const PictureRow &row)
{
    QList<QColor> c;
    if (!colours(row, 2, &c))
        return QImage();
    QColor ink(Qt::white);
    const QString inkWord = valueOf(row.colours, QStringLiteral("text"));
    if (!inkWord.isEmpty() && !colour(inkWord, &ink))
        return QImage();

    QImage image = blank(row.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = qMin(row.size.height(), row.size.width()) / 6.0;
    QPainterPath outline;
    outline.addRoundedRect(face, radius, radius);
    painter.fillPath(outline, c.at(0));
    painter.save();
    painter.setClipRect(QRectF(0, 0, row.size.width(), row.size.height() / 2.0));
    painter.fillPath(outline, c.at(0).lighter(112));
    painter.restore();
    painter.setPen(QPen(c.at(1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    if (!row.text.isEmpty())
        drawText(painter, face, row.text, ink);
    return image;
}

void PicturePainter::drawText(QPainter &painter, const QRectF &area, const QString &text, const QColor &colour)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    painter.setPen(colour);
    // A tall face reads its text top to bottom, one character a line.
    if (area.height() > area.width() * 2) {
        font.setPixelSize(qMax(8, qRound(area.width() * 0.4)));
        painter.setFont(font);
        QString column;
        for (const QChar ch : text)
            column += QString(ch) + QLatin1Char('\n');
        column.chop(1);
        painter.drawText(area, Qt::AlignCenter, column);
        return;
    }
    font.setPixelSize(qMax(8, qRound(area.height() * 0.45)));
    painter.setFont(font);
    painter.drawText(area, Qt::AlignCenter, text);
}

// source: vertical, horizontal, diagonal or radial; colours: the stops.
QImage PicturePainter::background(const PictureRow &row)
{
    QList<QColor> stops;
    if (!colours(row, 2, &stops))
        return QImage();
    for (int i = 2; i < row.colours.size(); ++i) {
        QColor c;
        if (!colour(row.colours.at(i), &c))
            return QImage();
        stops.append(c);
    }
    const QSizeF size = row.size;
    QGradient *gradient = nullptr;
    QLinearGradient linear;
    QRadialGradient radial(QPointF(size.width() / 2, size.height() / 2), qMax(size.width(), size.height()) / 2);
    if (row.source == QLatin1String("vertical")) {
        linear = QLinearGradient(0, 0, 0, size.height());
        gradient = &linear;
    } else if (row.source == QLatin1String("horizontal")) {
        linear = QLinearGradient(0, 0, size.width(), 0);
        gradient = &linear;
    } else if (row.source == QLatin1String("diagonal")) {
        linear = QLinearGradient(0, 0, size.width(), size.height());
        gradient = &linear;
    } else if (row.source == QLatin1String("radial")) {
        gradient = &radial; // from the middle, out to half the longer side
    } else {
        m_error = QStringLiteral("unknown gradient \"%1\"").arg(row.source);
        return QImage();
    }
    for (int i = 0; i < stops.size(); ++i)
        gradient->setColorAt(qreal(i) / (stops.size() - 1), stops.at(i));
    QImage image = blank(row.size);
    QPainter painter(&image);
    painter.fillRect(image.rect(), *gradient);
    return image;
}

// Marks no theme has. source names the mark:
//   arrow-right       colours SHAFT HEAD
//   checkbox          colours BOX EDGE
//   checkbox-checked  colours BOX EDGE TICK
//   tick-frame        colours FRAME TICK: a frame with a ticked badge
//   zoom-in, zoom-out colours DISC MARK: a magnifier with a sign on a disc
//   spinner           colours LIT DIM: twelve frames of a turning ring of dots
//   dropdown-down, dropdown-up  colours FACE EDGE ARROW: a wide face with an
//                     edge and a small arrow at its right end, so a caption
//                     centred on it stays clear
QList<QImage> PicturePainter::drawn(const PictureRow &row)
{
    const QSizeF size = row.size;
    const qreal w = size.width();
    const qreal h = size.height();
    QImage image = blank(row.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QList<QColor> c;

    if (row.source == QLatin1String("arrow-right")) {
        if (!colours(row, 2, &c))
            return {};
        const qreal shaft = h * 0.22;
        const qreal headLength = w * 0.4;
        painter.fillRect(QRectF(w * 0.06, (h - shaft) / 2, w - headLength - w * 0.06 + 1, shaft), c.at(0));
        QPainterPath head;
        head.moveTo(w - headLength, h * 0.1);
        head.lineTo(w * 0.96, h / 2);
        head.lineTo(w - headLength, h * 0.9);
        head.closeSubpath();
        painter.fillPath(head, c.at(1));
        return {image};
    }
    if (row.source == QLatin1String("checkbox") || row.source == QLatin1String("checkbox-checked")) {
        const bool checked = row.source == QLatin1String("checkbox-checked");
        if (!colours(row, checked ? 3 : 2, &c))
            return {};
        const QRectF box = QRectF(0, 0, w, h).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(c.at(1), 1.5));
        painter.setBrush(c.at(0));
        painter.drawRoundedRect(box, 2, 2);
        if (checked) {
            painter.setPen(QPen(c.at(2), qMax(1.5, w / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick(box));
        }
        return {image};
    }
    if (row.source == QLatin1String("tick-frame")) {
        if (!colours(row, 2, &c))
            return {};
        const qreal edge = qMax(2.0, qMin(w, h) / 20);
        painter.setPen(QPen(c.at(0), edge));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0, 0, w, h).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2));
        const qreal badge = qMin(w, h) * 0.42;
        const QRectF disc(w - badge - edge, h - badge - edge, badge, badge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.at(0));
        painter.drawEllipse(disc);
        painter.setPen(QPen(c.at(1), badge / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick(disc));
        return {image};
    }
    if (row.source == QLatin1String("zoom-in") || row.source == QLatin1String("zoom-out")) {
        // the theme's zoom icons are frames with arrows; a viewer's zoom
        // buttons read better as the magnifier with a sign
        if (!colours(row, 2, &c))
            return {};
        const qreal side = qMin(w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.at(0));
        painter.drawEllipse(QRectF((w - side) / 2, (h - side) / 2, side, side));
        const qreal stroke = qMax(2.0, side / 14);
        const QPointF lens(w / 2 - side * 0.07, h / 2 - side * 0.07);
        const qreal radius = side * 0.2;
        painter.setPen(QPen(c.at(1), stroke, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(lens, radius, radius);
        const qreal reach = radius + stroke / 2;
        painter.drawLine(lens + QPointF(reach, reach) * 0.72, lens + QPointF(side * 0.3, side * 0.3));
        const qreal arm = radius * 0.5;
        painter.drawLine(lens - QPointF(arm, 0), lens + QPointF(arm, 0));
        if (row.source == QLatin1String("zoom-in"))
            painter.drawLine(lens - QPointF(0, arm), lens + QPointF(0, arm));
        return {image};
    }
    if (row.source == QLatin1String("dropdown-down") || row.source == QLatin1String("dropdown-up")) {
        if (!colours(row, 3, &c))
            return {};
        const QRectF face = QRectF(0, 0, w, h).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(c.at(1), 1));
        painter.setBrush(c.at(0));
        painter.drawRoundedRect(face, h / 5, h / 5);
        const qreal side = h * 0.36;
        const QPointF middle(w - h / 2 - 2, h / 2);
        const qreal tip = row.source == QLatin1String("dropdown-down") ? side / 2 : -side / 2;
        QPainterPath arrow;
        arrow.moveTo(middle.x() - side / 2, middle.y() - tip);
        arrow.lineTo(middle.x() + side / 2, middle.y() - tip);
        arrow.lineTo(middle.x(), middle.y() + tip);
        arrow.closeSubpath();
        painter.fillPath(arrow, c.at(2));
        return {image};
    }
    if (row.source == QLatin1String("spinner")) {
        if (!colours(row, 2, &c))
            return {};
        painter.end();
        const int dots = 12;
        const qreal ring = qMin(w, h) / 2 * 0.72;
        const qreal dot = qMin(w, h) * 0.09;
        QList<QImage> frames;
        for (int f = 0; f < dots; ++f) {
            QImage frame = blank(row.size);
            QPainter p(&frame);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            for (int d = 0; d < dots; ++d) {
                // the lit dot leads, the ones behind it fade to the dim colour
                const int behind = (f - d + dots) % dots;
                const qreal t = qMin(1.0, behind / 5.0);
                const QColor mix = QColor::fromRgbF(c.at(0).redF() * (1 - t) + c.at(1).redF() * t,
                                                    c.at(0).greenF() * (1 - t) + c.at(1).greenF() * t,
                                                    c.at(0).blueF() * (1 - t) + c.at(1).blueF() * t);
                const qreal angle = 2 * M_PI * d / dots - M_PI / 2;
                p.setBrush(mix);
                p.drawEllipse(QPointF(w / 2 + ring * qCos(angle), h / 2 + ring * qSin(angle)), dot, dot);
            }
            frames.append(frame);
        }
        return frames;
    }
    m_error = QStringLiteral("unknown mark \"%1\"").arg(row.source);
    return {};
}

// A sliding sash seen from inside: the frame, its panes side by side, each
// overlap a shared strip where the pane painted later lies on top, and an
// arrow on each pane towards the neighbour it slides over or under.
// source: COUNT MASK ORDER, the designer's sash layout: 2 to 4 panes; bit i
// of MASK: panes i and i+1 overlap; ORDER: the pane numbers 1..COUNT painted
// back to front. colours: FRAME GLASS [edge:COLOUR] [arrow:COLOUR].
QImage PicturePainter::panes(const PictureRow &row)
{
    const QStringList source = row.source.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool countOk = false;
    bool maskOk = false;
    const int count = source.value(0).toInt(&countOk);
    const int mask = source.value(1).toInt(&maskOk);
    const QString order = source.value(2);
    QList<int> paintOrder;
    for (const QChar digit : order) {
        const int pane = digit.digitValue() - 1;
        if (pane < 0 || pane >= count || paintOrder.contains(pane))
            break;
        paintOrder.append(pane);
    }
    if (source.size() != 3 || !countOk || !maskOk || count < 2 || count > 4 || mask < 0
        || mask >= 1 << (count - 1) || paintOrder.size() != count || order.size() != count) {
        m_error = QStringLiteral("panes source \"%1\" is not COUNT MASK ORDER (2..4 panes, a mask below "
                                 "1 << (COUNT - 1), ORDER a permutation of 1..COUNT)")
                          .arg(row.source);
        return QImage();
    }
    QList<QColor> c;
    if (!colours(row, 2, &c))
        return QImage();
    QColor edge = c.at(0).darker(160);
    QColor arrow = edge;
    const QString edgeWord = valueOf(row.colours, QStringLiteral("edge"));
    if (!edgeWord.isEmpty() && !colour(edgeWord, &edge))
        return QImage();
    const QString arrowWord = valueOf(row.colours, QStringLiteral("arrow"));
    if (!arrowWord.isEmpty() && !colour(arrowWord, &arrow))
        return QImage();

    const QList<QRect> rects = paneRects(row.size, count, mask);
    QImage image = blank(row.size);
    QPainter painter(&image);
    painter.fillRect(image.rect(), c.at(0));
    const int bar = frameBar(row.size);
    for (const int pane : qAsConst(paintOrder)) {
        const QRect r = rects.at(pane);
        painter.fillRect(r, edge);
        painter.fillRect(r.adjusted(paneEdge, paneEdge, -paneEdge, -paneEdge), c.at(1));
    }
    // the arrows lie on the clear middle of each pane, away from overlaps
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal y = row.size.height() / 2.0;
    const qreal head = qMax<qreal>(3, bar * 0.8);
    for (int i = 0; i < count; ++i) {
        const bool toLeft = i > 0 && (mask & (1 << (i - 1)));
        const bool toRight = i < count - 1 && (mask & (1 << i));
        if (!toLeft && !toRight)
            continue;
        const QRect r = rects.at(i);
        const qreal left = r.left() + r.width() * 0.3;
        const qreal right = r.right() + 1 - r.width() * 0.3;
        painter.setPen(QPen(arrow, qMax<qreal>(1.5, bar / 3.0), Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(toLeft ? left + head : left, y), QPointF(toRight ? right - head : right, y));
        painter.setPen(Qt::NoPen);
        painter.setBrush(arrow);
        if (toRight)
            painter.drawPolygon(QPolygonF(QVector<QPointF>{QPointF(right, y), QPointF(right - head, y - head * 0.7),
                                          QPointF(right - head, y + head * 0.7)}));
        if (toLeft)
            painter.drawPolygon(QPolygonF(QVector<QPointF>{QPointF(left, y), QPointF(left + head, y - head * 0.7),
                                          QPointF(left + head, y + head * 0.7)}));
    }
    return image;
}

int PicturePainter::frameBar(const QSize &size)
{
    return qMax(3, qMin(size.width(), size.height()) / 10);
}

// Laid out as the designer lays a sash: the panes span the frame's clear
// width, and each overlap widens every pane by its share of the strip.
QList<QRect> PicturePainter::paneRects(const QSize &size, int count, int mask)
{
    const int bar = frameBar(size);
    const int overlap = qMax(4, size.width() / 16);
    int overlaps = 0;
    for (int i = 0; i < count - 1; ++i)
        overlaps += (mask >> i) & 1;
    const int left = bar;
    const int span = size.width() - 2 * bar;
    QList<QRect> rects;
    int x = left;
    for (int i = 0; i < count; ++i) {
        // whole pixels: the last pane ends on the frame exactly
        const int end = i == count - 1 ? left + span
                                        : x + (span + overlap * overlaps) / count;
        rects.append(QRect(QPoint(x, bar), QPoint(end - 1, size.height() - bar - 1)));
        x = (i < count - 1 && (mask & (1 << i))) ? end - overlap : end;
    }
    return rects;
}
