/*
 * Keeps the music rows in a standard item model and has VXMusicViewDelegate paint them from this
 * class's roles. ActiveRole is the piece in use and ClickedRole the row last clicked; they are
 * independent, so a click never moves the active mark. A press on a row's state mark is passed on
 * as this view's own _ActivateMusic signal and changes no row by itself: the mark moves when
 * markActive is called.
 */
#include "vxmusiclistview.h"

#include "vxmusicviewdelegate.h"

#include <QStandardItemModel>

VXMusicListView::VXMusicListView(QWidget *parent)
    : QListView(parent), m_model(new QStandardItemModel(this)),
      m_delegate(new VXMusicViewDelegate(this)) {
  setModel(m_model);
  setItemDelegate(m_delegate);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(m_delegate, &VXMusicViewDelegate::_ActivateMusic, this,
          &VXMusicListView::_ActivateMusic);
  connect(this, &QListView::clicked, this, &VXMusicListView::IndexClicked);
}

void VXMusicListView::addMusic(const MusicRecord &music) {
  auto *item = new QStandardItem;
  item->setData(music.id, IdRole);
  item->setData(music.name, NameRole);
  item->setData(music.active, ActiveRole);
  item->setData(music.fileUrl, UrlRole);
  item->setEditable(false);
  m_model->appendRow(item);
}

// Removing the rows also leaves no current index, so currentMusicId is empty until a row is chosen
// again.
void VXMusicListView::clearMusic() { m_model->clear(); }

QString VXMusicListView::currentMusicId() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.data(IdRole).toString() : QString();
}

bool VXMusicListView::isCurrentActive() const {
  const QModelIndex current = currentIndex();
  return current.isValid() && current.data(ActiveRole).toBool();
}

void VXMusicListView::markActive(const QString &id) {
  // "1" must not mark "10": the id is matched whole
  const QModelIndexList found =
      m_model->match(m_model->index(0, 0), IdRole, id, 1, Qt::MatchExactly);
  if (found.isEmpty())
    return;
  // Rows are unmarked only after the id was found, so an unknown id keeps the old mark.
  for (int row = 0; row < m_model->rowCount(); ++row)
    m_model->item(row)->setData(false, ActiveRole);
  m_model->itemFromIndex(found.first())->setData(true, ActiveRole);
}

void VXMusicListView::IndexClicked(const QModelIndex &index) {
  for (int row = 0; row < m_model->rowCount(); ++row)
    m_model->item(row)->setData(false, ClickedRole);
  if (index.isValid())
    m_model->setData(index, true, ClickedRole);
}
