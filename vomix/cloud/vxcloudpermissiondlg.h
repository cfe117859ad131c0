#ifndef VXCLOUDPERMISSIONDLG_H
#define VXCLOUDPERMISSIONDLG_H

#include "loadserial.h"

#include <QDialog>
#include <QString>

class QNetworkReply;
class QPushButton;
class QTableWidget;

// Which top-level cloud folders one dealer account may see.
class VXCloudPermissionDlg : public QDialog {
  Q_OBJECT

public:
  explicit VXCloudPermissionDlg(const QString &uid, QWidget *parent = nullptr);

  // Fills the folder list, then ticks the user's folders; run the dialog after.
  void loadRootDirs();

  QTableWidget *table() const { return m_table; }

private slots:
  void loadPermittedDir();
  void btnYesClicked();
  void btnCancelClicked();
  void assignPermission();

private:
  void loadDirFinished(quint64 serial, QNetworkReply *reply);
  void loadPermittedDirFinished(quint64 serial, QNetworkReply *reply);
  void assignPermissionFinished(QNetworkReply *reply);
  bool isTicked(int row) const;

  QString m_uid;
  QTableWidget *m_table = nullptr;
  QPushButton *m_btnYes = nullptr;
  LoadSerial m_loads;
};

#endif // VXCLOUDPERMISSIONDLG_H
