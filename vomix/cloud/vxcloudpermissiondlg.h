#ifndef VXCLOUDPERMISSIONDLG_H
#define VXCLOUDPERMISSIONDLG_H

#include "loadserial.h"
#include "modaldialog.h"

#include <QString>

class QLabel;
class QNetworkReply;
class QPushButton;
class QTableWidget;
class TitleBar;

// Which top-level cloud folders one dealer account may see. The save sends
// the whole list, so nothing can be ticked or saved until both the folders
// and the user's current folders are in. Given its window it lies inside
// it, under the program's caption bar.
class VXCloudPermissionDlg : public ModalDialog {
  Q_OBJECT

public:
  explicit VXCloudPermissionDlg(const QString &uid, QWidget *parent = nullptr);

  // Fills the folder list, then ticks the user's folders; run the dialog after.
  void loadRootDirs();

  QTableWidget *table() const { return m_table; }

protected:

private slots:
  void btnYesClicked();
  void btnCancelClicked();
  void assignPermission();

private:
  void loadPermittedDir(quint64 serial);
  void loadDirFinished(quint64 serial, QNetworkReply *reply);
  void loadPermittedDirFinished(quint64 serial, QNetworkReply *reply);
  void assignPermissionFinished(QNetworkReply *reply);
  bool isTicked(int row) const;
  void setLoaded(bool loaded);
  void loadFailed(const QString &message);

  QString m_uid;
  QTableWidget *m_table = nullptr;
  QPushButton *m_btnYes = nullptr;
  QPushButton *m_btnCancel = nullptr;
  QLabel *m_state = nullptr;
  TitleBar *m_titleBar = nullptr;
  LoadSerial m_loads;
  bool m_loaded = false;
};

#endif // VXCLOUDPERMISSIONDLG_H
