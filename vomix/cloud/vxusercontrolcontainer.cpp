/*
 * Runs the page that manages user groups and users: a group list on the left, a filtered user
 * table on the right. reload() fetches the data; the chosen group, the brand and the search text
 * then only change the filter over the loaded users. Changes go out through the two models, and
 * SendGuard keeps a second one from being sent before the answer. Dialogs and menus run their own
 * event loops, in which the models may be loaded again, so rows are held as persistent indexes and
 * checked afterwards.
 */
#include "vxusercontrolcontainer.h"

#include "accountstatus.h"
#include "confirmdlg.h"
#include "editionconfig.h"
#include "plaintext.h"
#include "publicfunc.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "tiplabel.h"
#include "vxuserdlg.h"
#include "vxusergroupdlg.h"
#include "vxusergroupmodel.h"
#include "vxusermodel.h"
#include "vxusersortfiltermodel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPalette>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include "vsetting.h"

// Builds the widgets first, then the models, then the connections. Groups and users are not
// fetched here: the page stays empty until reload().
VXUserControlContainer::VXUserControlContainer(QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("VXUserControlContainer"));
  setWindowTitle(QStringLiteral("Form"));
  resize(744, 609);
  // the page lies over the main window's own buttons and pictures: it
  // paints all of itself, and its dark labels stay on a light ground
  QPalette ground = palette();
  ground.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
  ground.setColor(QPalette::WindowText, Qt::black);
  setPalette(ground);
  setAutoFillBackground(true);
  auto *layout = new QHBoxLayout(this);

  auto *left = new QWidget(this);
  left->setObjectName(QStringLiteral("widget_left"));
  left->setFixedWidth(200);
  auto *leftLayout = new QVBoxLayout(left);
  auto *leftHeader = new QWidget(left);
  leftHeader->setObjectName(QStringLiteral("widget_2"));
  auto *leftHeaderLayout = new QHBoxLayout(leftHeader);
  leftHeaderLayout->setContentsMargins(
      0, leftHeaderLayout->contentsMargins().top(), 0,
      leftHeaderLayout->contentsMargins().bottom());
  auto *label = new QLabel(tr("用户组"), leftHeader);
  label->setObjectName(QStringLiteral("label"));
  m_btnAddGroup = new QPushButton(tr("添加"), leftHeader);
  m_btnAddGroup->setObjectName(QStringLiteral("btn_addGroup"));
  leftHeaderLayout->addWidget(label);
  leftHeaderLayout->addWidget(m_btnAddGroup);
  m_groupList = new QListView(left);
  m_groupList->setObjectName(QStringLiteral("listView_group"));
  m_groupList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_groupList->setContextMenuPolicy(Qt::CustomContextMenu);
  leftLayout->addWidget(leftHeader);
  leftLayout->addWidget(m_groupList);
  layout->addWidget(left);

  auto *right = new QWidget(this);
  right->setObjectName(QStringLiteral("widget_right"));
  auto *rightLayout = new QVBoxLayout(right);
  auto *rightHeader = new QWidget(right);
  rightHeader->setObjectName(QStringLiteral("widget"));
  rightHeader->setMinimumHeight(40);
  auto *rightHeaderLayout = new QHBoxLayout(rightHeader);
  rightHeaderLayout->setContentsMargins(
      0, rightHeaderLayout->contentsMargins().top(), 0,
      rightHeaderLayout->contentsMargins().bottom());
  // Stands only until switchGroup() puts the group's name here.
  m_groupName = new QLabel(QStringLiteral("TextLabel"), rightHeader);
  m_groupName->setObjectName(QStringLiteral("label_group_name"));
  m_btnAddUser = new QPushButton(tr("添加"), rightHeader);
  m_btnAddUser->setObjectName(QStringLiteral("btn_addUser"));
  m_brand = new QComboBox(rightHeader);
  m_brand->setObjectName(QStringLiteral("comboBox_brand"));
  m_brand->setMinimumWidth(100);
  m_search = new QLineEdit(rightHeader);
  m_search->setObjectName(QStringLiteral("lineEdit_search"));
  m_search->setPlaceholderText(tr("搜索用户"));
  rightHeaderLayout->addWidget(m_groupName);
  rightHeaderLayout->addWidget(m_btnAddUser);
  rightHeaderLayout->addItem(
      new QSpacerItem(45, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  rightHeaderLayout->addWidget(m_brand);
  rightHeaderLayout->addWidget(m_search);
  m_userTable = new QTableView(right);
  m_userTable->setObjectName(QStringLiteral("tableView_user"));
  m_userTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_userTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rightLayout->addWidget(rightHeader);
  rightLayout->addWidget(m_userTable);
  layout->addWidget(right);

  // the user dialog offers these lists
  PublicFunc::getInstance()->loadAlbum();
  PublicFunc::getInstance()->loadLibrary();

  m_userModel = new VXUserModel(this);
  m_groupModel = new VXUserGroupModel(this);
  m_filter = new VXUserSortFilterModel(this);
  // The table sees the users only through the filter, so an index from the table has to be mapped
  // to the source before m_userModel can use it.
  m_filter->setSourceModel(m_userModel);
  m_groupList->setModel(m_groupModel);
  m_userTable->setModel(m_filter);
  // Queued: the rows are filled by then.
  connect(m_filter, &QAbstractItemModel::rowsInserted, this,
          &VXUserControlContainer::fitColumns, Qt::QueuedConnection);
  connect(m_filter, &QAbstractItemModel::dataChanged, this,
          &VXUserControlContainer::fitColumns, Qt::QueuedConnection);
  // All three go to eventFilter(): the table's viewport for its size, the table for being switched
  // on again, the list's viewport for right clicks.
  m_userTable->viewport()->installEventFilter(this);
  m_userTable->installEventFilter(this);
  m_groupList->viewport()->installEventFilter(this);

  connect(m_groupList, &QListView::clicked, this,
          &VXUserControlContainer::switchGroup);
  connect(m_groupList, &QWidget::customContextMenuRequested, this,
          &VXUserControlContainer::groupMenu);
  // Refused group changes arrive by this signal, while saves and deletes of a user are answered
  // through the callback given with each call.
  connect(m_groupModel, &VXUserGroupModel::error, this,
          &VXUserControlContainer::showGroupError);
  connect(m_userModel, &VXUserModel::loadFailed, this, [this](const QString &message) {
    showUserError(tr("读取用户失败：") + ReplyFailure::reason(message));
  });
  connect(m_groupModel, &VXUserGroupModel::loadFinished, this, [this] {
    if (m_groupModel->rowCount() > 0) {
      // the list marks the group the table shows
      m_groupList->setCurrentIndex(m_groupModel->index(0, 0));
      // Setting the current index emits no clicked(), so the filter has to be switched by hand.
      switchGroup(m_groupModel->index(0, 0));
    }
  });
  connect(m_btnAddGroup, &QPushButton::clicked, this,
          &VXUserControlContainer::addUserGroup);
  connect(m_btnAddUser, &QPushButton::clicked, this,
          &VXUserControlContainer::newUser);
  connect(m_userTable, &QTableView::clicked, this,
          &VXUserControlContainer::userCellClicked);
  connect(m_brand, &QComboBox::currentTextChanged, this,
          [this](const QString &brand) {
            // Also reached while loadBrand() fills the box, since the first entry added becomes
            // the current one. The brand is a plain member the filter cannot notice changing,
            // hence the invalidate() below.
            m_filter->brand = brand;
            m_filter->setFilterRegularExpression(m_search->text());
            m_filter->invalidate();
          });
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
    m_filter->setFilterRegularExpression(text);
  });
  m_btnAddGroup->hide();
  // made last, so that it lies over the table
  m_notice = new TipLabel(this);
  m_notice->setObjectName(QStringLiteral("userNotice"));
}

