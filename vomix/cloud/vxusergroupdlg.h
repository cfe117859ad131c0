#ifndef VXUSERGROUPDLG_H
#define VXUSERGROUPDLG_H

#include "loadserial.h"
#include "vxusergroup.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QNetworkReply;
class QPushButton;

// A user group's name, modules and permissions. The module and permission
// lists come from the user service on every run; the group saved carries
// what is ticked in them, so it cannot be saved before they are in.
class VXUserGroupDlg : public QDialog {
  Q_OBJECT

public:
  VXUserGroupDlg(const QStringList &names, const VXUserGroup &group,
                 QWidget *parent = nullptr);

  int exec() override;
  VXUserGroup group() const;

private:
  void loadFinished(quint64 serial, QNetworkReply *reply);
  void saveClicked();
  static QStringList checkedIds(const QListWidget *list);

  QStringList m_names;
  VXUserGroup m_group;
  QLineEdit *m_name = nullptr;
  QListWidget *m_modules = nullptr;
  QListWidget *m_permissions = nullptr;
  QPushButton *m_save = nullptr;
  LoadSerial m_loads;
};

#endif // VXUSERGROUPDLG_H
