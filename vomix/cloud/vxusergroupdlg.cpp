/*
 * Edits one user group in a modal form with a name and two checkable lists. Each exec() turns the
 * save button off and asks the user service for the lists; the reply reaches loadFinished, which
 * fills them, ticks the ids the group already has and turns saving on. saveClicked then checks the
 * name and accepts, and the caller reads the outcome with group(). The only request made here is
 * the one for the lists, so storing the edited group is left to the caller.
 */
#include "vxusergroupdlg.h"

#include "replyenvelope.h"
#include "titlebar.h"
#include "warndlg.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>

#include "vnetwork.h"
#include "vreply.h"

namespace {

// Rebuilds one list from the service's entries, each a map with a name and an id. The id is kept
// under Qt::UserRole, where checkedIds finds it again. With entries 1, 2 and 3 and `checked`
// holding 2 and 9, only the second row is ticked; 9 has no row, so it is no longer in the group
// that group() returns.
void fillChoices(QListWidget *list, const QVariantList &entries,
                 const QStringList &checked) {
  // A second exec() fills the same widgets again, so the old rows have to go first.
  list->clear();
  for (const QVariant &element : entries) {
    const QVariantMap entry = element.toMap();
    auto *item = new QListWidgetItem(fieldText(entry, "name"), list);
    item->setData(Qt::UserRole, fieldText(entry, "id"));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(
        checked.contains(fieldText(entry, "id")) ? Qt::Checked : Qt::Unchecked);
  }
}

} // namespace

VXUserGroupDlg::VXUserGroupDlg(const QStringList &names,
                               const VXUserGroup &group, QWidget *parent)
    : ModalDialog(parent), m_names(names), m_group(group) {
  resize(470, 418);
  const CaptionFrame framed = frameUnderCaption(tr("用户组"), QStringLiteral("groupBody"));
  m_titleBar = framed.bar;
  QWidget *body = framed.body;

  auto *layout = new QVBoxLayout(body);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(tr("名称"), body));
  m_name = new QLineEdit(body);
  m_name->setObjectName(QStringLiteral("lineEdit_name"));
  nameRow->addWidget(m_name);
  layout->addLayout(nameRow);

  auto *lists = new QHBoxLayout;
  auto *moduleBox = new QGroupBox(tr("模块"), body);
  auto *moduleLayout = new QVBoxLayout(moduleBox);
  m_modules = new QListWidget(moduleBox);
  m_modules->setObjectName(QStringLiteral("listWidget_module"));
  moduleLayout->addWidget(m_modules);
  auto *permissionBox = new QGroupBox(tr("权限"), body);
  auto *permissionLayout = new QVBoxLayout(permissionBox);
  m_permissions = new QListWidget(permissionBox);
  m_permissions->setObjectName(QStringLiteral("listWidget_permission"));
  permissionLayout->addWidget(m_permissions);
  lists->addWidget(moduleBox);
  lists->addWidget(permissionBox);
  layout->addLayout(lists);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  auto *save = new QPushButton(tr("保存"), body);
  save->setObjectName(QStringLiteral("btn_save"));
  m_save = save;
  // Return in the name saves: inside a window Qt names no default itself
  save->setDefault(true);
  auto *cancel = new QPushButton(tr("取消"), body);
  cancel->setObjectName(QStringLiteral("btn_cancel"));
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(save, &QPushButton::clicked, this, &VXUserGroupDlg::saveClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int VXUserGroupDlg::exec() {
  m_save->setEnabled(false);
  const quint64 serial = m_loads.begin();
  QNetworkReply *reply =
      Fendal::VNetwork::getInstance(QStringLiteral("user"))
          ->getData(QStringLiteral("getModuleAndPermission"));
  // Without a reply object loadFinished is not called for this run, so the dialog opens with
  // saving off and can only be left unsaved.
  if (reply)
    Fendal::VReply::onFinished(
        reply, this,
        [this, serial](QNetworkReply *ended) { loadFinished(serial, ended); });
  return ModalDialog::exec();
}

void VXUserGroupDlg::loadFinished(quint64 serial, QNetworkReply *reply) {
  const ReplyEnvelope envelope = parseReply(reply->readAll());
  // A reply that belongs to an earlier exec() stops here; filling the lists from it would wipe
  // ticks made in the current run.
  if (!m_loads.isLatest(serial))
    return;
  // On any message but `yes` the lists keep what they had and the save button stays off.
  if (envelope.msg != QLatin1String("yes")) {
    warn(envelope.msg);
    return;
  }
  const QVariantMap data = envelope.data.toMap();
  fillChoices(m_permissions, data.value(QStringLiteral("permission")).toList(),
              m_group.m_permissionIds);
  fillChoices(m_modules, data.value(QStringLiteral("module")).toList(),
              m_group.m_allowedModuleIds);
  m_name->setText(m_group.m_name);
  // A group that is not editable keeps its name, but its ticks can still be changed and saved.
  m_name->setEnabled(m_group.m_editable);
  m_save->setEnabled(true);
}

QStringList VXUserGroupDlg::checkedIds(const QListWidget *list) {
  QStringList ids;
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->checkState() == Qt::Checked)
      ids << list->item(row)->data(Qt::UserRole).toString();
  }
  return ids;
}

// Starts from a copy of the group passed in, so whatever the form does not show is carried over
// unchanged. The ids are collected from the rows, so they come in list order, not in the order the
// group had them.
VXUserGroup VXUserGroupDlg::group() const {
  VXUserGroup group = m_group;
  group.m_name = m_name->text();
  group.m_allowedModuleIds = checkedIds(m_modules);
  group.m_permissionIds = checkedIds(m_permissions);
  return group;
}

void VXUserGroupDlg::saveClicked() {
  // empty lists would save a group without its modules and permissions
  if (!m_save->isEnabled())
    return;
  const QString name = m_name->text();
  // The name the group came with is allowed even when it is listed, so saving changed ticks alone
  // works. With A and B taken, group A may stay A but not become B, while `b` passes because case
  // counts.
  if (m_names.contains(name, Qt::CaseSensitive) && name != m_group.m_name) {
    warn(tr("用户名已经存在"), m_name);
    return;
  }
  accept();
}

void VXUserGroupDlg::warn(const QString &message, QWidget *field) {
  // over the form, in the window the form lies in, with the program's
  // caption bar: a box of its own has no frame where no window manager
  // draws one
  WarnDlg box(window());
  box.setWindowTitle(tr("用户组"));
  box.setTitle(tr("用户组"));
  box.setText(message);
  box.hideCancelButton();
  box.exec();
  // A hidden or disabled field cannot take the keys, so the focus is then left where it is.
  if (field && field->isVisible() && field->isEnabled())
    field->setFocus(Qt::OtherFocusReason);
}
