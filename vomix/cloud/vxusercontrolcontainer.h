#ifndef VXUSERCONTROLCONTAINER_H
#define VXUSERCONTROLCONTAINER_H

#include "vxclient.h"
#include "vxusergroup.h"

#include <QModelIndex>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTableView;
class TipLabel;
class VXUserDlg;
class VXUserGroupModel;
class VXUserModel;
class VXUserSortFilterModel;

// The user and group management page: groups on the left, the users of the
// chosen group on the right.
class VXUserControlContainer : public QWidget {
  Q_OBJECT

public:
  explicit VXUserControlContainer(QWidget *parent = nullptr);

  // Groups, users and brands read again; the home page calls it on every
  // opening.
  void reload();

  VXUserGroupModel *groupModel() const { return m_groupModel; }
  VXUserModel *userModel() const { return m_userModel; }
  VXUserSortFilterModel *filterModel() const { return m_filter; }

public slots:
  void addUserGroup();
  void switchGroup(const QModelIndex &index);
  void loadBrand();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Each column at its own width (账号 fitted to the numbers); a table
  // wider than that gives the rest to the text columns, so it reaches
  // across the page.
  void fitColumns();
  void groupMenu(const QPoint &pos);
  void editGroup(const QModelIndex &index);
  void newUser();
  void userCellClicked(const QModelIndex &index);
  VXUserDlg *createUserDialog(const VXClient &user, int editing);
  void runUserDialog(VXUserDlg *dialog, const QModelIndex &sourceIndex,
                     bool adding);
  bool confirmDelete();
  void showGroupError(const QString &message);
  void showUserError(const QString &message);
  // A short notice over the page that a save or delete was done.
  void showNotice(const QString &text);
  static QStringList brandSetting();

  VXUserModel *m_userModel = nullptr;
  VXUserGroupModel *m_groupModel = nullptr;
  VXUserSortFilterModel *m_filter = nullptr;
  VXUserGroup m_currentGroup;

  QListView *m_groupList = nullptr;
  QPushButton *m_btnAddGroup = nullptr;
  QLabel *m_groupName = nullptr;
  QPushButton *m_btnAddUser = nullptr;
  QComboBox *m_brand = nullptr;
  QLineEdit *m_search = nullptr;
  QTableView *m_userTable = nullptr;
  TipLabel *m_notice = nullptr;
  // the table held the keys when its delete was sent
  bool m_keysBackToTable = false;
};

#endif // VXUSERCONTROLCONTAINER_H
