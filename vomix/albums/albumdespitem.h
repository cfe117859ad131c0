#ifndef ALBUMDESPITEM_H
#define ALBUMDESPITEM_H

#include <QGraphicsTextItem>

// A formatted text placed freely on an album or product picture, on a shade
// of its own that keeps it readable over any picture.
class AlbumDespItem : public QGraphicsTextItem
{
public:
    // Apart from every scene item's type, so a cast by type never mistakes it.
    enum { Type = QGraphicsItem::UserType + 7 };

    explicit AlbumDespItem(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }

    void setDescriptionHtml(const QString &html);
    QString descriptionHtml() const { return m_html; }

    // How opaque the shade behind the text is.
    static constexpr int ShadeAlpha = 220;
    // The grey as light as most of the letters; the shade drawn behind them.
    QColor inkColour() const;
    QColor shadeColour() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString m_html;
};

#endif // ALBUMDESPITEM_H
