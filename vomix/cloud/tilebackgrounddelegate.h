#ifndef TILEBACKGROUNDDELEGATE_H
#define TILEBACKGROUNDDELEGATE_H

#include <QPixmap>
#include <QStyledItemDelegate>

// The post tile background that the company and presentation lists share:
// the hover face under the mouse, the plain face otherwise.
class TileBackgroundDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  explicit TileBackgroundDelegate(QObject *parent = nullptr);

protected:
  void paintBackground(QPainter *painter,
                       const QStyleOptionViewItem &option) const;

private:
  QPixmap m_hover;
  QPixmap m_normal;
};

#endif // TILEBACKGROUNDDELEGATE_H
