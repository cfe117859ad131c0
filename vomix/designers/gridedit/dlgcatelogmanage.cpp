/*
 * The handlers ask the user, run a server command and touch the list or emit a signal only after
 * the reply shows success. The id stored under Qt::UserRole ties a row to its catalogue on the
 * server, and it is the id, not the item pointer, that is carried across the waits. Renaming and
 * deleting act on the current row and do nothing without one. Binding an account leaves the list
 * as it is and emits no signal.
 */
#include "dlgcatelogmanage.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QString runCatalogueCommand(const Fendal::VCommand &command)
{
    return Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))->runCmd(command, false);
}

QString catalogueFactoryId()
{
    return Fendal::VSetting().getFactoryId();
}

} // namespace

DlgCatelogManage::DlgCatelogManage(const QString &type, QWidget *parent)
    : QDialog(parent)
    , type(type)
{
    setWindowTitle(QStringLiteral("类别管理"));
    resize(400, 300);
    auto *row = new QHBoxLayout(this);
    lstCatelog = new QListWidget;
    lstCatelog->setObjectName(QStringLiteral("lstCatelog"));
    row->addWidget(lstCatelog, 1);
    auto *column = new QVBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("添加"));
    btnModify = new QPushButton(QStringLiteral("修改"));
    btnDelete = new QPushButton(QStringLiteral("删除"));
    btnBind = new QPushButton(QStringLiteral("绑定帐号"));
    btnClose = new QPushButton(QStringLiteral("退出"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnModify->setObjectName(QStringLiteral("btnModify"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnBind->setObjectName(QStringLiteral("btnBind"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // This spacer and the one after btnBind share the spare height, which centres the four action
    // buttons above btnClose.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(btnAdd);
    column->addWidget(btnModify);
    column->addWidget(btnDelete);
    column->addWidget(btnBind);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(btnClose);
    row->addLayout(column);

    connect(btnAdd, &QPushButton::clicked, this, &DlgCatelogManage::doAdd);
    connect(btnModify, &QPushButton::clicked, this, &DlgCatelogManage::doModify);
    connect(btnDelete, &QPushButton::clicked, this, &DlgCatelogManage::doDelete);
    connect(btnBind, &QPushButton::clicked, this, &DlgCatelogManage::doBind);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Rows follow the order of ids, and an id that names lacks gets an empty text. Existing rows stay,
// so a second call appends.
void DlgCatelogManage::setCatelogs(const QList<int> &ids, const QMap<int, QString> &names)
{
    for (int id : ids) {
        // Passing the list to the constructor already appends the item and gives the list
        // ownership.
        auto *item = new QListWidgetItem(names.value(id), lstCatelog);
        item->setData(Qt::UserRole, id);
    }
}

// The comparison is exact, including case. A rename passes its own row as except; null compares
// against the whole list.
bool DlgCatelogManage::nameTaken(const QString &name, const QListWidgetItem *except) const
{
    for (int row = 0; row < lstCatelog->count(); ++row) {
        const QListWidgetItem *item = lstCatelog->item(row);
        if (item != except && item->text() == name)
            return true;
    }
    return false;
}

// Null when no row carries the id, which callers have to expect after a dialog or a server call.
QListWidgetItem *DlgCatelogManage::itemOf(int id) const
{
    for (int row = 0; row < lstCatelog->count(); ++row) {
        if (lstCatelog->item(row)->data(Qt::UserRole).toInt() == id)
            return lstCatelog->item(row);
    }
    return nullptr;
}

void DlgCatelogManage::doAdd()
{
    const QString name = QInputDialog::getText(window(), QStringLiteral("添加"), QStringLiteral("类别名称"));
    if (name.isEmpty())
        return;
    // A duplicate is turned away before the server is asked.
    if (nameTaken(name, nullptr)) {
        QMessageBox::information(this, QStringLiteral("添加类别"), QStringLiteral("名称已存在."), QMessageBox::Ok);
        return;
    }
    const QString reply = runCatalogueCommand(Fendal::VCommand(QStringLiteral("add_grid_catelog_name"))
                                                  .add(QStringLiteral("type"), type)
                                                  .add(QStringLiteral("user"), catalogueFactoryId())
                                                  .add(QStringLiteral("name"), name));
    // The reply is the id of the new catalogue: 12 followed by a line break is trimmed and
    // accepted, while 0, a negative number or other text ends here with no row and no signal.
    bool ok = false;
    const int id = reply.trimmed().toInt(&ok);
    if (!ok || id <= 0)
        return;
    auto *item = new QListWidgetItem(name, lstCatelog);
    item->setData(Qt::UserRole, id);
    emit sAdded(type, id, name);
}

void DlgCatelogManage::doModify()
{
    QListWidgetItem *current = lstCatelog->currentItem();
    if (!current)
        return;
    // Id and text are copied now, because the item may be gone by the time the input dialog
    // closes.
    const int id = current->data(Qt::UserRole).toInt();
    const QString oldName = current->text();
    bool accepted = false;
    const QString name = QInputDialog::getText(window(), QStringLiteral("修改"), QStringLiteral("类别名称"),
                                               QLineEdit::Normal, oldName, &accepted);
    // the input dialog lets answers in: the row is found again by its id
    current = itemOf(id);
    // Cancelling, keeping the old name or losing the row in the meantime all end without a
    // command.
    if (!accepted || name == oldName || !current)
        return;
    if (nameTaken(name, current)) {
        QMessageBox::information(this, QStringLiteral("添加类别"), QStringLiteral("名称已存在."), QMessageBox::Ok);
        return;
    }
    const QString reply = runCatalogueCommand(Fendal::VCommand(QStringLiteral("modify_grid_catelog_name"))
                                                  .add(QStringLiteral("user"), catalogueFactoryId())
                                                  .add(QStringLiteral("catelog"), id)
                                                  .add(QStringLiteral("newName"), name));
    // Any answer but yes leaves the row with its old name.
    if (reply.trimmed() != QLatin1String("yes"))
        return;
    // The row is looked up once more after the command. The signal goes out even if it is gone,
    // since the server has already taken the new name.
    if (QListWidgetItem *item = itemOf(id))
        item->setText(name);
    emit sModified(type, id, name);
}

void DlgCatelogManage::doDelete()
{
    QListWidgetItem *current = lstCatelog->currentItem();
    if (!current)
        return;
    const int id = current->data(Qt::UserRole).toInt();
    // No is the default button, so pressing Enter keeps the catalogue.
    if (QMessageBox::information(this, QStringLiteral("删除"),
                                 QStringLiteral("确定要删除该类别吗?一旦删除，其下所有的项目将被清除."),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::No)
        return;
    // Id 1 is refused after the confirmation but before any command is sent.
    if (id == 1) {
        QMessageBox::information(this, QStringLiteral("删除"), QStringLiteral("系统类别,无法删除."), QMessageBox::Ok);
        return;
    }
    const QString reply = runCatalogueCommand(Fendal::VCommand(QStringLiteral("delete_grid_catelog_name"))
                                                  .add(QStringLiteral("user"), catalogueFactoryId())
                                                  .add(QStringLiteral("catelog"), id));
    if (reply.trimmed() != QLatin1String("yes"))
        return;
    // Deleting the item also takes its row out of the list; if the row is already gone, this
    // deletes null, which does nothing.
    delete itemOf(id);
    emit sDeleted(type, id);
}

void DlgCatelogManage::doBind()
{
    QListWidgetItem *current = lstCatelog->currentItem();
    if (!current)
        return;
    const int id = current->data(Qt::UserRole).toInt();
    // The present account is fetched first: it fills the input box, shows whether the user changed
    // anything, and goes back to the server together with the new one.
    const QString oldPhone =
        runCatalogueCommand(Fendal::VCommand(QStringLiteral("get_catelog_user")).add(QStringLiteral("catelog"), id));
    bool accepted = false;
    const QString phone = QInputDialog::getText(window(), QStringLiteral("绑定"), QStringLiteral("帐号"),
                                                QLineEdit::Normal, oldPhone, &accepted);
    if (!accepted || phone == oldPhone)
        return;
    // Anything other than Yes, closing the box included, stops before the account is changed.
    if (QMessageBox::question(this, QStringLiteral("警告"),
                              QStringLiteral("格条款式迁移到新帐号时会把原账号的Vomix内的款式都删除，需要继续吗？"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString reply = runCatalogueCommand(Fendal::VCommand(QStringLiteral("set_catelog_user"))
                                                  .add(QStringLiteral("catelog"), id)
                                                  .add(QStringLiteral("oldPhone"), oldPhone)
                                                  .add(QStringLiteral("phone"), phone));
    // Success is silent; a message appears only for another reply.
    if (reply != QLatin1String("yes"))
        QMessageBox::information(this, QStringLiteral("设置"), QStringLiteral("未设置成功，可能输入帐号不存在."),
                                 QMessageBox::Ok);
}
