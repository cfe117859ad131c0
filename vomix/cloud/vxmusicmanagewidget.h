/*
 * Declares the music page, whose public slots start requests and whose private callbacks take the
 * answers. Callbacks for loads and activations also get the serial drawn when the request began,
 * and act only if it is still the latest.
 */
#ifndef VXMUSICMANAGEWIDGET_H
#define VXMUSICMANAGEWIDGET_H

#include "loadserial.h"

#include <QVariantList>
#include <QWidget>

class QNetworkReply;
class QPushButton;
class TitleBar;
class VXMusicListView;

// The account's background music on the server: list, add from MP3 files,
// delete, and choose the piece that plays.
class VXMusicManageWidget : public QWidget {
  Q_OBJECT

public:
  explicit VXMusicManageWidget(QWidget *parent = nullptr);

  VXMusicListView *listView() const { return m_listView; }

public slots:
  void LoadAllMusicRemote();
  void LoadAllMusic(const QVariantList &list);
  void AddNewMusic();
  void DeleteMusic();
  void ActivateMusic(const QString &id);
  void SetDeleteEnable(bool enable);

private:
  void LoadAllMusicCallback(quint64 serial, QNetworkReply *reply);
  // Each map holds "file", the local path, and "file_url", the address it is uploaded to.
  void AddNewMusicCallback(const QList<QVariantMap> &files,
                           QNetworkReply *reply);
  void DeleteMusicCallback(QNetworkReply *reply);
  void ActivateMusicCallback(quint64 serial, const QString &id,
                             QNetworkReply *reply);

  TitleBar *m_titleBar = nullptr;
  VXMusicListView *m_listView = nullptr;
  QPushButton *m_buttonAdd = nullptr;
  QPushButton *m_buttonDelete = nullptr;
  QPushButton *m_buttonCancel = nullptr;
  // Loads and activations are counted apart, so a reload does not make a pending activation look
  // outdated.
  LoadSerial m_loads;
  LoadSerial m_activations;
};

#endif // VXMUSICMANAGEWIDGET_H
