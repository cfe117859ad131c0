#include "albumdespitem.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

} // namespace

AlbumDespItem::AlbumDespItem(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable);
}

void AlbumDespItem::setDescriptionHtml(const QString &html)
{
    m_html = html;
    setHtml(html);
    update();
}

QColor AlbumDespItem::inkColour() const
{
    // the colour most of the letters have: the item's own, or the one the
    // text's formatting gives them
    double weighted = 0;
    int letters = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QColor colour = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                                  : defaultTextColor();
            weighted += luminance(colour) * fragment.length();
            letters += fragment.length();
        }
    }
    if (letters == 0)
        return defaultTextColor();
    const int grey = qBound(0, int(std::lround(255 * std::pow(weighted / letters, 1 / 2.2))), 255);
    return QColor(grey, grey, grey);
}

QColor AlbumDespItem::shadeColour() const
{
    // The picture under the text may be any colour: a shade of its own lies
    // behind it, dark under light letters and light under dark ones, close
    // enough to opaque that the letters read over a picture of the same
    // colour as they are.
    const double ink = luminance(inkColour());
    const double onBlack = (ink + 0.05) / 0.05;
    const double onWhite = 1.05 / (ink + 0.05);
    return onBlack >= onWhite ? QColor(0, 0, 0, ShadeAlpha) : QColor(255, 255, 255, ShadeAlpha);
}

void AlbumDespItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (!document()->isEmpty()) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(shadeColour());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawRoundedRect(boundingRect(), 4, 4);
        painter->restore();
    }
    QGraphicsTextItem::paint(painter, option, widget);
}
