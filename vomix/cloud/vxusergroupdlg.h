#ifndef VXUSERGROUPDLG_H
#define VXUSERGROUPDLG_H

#include "loadserial.h"
#include "modaldialog.h"
#include "vxusergroup.h"

#include <QStringList>

class QLineEdit;
class QListWidget;
class QNetworkReply;
class QPushButton;
class TitleBar;

// A user group's name, modules and permissions. The module and permission
// lists come from the user service on every run; the group saved carries
// what is ticked in them, so it cannot be saved before they are in. Given
// its window it lies inside it, under the program's caption bar.
class VXUserGroupDlg : public ModalDialog {
  Q_OBJECT

public:
  VXUserGroupDlg(const QStringList &names, const VXUserGroup &group,
                 QWidget *parent = nullptr);

  int exec() override;
  VXUserGroup group() const;

protected:

private:
  void loadFinished(quint64 serial, QNetworkReply *reply);
  void saveClicked();
  // The program's own box over the form; the keys go to `field` after it.
  void warn(const QString &message, QWidget *field = nullptr);
  static QStringList checkedIds(const QListWidget *list);

  QStringList m_names;
  VXUserGroup m_group;
  QLineEdit *m_name = nullptr;
  QListWidget *m_modules = nullptr;
  QListWidget *m_permissions = nullptr;
  QPushButton *m_save = nullptr;
  TitleBar *m_titleBar = nullptr;
  LoadSerial m_loads;
};

#endif // VXUSERGROUPDLG_H
