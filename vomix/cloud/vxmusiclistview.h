#ifndef VXMUSICLISTVIEW_H
#define VXMUSICLISTVIEW_H

#include "musicrecord.h"

#include <QListView>

class QStandardItemModel;
class VXMusicViewDelegate;

// The pieces of background music, one row each, in the server's order.
class VXMusicListView : public QListView {
  Q_OBJECT

public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    NameRole = Qt::UserRole + 2,
    ActiveRole = Qt::UserRole + 3,
    UrlRole = Qt::UserRole + 4,
    ClickedRole = Qt::UserRole + 5
  };

  explicit VXMusicListView(QWidget *parent = nullptr);

  void addMusic(const MusicRecord &music);
  void clearMusic();
  // Empty when no row is current.
  QString currentMusicId() const;
  bool isCurrentActive() const;
  // The row of exactly this id becomes the only active one; an id of no
  // row changes nothing.
  void markActive(const QString &id);

  QStandardItemModel *musicModel() const { return m_model; }
  VXMusicViewDelegate *delegate() const { return m_delegate; }

signals:
  void _ActivateMusic(const QString &id);

public slots:
  void IndexClicked(const QModelIndex &index);

private:
  QStandardItemModel *m_model = nullptr;
  VXMusicViewDelegate *m_delegate = nullptr;
};

#endif // VXMUSICLISTVIEW_H
