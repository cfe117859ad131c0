/*
 * Draws one of two pixmaps, loaded once per delegate, behind an item.
 */
#include "tilebackgrounddelegate.h"

#include <QPainter>

TileBackgroundDelegate::TileBackgroundDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_hover(QStringLiteral(":/images/post_bg_hover.png")),
      m_normal(QStringLiteral(":/images/post_bg_normal.png")) {}

void TileBackgroundDelegate::paintBackground(
    QPainter *painter, const QStyleOptionViewItem &option) const {
  const bool hover = option.state & QStyle::State_MouseOver;
  // The pixmap is stretched to the item's rectangle, so it fits tiles of different sizes.
  painter->drawPixmap(option.rect, hover ? m_hover : m_normal);
}
