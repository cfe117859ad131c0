#ifndef ALBUMDESPITEM_H
#define ALBUMDESPITEM_H

#include <QGraphicsTextItem>

// A formatted text placed freely on an album or product picture.
class AlbumDespItem : public QGraphicsTextItem
{
public:
    // Apart from every scene item's type, so a cast by type never mistakes it.
    enum { Type = QGraphicsItem::UserType + 7 };

    explicit AlbumDespItem(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }

    void setDescriptionHtml(const QString &html);
    QString descriptionHtml() const { return m_html; }

private:
    QString m_html;
};

#endif // ALBUMDESPITEM_H
