/*
 * Builds the form for one user, fills it from a VXClient record and hands the edited copy back
 * through the save signal. The list, group, brand and taken-account setters load the choices; they
 * need to run before the city widget reports loadFinished, because fillForm then ticks and selects
 * among the rows already present. The confirm button leads to confirm, which checks the fields,
 * collects them with editedUser, starts the send guard and emits save. The dialog stays open at
 * that point: a failed save comes back through occurError, which ends the guard and shows the
 * message. m_existing, fixed at construction, separates editing from adding throughout.
 */
#include "vxuserdlg.h"

#include "choosecitywidget.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vxusergroupmodel.h"
#include "warndlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fixed width makes the fields of different rows start at the same offset, whatever the length
// of their label.
QLabel *fieldLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setFixedWidth(50);
  return label;
}

// Returns one widget holding label and field, so a grid cell takes both and hiding the row hides
// both. The fields come in without a parent; from here on the row owns them.
QWidget *fieldRow(QLabel *label, QWidget *field, QWidget *parent) {
  auto *row = new QWidget(parent);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  field->setParent(row);
  layout->addWidget(field);
  return row;
}

} // namespace

// A nonzero showStartSwitch means more than showing the switch: it also sets m_existing, which
// locks the account field, restricts the ticks to the user's own entries and exempts their own
// account from the duplicate check.
VXUserDlg::VXUserDlg(int showStartSwitch, const VXClient &user, QWidget *parent)
    : ModalDialog(parent), m_user(user), m_existing(showStartSwitch != 0) {
  resize(643, 647);
  // The caption bar and the body come from the frame; everything built below goes into the body,
  // not straight into the dialog.
  const CaptionFrame framed = frameUnderCaption(tr("用户"), QStringLiteral("userBody"));
  m_titleBar = framed.bar;
  QWidget *body = framed.body;

  auto *layout = new QVBoxLayout(body);
  auto *box = new QGroupBox(tr("用户信息"), body);
  layout->addWidget(box);
  auto *grid = new QGridLayout(box);

  m_account = new QLineEdit;
  m_account->setObjectName(QStringLiteral("lineEdit_account"));
  grid->addWidget(fieldRow(fieldLabel(tr("账号"), box), m_account, box), 0, 0);
  m_password = new QLineEdit;
  m_password->setObjectName(QStringLiteral("lineEdit_password"));
  m_password->setEchoMode(QLineEdit::Password);
  grid->addWidget(fieldRow(fieldLabel(tr("密码"), box), m_password, box), 0, 1);
  // beside the field rather than in its row, which it squeezed to a few
  // dots: the password is as wide as the fields around it
  m_showPassword = new QCheckBox(tr("密码可见"), box);
  m_showPassword->setObjectName(QStringLiteral("checkBox_showPwd"));
  grid->addWidget(m_showPassword, 0, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  m_name = new QLineEdit;
  m_name->setObjectName(QStringLiteral("lineEdit_username"));
  grid->addWidget(fieldRow(fieldLabel(tr("名称"), box), m_name, box), 1, 0);
  m_contact = new QLineEdit;
  m_contact->setObjectName(QStringLiteral("lineEdit_contact"));
  grid->addWidget(fieldRow(fieldLabel(tr("电话"), box), m_contact, box), 1, 1);

  m_city = new ChooseCityWidget;
  m_city->setObjectName(QStringLiteral("widget_city"));
  grid->addWidget(fieldRow(fieldLabel(tr("城市"), box), m_city, box), 2, 0, 1,
                  3);

  m_group = new QComboBox;
  m_group->setObjectName(QStringLiteral("comboBox_userGroup"));
  grid->addWidget(fieldRow(fieldLabel(tr("用户组"), box), m_group, box), 3, 0);
  auto *bindLabel = new QLabel(tr("运营经理"), box);
  // A minimum instead of the fixed width of fieldLabel, so this longer label can grow past 50
  // pixels.
  bindLabel->setMinimumWidth(50);
  m_bindUser = new QComboBox;
  m_bindUser->setObjectName(QStringLiteral("comboBox_bind_user"));
  // The row is kept as a member because groupChanged shows and hides label and box together.
  m_bindRow = fieldRow(bindLabel, m_bindUser, box);
  m_bindRow->setObjectName(QStringLiteral("widget_bind_user"));
  grid->addWidget(m_bindRow, 3, 1);

  m_brands = new QComboBox;
  m_brands->setObjectName(QStringLiteral("comboBox_brands"));
  grid->addWidget(fieldRow(fieldLabel(tr("品牌"), box), m_brands, box), 4, 0);
  m_address = new QLineEdit;
  m_address->setObjectName(QStringLiteral("lineEdit_addr"));
  grid->addWidget(fieldRow(fieldLabel(tr("地址"), box), m_address, box), 6, 0,
                  1, 3);
  m_isStart = new QCheckBox(tr("账号是否启用"), box);
  m_isStart->setObjectName(QStringLiteral("checkBox_isStart"));
  m_isStart->setChecked(true);
  grid->addWidget(m_isStart, 7, 1, 1, 2);

  auto *lists = new QHBoxLayout;
  auto *libraryBox = new QGroupBox(tr("图库"), body);
  auto *libraryLayout = new QVBoxLayout(libraryBox);
  m_libraries = new QListWidget(libraryBox);
  m_libraries->setObjectName(QStringLiteral("listWidget_lib"));
  m_libraries->setSelectionMode(QAbstractItemView::SingleSelection);
  libraryLayout->addWidget(m_libraries);
  auto *albumBox = new QGroupBox(tr("画册"), body);
  auto *albumLayout = new QVBoxLayout(albumBox);
  m_albums = new QListWidget(albumBox);
  m_albums->setObjectName(QStringLiteral("listWidget_album"));
  m_albums->setSelectionMode(QAbstractItemView::SingleSelection);
  albumLayout->addWidget(m_albums);
  lists->addWidget(libraryBox);
  lists->addWidget(albumBox);
  layout->addLayout(lists);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  m_btnYes = new QPushButton(tr("确认"), body);
  m_btnYes->setObjectName(QStringLiteral("btn_yes"));
  // Return in a field confirms: inside a window Qt names no default itself
  m_btnYes->setDefault(true);
  auto *cancel = new QPushButton(tr("取消"), body);
  cancel->setObjectName(QStringLiteral("btn_cancel"));
  buttons->addWidget(m_btnYes);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // Tab order needs both widgets in the same window, so the chain is set after the rows have been
  // placed. Each call puts its second widget right after its first, which is why the pairs run
  // from the top of the form to the bottom.
  setTabOrder(m_account, m_password);
  setTabOrder(m_password, m_showPassword);
  setTabOrder(m_showPassword, m_name);
  setTabOrder(m_name, m_contact);
  setTabOrder(m_contact, m_group);
  setTabOrder(m_group, m_bindUser);
  setTabOrder(m_bindUser, m_brands);
  setTabOrder(m_brands, m_address);
  setTabOrder(m_address, m_isStart);
  setTabOrder(m_isStart, m_libraries);
  setTabOrder(m_libraries, m_albums);
  setTabOrder(m_albums, m_btnYes);
  setTabOrder(m_btnYes, cancel);

  // A hidden box still counts: editedUser reads its tick into m_isStart for a new user too.
  m_isStart->setVisible(showStartSwitch != 0);
  m_bindRow->hide();

  // The record goes into the form when the city list has loaded, since setCity needs a city to
  // choose from.
  connect(m_city, &ChooseCityWidget::loadFinished, this, &VXUserDlg::fillForm);
  connect(m_group, &QComboBox::currentTextChanged, this,
          &VXUserDlg::groupChanged);
  connect(m_showPassword, &QCheckBox::toggled, this, [this](bool shown) {
    m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  });
  connect(m_btnYes, &QPushButton::clicked, this, &VXUserDlg::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Maps id to name: the name is shown, the id travels in Qt::UserRole for fillForm and editedUser.
// Rows follow the order of the ids, as QMap sorts by key. Each row starts ticked, so a new user
// has every library and album until some are unticked. A second call appends to the rows already
// there.
void VXUserDlg::fillList(QListWidget *list,
                         const QMap<QString, QString> &entries) {
  for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
    // Passing the list to the constructor appends the item and gives the list ownership of it.
    auto *item = new QListWidgetItem(it.value(), list);
    item->setData(Qt::UserRole, it.key());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  // The menu is made once per list. Its actions count the rows when triggered, so rows added by a
  // later call are covered without new actions.
  if (!list->actions().isEmpty())
    return;
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *all = new QAction(tr("全选"), list);
  auto *none = new QAction(tr("反选"), list);
  connect(all, &QAction::triggered, list, [list] {
    for (int row = 0; row < list->count(); ++row)
      list->item(row)->setCheckState(Qt::Checked);
  });
  connect(none, &QAction::triggered, list, [list] {
    for (int row = 0; row < list->count(); ++row)
      list->item(row)->setCheckState(Qt::Unchecked);
  });
  list->addAction(all);
  list->addAction(none);
}

void VXUserDlg::setAlbumMap(const QMap<QString, QString> &albums) {
  fillList(m_albums, albums);
}

void VXUserDlg::setLibraryMap(const QMap<QString, QString> &libraries) {
  fillList(m_libraries, libraries);
}

// Each entry carries the whole group, from which groupChanged takes the role and editedUser the
// group to save. The first entry added to an empty box becomes current, so groupChanged already
// runs here.
void VXUserDlg::setUserGroups(const QList<VXUserGroup> &groups) {
  for (const VXUserGroup &group : groups)
    m_group->addItem(group.m_name, QVariant::fromValue(group));
}

// The leading entry holds a default VXClient; choosing it saves that record's m_accountId as
// m_grade, just as a real entry saves its own.
void VXUserDlg::setBindUsers(const QList<VXClient> &users) {
  m_bindUser->addItem(tr("无"), QVariant::fromValue(VXClient()));
  for (const VXClient &user : users)
    m_bindUser->addItem(user.m_name, QVariant::fromValue(user));
}

void VXUserDlg::addBrands(const QStringList &brands) {
  m_brands->addItems(brands);
}

// Replaces the earlier list. confirm compares against it exactly, including case.
void VXUserDlg::setTakenAccounts(const QStringList &accounts) {
  m_takenAccounts = accounts;
}

// Puts m_user into the form. The five line edits take a value only while empty; the city, the
// boxes and the ticks are set from the record on each run.
void VXUserDlg::fillForm() {
  // the city list may come in after the user has typed: what was typed stays
  const auto fill = [](QLineEdit *edit, const QString &text) {
    if (edit->text().isEmpty())
      edit->setText(text);
  };
  fill(m_account, m_user.m_phone);
  fill(m_password, m_user.m_password);
  fill(m_name, m_user.m_name);
  fill(m_contact, m_user.m_contactPhone);
  fill(m_address, m_user.m_address);
  m_brands->setCurrentText(m_user.m_brand);
  // Exactly "1" counts as enabled; any other text, including an empty one, leaves the box
  // unticked.
  m_isStart->setChecked(m_user.m_isStart == QLatin1String("1"));
  m_city->setCity(m_user.m_city);
  m_city->setDetailText(m_user.m_cityRemark);
  // Selects by name, and a name not in the box leaves the selection as it was. A change of text
  // runs groupChanged, which brings the manager row in line with the role.
  m_group->setCurrentText(m_user.m_group.m_name);
  // an edited user is one whatever its record holds (a row just added may
  // still wait for its id)
  if (m_existing) {
    // an existing user: only their own libraries and albums, and the account
    // stays
    for (int row = 0; row < m_libraries->count(); ++row) {
      // Libraries are matched by their shown name, unlike albums, which try the ids first.
      QListWidgetItem *item = m_libraries->item(row);
      item->setCheckState(m_user.libs().contains(item->text()) ? Qt::Checked
                                                               : Qt::Unchecked);
    }
    // albums may share a name: the user's own are told by id where the
    // record has them
    QStringList albumIds;
    for (const VXAlbum &album : m_user.m_albumList) {
      if (!album.m_id.isEmpty())
        albumIds << album.m_id;
    }
    // ids the list does not know (another numbering) are no ids here: the
    // names tell, so a save never drops an album the user has
    bool idsKnown = false;
    // One shared id is enough to trust the ids for the whole list. With record ids 7 and 9 and
    // rows 7 and 8, row 7 is ticked and row 8 is not. With record id 41 and the same rows nothing
    // matches, so the names decide.
    for (int row = 0; row < m_albums->count(); ++row)
      idsKnown = idsKnown ||
                 albumIds.contains(m_albums->item(row)->data(Qt::UserRole).toString());
    for (int row = 0; row < m_albums->count(); ++row) {
      QListWidgetItem *item = m_albums->item(row);
      const bool own = idsKnown
                           ? albumIds.contains(item->data(Qt::UserRole).toString())
                           : m_user.albums().contains(item->text());
      item->setCheckState(own ? Qt::Checked : Qt::Unchecked);
    }
    // Disabled, the field still gives its text to confirm and editedUser.
    m_account->setEnabled(false);
  }
  // m_grade holds the account id of the bound manager. The first entry with that id is chosen;
  // without a match the selection stays as it was.
  for (int i = 0; i < m_bindUser->count(); ++i) {
    if (m_bindUser->itemData(i).value<VXClient>().m_accountId ==
        m_user.m_grade) {
      m_bindUser->setCurrentIndex(i);
      break;
    }
  }
  // With brands A and B and a user of brand C, the search gives -1, C is appended and index 2
  // selected. A further run finds C and adds nothing. An empty brand that is not listed leaves the
  // selection alone.
  int brand = m_brands->findText(m_user.m_brand, Qt::MatchExactly);
  // a brand no longer among the account's stays the user's own until another
  // is chosen: the first of the list would replace it unseen at the save
  if (brand < 0 && !m_user.m_brand.isEmpty()) {
    m_brands->addItem(m_user.m_brand);
    brand = m_brands->count() - 1;
  }
  if (brand >= 0)
    m_brands->setCurrentIndex(brand);
}

// The manager row belongs to groups of role 1; for any other role it is hidden.
void VXUserDlg::groupChanged() {
  m_bindRow->setVisible(m_group->currentData().value<VXUserGroup>().m_role ==
                        1);
}

void VXUserDlg::listClicked(QListWidgetItem *item) {
  const Qt::CheckState state =
      item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
  item->setCheckState(state);
  for (QListWidgetItem *selected : item->listWidget()->selectedItems())
    selected->setCheckState(state);
}

// Checks run in the order account, password, name, duplicate account, and the first failure ends
// the attempt with one message and the keys in that field. Nothing is sent until all have passed.
void VXUserDlg::confirm() {
  // Return or a second click while a save is under way is dropped, so one send emits save once.
  if (SendGuard::isSending(m_btnYes))
    return;
  if (m_account->text().isEmpty()) {
    refuse(tr("账号不能为空！"), m_account);
    return;
  }
  if (m_password->text().isEmpty()) {
    refuse(tr("密码不能为空！"), m_password);
    return;
  }
  if (m_name->text().isEmpty()) {
    refuse(tr("名称不能为空！"), m_name);
    return;
  }
  // an existing user keeps the account they have
  const bool ownAccount = m_existing && m_account->text() == m_user.m_phone;
  // An unchanged own account is let through because the taken accounts may well include it.
  if (!ownAccount && m_takenAccounts.contains(m_account->text())) {
    refuse(tr("该账号已存在！"), m_account);
    return;
  }
  const VXClient user = editedUser();
  // Remembered for occurError. Focus outside this dialog is stored as null, and then no field gets
  // the keys after an error.
  QWidget *keys = QApplication::focusWidget();
  m_keysAtConfirm = keys && isAncestorOf(keys) ? keys : nullptr;
  // the receiver ends the send when its answer is in (SendGuard::endWith)
  SendGuard::begin(m_btnYes);
  emit save(user);
}

// Starts from a copy of m_user, so values without a control in the form, such as the account id,
// go back unchanged.
VXClient VXUserDlg::editedUser() const {
  VXClient user = m_user;
  user.m_phone = m_account->text();
  user.m_password = m_password->text();
  user.m_name = m_name->text();
  user.m_contactPhone = m_contact->text();
  user.m_address = m_address->text();
  user.m_brand = m_brands->currentText();
  user.m_isStart =
      m_isStart->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  user.m_city = m_city->city();
  user.m_cityRemark = m_city->addressText();
  // Album records and album names are two parallel lists. Both are emptied and refilled from the
  // ticked rows in the same order; without the clearing, unticked albums would remain from the
  // copy.
  user.m_albumList.clear();
  user.m_albums.clear();
  for (int row = 0; row < m_albums->count(); ++row) {
    const QListWidgetItem *item = m_albums->item(row);
    if (item->checkState() != Qt::Checked)
      continue;
    VXAlbum album;
    album.m_id = item->data(Qt::UserRole).toString();
    album.m_name = item->text();
    user.m_albumList << album;
    user.m_albums << album.m_name;
  }
  // Same rule for the libraries: records and names are rebuilt together.
  user.m_libraryList.clear();
  user.m_libs.clear();
  for (int row = 0; row < m_libraries->count(); ++row) {
    const QListWidgetItem *item = m_libraries->item(row);
    if (item->checkState() != Qt::Checked)
      continue;
    VXLibrary library;
    library.m_id = item->data(Qt::UserRole).toString();
    library.m_name = item->text();
    user.m_libraryList << library;
    user.m_libs << library.m_name;
  }
  user.m_group = m_group->currentData().value<VXUserGroup>();
  // The counterpart of the search in fillForm, which finds the manager again by this id.
  user.m_grade = m_bindUser->currentData().value<VXClient>().m_accountId;
  return user;
}

// For the receiver of save to call when the save failed. The guard ends before the message box
// opens, so confirm accepts a new attempt once the box is closed.
void VXUserDlg::occurError(const QString &message) {
  SendGuard::end(m_btnYes);
  // the service's words name no field: the keys go back to where they were
  // when the save was asked for
  refuse(message, m_keysAtConfirm);
}

void VXUserDlg::refuse(const QString &message, QWidget *field) {
  // over the form, in the window the form lies in (alone, in the form
  // itself), with the program's caption bar: a box of its own has no frame
  // where no window manager draws one
  WarnDlg box(window());
  box.setWindowTitle(tr("错误"));
  box.setTitle(tr("错误"));
  box.setText(message);
  box.hideCancelButton();
  // Blocks until the box is closed, so the focus is set afterwards, when the form can take it.
  box.exec();
  // The field may be null, hidden with the manager row, or disabled like the account of an
  // existing user; in those cases the focus is left alone.
  if (field && field->isVisible() && field->isEnabled())
    field->setFocus(Qt::OtherFocusReason);
}
