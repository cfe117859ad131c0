#ifndef ALBUMDESPITEM_H
#define ALBUMDESPITEM_H

#include <QGraphicsTextItem>

// A formatted text placed freely on an album or product picture.
class AlbumDespItem : public QGraphicsTextItem
{
public:
    enum { Type = QGraphicsItem::UserType + 1 };

    explicit AlbumDespItem(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }

    void setDescriptionHtml(const QString &html);
    QString descriptionHtml() const { return m_html; }

private:
    QString m_html;
};

#endif // ALBUMDESPITEM_H
