#ifndef VXUSERDLG_H
#define VXUSERDLG_H

#include "modaldialog.h"
#include "vxclient.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

class ChooseCityWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TitleBar;

// One user of the user management page, new or existing. It sends nothing
// itself: confirming emits the edited record. Given its window it lies
// inside it, under the program's caption bar.
class VXUserDlg : public ModalDialog {
  Q_OBJECT

public:
  VXUserDlg(int showStartSwitch, const VXClient &user,
            QWidget *parent = nullptr);

  void setAlbumMap(const QMap<QString, QString> &albums);
  void setLibraryMap(const QMap<QString, QString> &libraries);
  void setUserGroups(const QList<VXUserGroup> &groups);
  void setBindUsers(const QList<VXClient> &users);
  void addBrands(const QStringList &brands);
  // The accounts the listed users sign in with: confirming one of them is
  // refused before anything is sent, unless it is the edited user's own.
  void setTakenAccounts(const QStringList &accounts);

  // Off from a confirm until the save it asked for has ended.
  QPushButton *confirmButton() const { return m_btnYes; }

signals:
  void save(const VXClient &user);

public slots:
  void occurError(const QString &message);
  void listClicked(QListWidgetItem *item);

protected:

private:
  void fillForm();
  void confirm();
  void groupChanged();
  void fillList(QListWidget *list, const QMap<QString, QString> &entries);
  // Says what is wrong in the program's own box over the form, then gives
  // the keys to `field`, where it is to be put right.
  void refuse(const QString &message, QWidget *field);
  VXClient editedUser() const;

  VXClient m_user;
  bool m_existing = false;
  QStringList m_takenAccounts;
  // where the keys were when the save was asked for
  QPointer<QWidget> m_keysAtConfirm;
  QLineEdit *m_account = nullptr;
  QLineEdit *m_password = nullptr;
  QCheckBox *m_showPassword = nullptr;
  QLineEdit *m_name = nullptr;
  QLineEdit *m_contact = nullptr;
  ChooseCityWidget *m_city = nullptr;
  QComboBox *m_group = nullptr;
  QWidget *m_bindRow = nullptr;
  QComboBox *m_bindUser = nullptr;
  QComboBox *m_brands = nullptr;
  QLineEdit *m_address = nullptr;
  QCheckBox *m_isStart = nullptr;
  QListWidget *m_libraries = nullptr;
  QListWidget *m_albums = nullptr;
  QPushButton *m_btnYes = nullptr;
  TitleBar *m_titleBar = nullptr;
};

#endif // VXUSERDLG_H
