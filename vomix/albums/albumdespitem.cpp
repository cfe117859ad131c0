#include "albumdespitem.h"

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
