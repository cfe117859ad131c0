#ifndef VXMUSICVIEWDELEGATE_H
#define VXMUSICVIEWDELEGATE_H

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints a piece of music and turns a click on its state mark into an
// activation.
class VXMusicViewDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  explicit VXMusicViewDelegate(QObject *parent = nullptr);

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

  // The square at the right end of a row that holds the state mark.
  static QRect stateSquare(const QRect &row);

signals:
  void _ActivateMusic(const QString &id);

protected:
  bool editorEvent(QEvent *event, QAbstractItemModel *model,
                   const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
  QPixmap m_hook;
  QPixmap m_circle;
  QPixmap m_symbol;
  QPixmap m_selected;
};

#endif // VXMUSICVIEWDELEGATE_H