// Swallows only the right button's events on the group list; the rest is watched and passed on.
// The menu still opens, because the request for it is an event of its own.
bool VXUserControlContainer::eventFilter(QObject *watched, QEvent *event) {
  // A right click on a group only opens its menu: the list would mark the
  // group as chosen while the table still shows the one chosen before.
  if (m_groupList && watched == m_groupList->viewport() &&
      (event->type() == QEvent::MouseButtonPress ||
       event->type() == QEvent::MouseButtonRelease ||
       event->type() == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
    return true;
  if (m_userTable && watched == m_userTable->viewport() &&
      event->type() == QEvent::Resize)
    fitColumns();
  if (watched == m_userTable && event->type() == QEvent::EnabledChange &&
      m_userTable->isEnabled() && m_keysBackToTable) {
    // Cleared before anything else, so that a later switching on of the table does not take the
    // keys without a delete having asked for it.
    m_keysBackToTable = false;
    // only where the keys still wait on the page
    if (window()->focusWidget() == this)
      m_userTable->setFocus(Qt::OtherFocusReason);
  }
  return QWidget::eventFilter(watched, event);
}

// Gives the account column the width of its contents and the others the default, then shares the
// room left over among the visible text columns. Runs on a resize and after rows come in or
// change, since the longest account may be another one then.
void VXUserControlContainer::fitColumns() {
  const int count = m_filter->columnCount();
  // Without the account column, as in a model that has no columns yet, the widths below would be
  // indexed past their end.
  if (count <= VXUserModel::AccountColumn)
    return;
  QHeaderView *header = m_userTable->horizontalHeader();
  // an account number is read whole; the others start at the header's width
  QVector<int> widths(count, header->defaultSectionSize());
  m_userTable->resizeColumnToContents(VXUserModel::AccountColumn);
  widths[VXUserModel::AccountColumn] =
      m_userTable->columnWidth(VXUserModel::AccountColumn);
  // Hidden columns take no room and so count as 0.
  int used = 0;
  for (int c = 0; c < count; ++c)
    used += m_userTable->isColumnHidden(c) ? 0 : widths.at(c);
  QVector<int> growing;
  for (int c : {VXUserModel::NameColumn, VXUserModel::CityColumn,
                VXUserModel::BrandColumn, VXUserModel::LibraryColumn,
                VXUserModel::AlbumColumn, VXUserModel::GroupColumn})
    if (c < count && !m_userTable->isColumnHidden(c))
      growing << c;
  const int room = m_userTable->viewport()->width() - used;
  // The remainder goes out one pixel at a time from the first column: 152 pixels over six columns
  // give 25 each, and the first two get 26. With no room left the columns keep their widths and
  // the table scrolls.
  if (room > 0 && !growing.isEmpty()) {
    for (int i = 0; i < growing.size(); ++i)
      widths[growing.at(i)] += room / growing.size() +
                               (i < room % growing.size() ? 1 : 0);
  }
  for (int c = 0; c < count; ++c)
    m_userTable->setColumnWidth(c, widths.at(c));
}

// The answers may come in either order: switchGroup() only sets the filter, which also applies to
// users that arrive later. Once the groups are in, the first one is chosen again, whichever was
// shown before.
void VXUserControlContainer::reload() {
  m_groupModel->loadUserGroups();
  m_userModel->loadUsers();
  loadBrand();
}

// The brands are kept as one comma separated text: "a,b" gives two entries. An empty setting gives
// a list with one empty entry, not an empty list.
QStringList VXUserControlContainer::brandSetting() {
  return Fendal::VSetting()
      .value(QStringLiteral("brand"))
      .toString()
      .split(QLatin1Char(','));
}

// Filling the box again puts the choice back on the first entry, and through currentTextChanged
// the filter's brand with it.
void VXUserControlContainer::loadBrand() {
  m_brand->clear();
  QStringList brands = brandSetting();
  brands.prepend(tr("全部品牌"));
  m_brand->addItems(brands);
}

// Sets the group for the table, the caption and newUser() together; they have to agree, or a user
// would be added to another group than the one shown. An index without a group gives a default
// VXUserGroup.
void VXUserControlContainer::switchGroup(const QModelIndex &index) {
  const VXUserGroup group =
      index.data(VXUserGroupModel::GroupRole).value<VXUserGroup>();
  // A new user is put into the current group, so the button is offered only where that is a single
  // group.
  m_btnAddUser->setVisible(!group.isAllGroup());
  PlainText::show(m_groupName, group.m_name);
  m_currentGroup = group;
  m_filter->setGroup(group);
  m_filter->setFilterRegularExpression(m_search->text());
  m_filter->invalidate();
}

void VXUserControlContainer::groupMenu(const QPoint &pos) {
  // a change of a group is on its way: the list is off until its answer
  if (SendGuard::isSending(m_groupList))
    return;
  // Persistent, because the menu and the question after it wait for the user while the list can be
  // loaded again; the index then turns invalid instead of pointing at another group.
  const QPersistentModelIndex index(m_groupList->indexAt(pos));
  const VXUserGroup group =
      index.data(VXUserGroupModel::GroupRole).value<VXUserGroup>();
  QMenu menu;
  // Empty space and the entry for all groups get no actions.
  if (index.isValid() && !group.isAllGroup()) {
    menu.addAction(tr("修改"), this, [this, index] {
      if (index.isValid())
        editGroup(index);
    });
    // The flag decides only about deleting; changing is offered for each single group.
    if (group.m_editable) {
      menu.addAction(tr("删除"), this, [this, index] {
        // the list may have been loaded again while the box was open
        if (!confirmDelete() || !index.isValid())
          return;
        // the row stays until the answer: a second delete would send again
        if (!SendGuard::begin(m_groupList))
          return;
        // The guard begun above is tied to the reply here, so the list comes back with the answer.
        // Each begin() that succeeds needs its endWith().
        SendGuard::endWith(m_groupList, m_groupModel->deleteUserGroup(index));
      });
    }
  }
  menu.exec(m_groupList->viewport()->mapToGlobal(pos));
}

// Hands the dialog the names of all groups, the edited one's own included, and sends what it
// returns.
void VXUserControlContainer::editGroup(const QModelIndex &index) {
  QStringList names;
  m_groupModel->forEachRow(
      [&names](const QModelIndex &row) { names << row.data().toString(); });
  const QPersistentModelIndex row(index);
  VXUserGroupDlg dialog(
      names, index.data(VXUserGroupModel::GroupRole).value<VXUserGroup>(),
      window());
  // The order matters: begin() is asked last, so a cancelled dialog or a vanished row does not
  // leave the list switched off with no reply to bring it back.
  if (dialog.exec() != QDialog::Accepted || !row.isValid() ||
      !SendGuard::begin(m_groupList))
    return;
  SendGuard::endWith(m_groupList,
                     m_groupModel->modifyUserGroup(row, dialog.group()));
}

// Works as editGroup() does, but starts from an empty group and guards the button instead of the
// list, as there is no row to protect yet.
void VXUserControlContainer::addUserGroup() {
  QStringList names;
  m_groupModel->forEachRow(
      [&names](const QModelIndex &row) { names << row.data().toString(); });
  VXUserGroupDlg dialog(names, VXUserGroup(), window());
  // the new name is not in the list until the answer: one add at a time
  if (dialog.exec() != QDialog::Accepted || !SendGuard::begin(m_btnAddGroup))
    return;
  SendGuard::endWith(m_btnAddGroup, m_groupModel->addUserGroup(dialog.group()));
}

// Starts from an empty user in the group shown. In the binding edition, an account whose group has
// role 255 also puts its own id into the new user's m_grade; createUserDialog() picks the managers
// by the same role.
void VXUserControlContainer::newUser() {
  VXClient user;
  const AccountStatus *account = AccountStatus::instance();
  if (EditionConfig::instance()->m_userBindingEdition && account &&
      account->userGroup().m_role == 255)
    user.m_grade = account->id();
  user.m_group = m_currentGroup;
  // The invalid index stands for no row: with adding set, runUserDialog() never looks at it.
  runUserDialog(createUserDialog(user, 0), QModelIndex(), true);
}

// Only the edit and delete columns react; a click elsewhere in a row just selects it.
void VXUserControlContainer::userCellClicked(const QModelIndex &index) {
  // The filter's rows differ from the model's: the first row shown may be the fifth user loaded.
  // Used unmapped, the index would edit or delete someone else.
  const QModelIndex source = m_filter->mapToSource(index);
  if (source.column() == VXUserModel::EditColumn) {
    const VXClient user = m_userModel->user(source.row());
    runUserDialog(createUserDialog(user, 1), source, false);
  } else if (source.column() == VXUserModel::DeleteColumn) {
    // The row can go while the question is open, so it is checked again after the answer.
    const QPersistentModelIndex row(source);
    if (!confirmDelete() || !row.isValid())
      return;
    // the row stays until the answer: a second click would delete again
    if (SendGuard::isSending(m_userTable))
      return;
    // the table is off while it sends: the keys wait on the page rather
    // than being handed on to the window's top bar, and come back after
    // (the question's window may not have handed the keys back yet)
    m_keysBackToTable = m_userTable->hasFocus() ||
                        window()->focusWidget() == m_userTable;
    if (m_keysBackToTable)
      setFocus(Qt::OtherFocusReason);
    if (!SendGuard::begin(m_userTable))
      return;
    // The page may be closed before the service answers; the callback then finds null and does
    // nothing.
    QPointer<VXUserControlContainer> self(this);
    SendGuard::endWith(
        m_userTable,
        m_userModel->deleteUser(row, [self](bool deleted, const QString &refusal) {
          if (!self)
            return;
          if (deleted)
            self->showNotice(tr("删除成功!"));
          else
            self->showUserError(tr("删除失败：") + ReplyFailure::reason(refusal));
        }));
  }
}

// Prepares the dialog without showing it. It has to be passed on to runUserDialog(), which shows
// it and has it deleted afterwards.
VXUserDlg *VXUserControlContainer::createUserDialog(const VXClient &user,
                                                    int editing) {
  auto *dialog = new VXUserDlg(editing, user, window());
  dialog->setAlbumMap(PublicFunc::albumCovers());
  dialog->setLibraryMap(PublicFunc::libraries());
  dialog->setUserGroups(m_groupModel->groups());
  QList<VXClient> managers;
  QStringList accounts;
  // Goes through the model, not the filter, so managers and taken accounts from other groups count
  // too, even when the table hides them. When a user is edited, their own account is in the list
  // as well.
  m_userModel->forEachRow([&managers, &accounts](const QModelIndex &row) {
    const VXClient candidate =
        row.data(VXUserModel::UserRole).value<VXClient>();
    if (candidate.m_group.m_role == 255)
      managers << candidate;
    accounts << candidate.m_phone;
  });
  dialog->setBindUsers(managers);
  dialog->setTakenAccounts(accounts);
  // Straight from the setting, without the entry for all brands, which is a choice of the filter
  // and not a brand a user can have.
  dialog->addBrands(brandSetting());
  return dialog;
}

// Shows the dialog and sends what it saves. A save does not close the dialog: the answer does, and
// a refusal is shown in it so that the user can correct and save again. If the user closes it
// before the answer, the page reports the outcome instead.
void VXUserControlContainer::runUserDialog(VXUserDlg *dialog,
                                           const QModelIndex &sourceIndex,
                                           bool adding) {
  const QPersistentModelIndex row(sourceIndex);
  // Both the dialog and the page may be gone when an answer comes, so the callback holds them by
  // guarded pointers and tests each before use.
  QPointer<VXUserDlg> guarded(dialog);
  QPointer<VXUserControlContainer> self(this);
  connect(dialog, &VXUserDlg::save, this,
          [this, self, guarded, row, adding](const VXClient &user) {
            // only this dialog's own save closes it or shows its refusal:
            // the model also answers loads, deletes and the saves of
            // dialogs closed before this one opened
            const VXUserModel::SaveAnswered answered =
                [self, guarded](bool saved, const QString &refusal) {
                  const bool open = guarded && guarded->isVisible();
                  if (saved) {
                    if (open)
                      guarded->accept();
                    // the table shows the change, also when the dialog
                    // was closed while the save was on its way
                    if (self)
                      self->showNotice(tr("保存成功!"));
                  } else if (open) {
                    guarded->occurError(ReplyFailure::reason(refusal));
                  } else if (self) {
                    // closed while the save was on its way: the page tells,
                    // or the user would take the change for made
                    self->showUserError(tr("保存失败：") +
                                        ReplyFailure::reason(refusal));
                  }
                };
            // The row is tested at the moment of saving, since the users may have been loaded
            // again while the dialog was open. An edit of a vanished row sends nothing.
            QNetworkReply *reply =
                adding ? m_userModel->addUser(user, answered)
                       : (row.isValid()
                              ? m_userModel->modifyUser(row, user, answered)
                              : nullptr);
            if (guarded)
              SendGuard::endWith(guarded->confirmButton(), reply);
          });
  dialog->exec();
  // Frees the dialog whether it was accepted or closed. An answer still on its way then finds the
  // guarded pointer null and turns to the page.
  dialog->deleteLater();
}

// Waits in an event loop of its own, so callers have to check their index again after it returns
// true.
bool VXUserControlContainer::confirmDelete() {
  // the program's own question, with its 确定 and 取消
  ConfirmDlg question(window());
  question.setTitle(tr("删除"));
  question.setText(tr("确认删除吗？"));
  return question.exec() == QDialog::Accepted;
}

void VXUserControlContainer::showUserError(const QString &message) {
  QMessageBox::warning(this, tr("用户管理"), message, QMessageBox::Ok);
}

void VXUserControlContainer::showNotice(const QString &text) {
  // Raised each time, so that the notice lies over whatever the page has put on top since.
  m_notice->raise();
  m_notice->showText(text);
}

void VXUserControlContainer::showGroupError(const QString &message) {
  QMessageBox::warning(window(), tr("用户组管理"), message, QMessageBox::Ok);
}
