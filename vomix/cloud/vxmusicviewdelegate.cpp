/*
 * Draws a music row from the roles of VXMusicListView: symbol at the left, name beside it, state
 * mark at the right end. Painting and mouse handling both take the mark's place from stateSquare,
 * so what is drawn and what reacts stay together. A release inside that square sends the row's id
 * out by signal; the delegate itself never changes the model.
 */
#include "vxmusicviewdelegate.h"

#include "vxmusiclistview.h"

#include <QMouseEvent>
#include <QPainter>

VXMusicViewDelegate::VXMusicViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_hook(QStringLiteral(":/images/green_hook.png")),
      m_circle(QStringLiteral(":/images/black_circle.png")),
      m_symbol(QStringLiteral(":/images/MP3-Symbol.png")),
      m_selected(QStringLiteral(":/images/row_selected.png")) {}

QRect VXMusicViewDelegate::stateSquare(const QRect &row) {
  // QRect::bottom is top + height - 1, so h is one less than the height. A row at 0,0 of 300 by 50
  // has h = 49, and the square runs from x 249 to 298, 50 pixels wide.
  const int h = row.bottom() - row.top();
  return QRect(QPoint(row.right() - h - 1, row.top()),
               QPoint(row.right() - 1, row.bottom()));
}

void VXMusicViewDelegate::paint(QPainter *painter,
                                const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
  const QRect row = option.rect;
  const int h = row.bottom() - row.top();
  painter->save();
  // Drawn first, so that symbol and name lie on top of it; it ends where the state square begins.
  if (index.data(VXMusicListView::ClickedRole).toBool())
    painter->drawPixmap(QRect(QPoint(row.left(), row.top()),
                              QPoint(row.right() - h - 1, row.bottom())),
                        m_selected);
  const QRect symbol(QPoint(row.left(), row.top()),
                     QPoint(row.left() + h, row.bottom()));
  painter->drawPixmap(symbol.adjusted(10, 10, -10, -10), m_symbol);
  painter->drawText(QRect(row.left() + h, row.top(), 200, row.height()),
                    Qt::AlignCenter,
                    index.data(VXMusicListView::NameRole).toString());
  const QRect state = stateSquare(row);
  painter->drawPixmap(state.adjusted(15, 15, -15, -15), m_circle);
  // The hook has the smaller inset and goes over the circle: in a 50 pixel square it covers 30 by
  // 30, the circle 20 by 20.
  if (index.data(VXMusicListView::ActiveRole).toBool())
    painter->drawPixmap(state.adjusted(10, 10, -10, -10), m_hook);
  painter->restore();
}

QSize VXMusicViewDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
  Q_UNUSED(index)
  return QSize(option.rect.width(), 50);
}

bool VXMusicViewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option,
                                      const QModelIndex &index) {
  if (event->type() != QEvent::MouseButtonRelease)
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  const auto *mouse = static_cast<QMouseEvent *>(event);
  // The whole square reacts, not just the smaller circle drawn in it.
  if (stateSquare(option.rect).contains(mouse->pos()))
    emit _ActivateMusic(index.data(VXMusicListView::IdRole).toString());
  // Releases elsewhere in the row are reported as handled too.
  return true;
}
