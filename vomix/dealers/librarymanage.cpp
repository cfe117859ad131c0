/*
 * Shows the factory's libraries as a table whose cells act as links, and carries out the action
 * behind a clicked cell or button. Loading and publishing answer later through signals of m_util;
 * the other actions wait for the reply in place. After a confirmed change the table and the shared
 * lists in PublicFunc are updated, and sFresh tells the outside. Table row and shared list
 * position must always match, because the list is changed by row number, while the server is
 * addressed by the id stored in the name cell.
 */
#include "librarymanage.h"

#include "clientpassworddlg.h"
#include "confirmdlg.h"
#include "librarydelcontrol.h"
#include "librarymanageutil.h"
#include "libraryrecord.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "sendguard.h"
#include "waitcursor.h"
#include "warndlg.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

using Fendal::VSetting;

namespace {

// The two colours are state as well as looks: isGrey reads the colour back to decide whether a
// click counts.
const QColor offered(Qt::blue);
// a dark grey: the named grey hardly shows on the white table
const QColor notOffered(102, 102, 102);

QTableWidgetItem *cell(const QString &text, const QColor &colour, bool underlined)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // An invalid colour leaves the cell without a foreground brush; the name column uses this and
    // keeps the table's normal text colour.
    if (colour.isValid())
        item->setForeground(colour);
    if (underlined) {
        QFont font = item->font();
        font.setUnderline(true);
        item->setFont(font);
    }
    return item;
}

bool isGrey(const QTableWidgetItem *item)
{
    // The style is checked first because a cell without its own brush still reports a colour.
    return item->foreground().style() != Qt::NoBrush && item->foreground().color() == notOffered;
}

// The address another account's server answered: only a web address may
// become an endpoint we send to.
bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
            && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

LibraryManage::LibraryManage(QWidget *parent)
    : QWidget(parent)
    , m_util(new LibraryManageUtil(this))
{
    setWindowTitle(tr("图库管理"));
    auto *layout = new QVBoxLayout(this);

    auto *actions = new QHBoxLayout;
    const auto addButton = [this](QHBoxLayout *row, const QString &name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        row->addWidget(button);
        return button;
    };
    QPushButton *add = addButton(actions, QStringLiteral("btnAdd"), tr("创建图库"));
    m_publish = addButton(actions, QStringLiteral("btnPublish"), tr("发布图库"));
    QPushButton *password = addButton(actions, QStringLiteral("btnPassword"), tr("图库密码"));
    QPushButton *records = addButton(actions, QStringLiteral("btnRecord"), tr("删除记录"));
    QPushButton *send = addButton(actions, QStringLiteral("btnSend"), tr("发送图库"));
    actions->addStretch();
    layout->addLayout(actions);

    // The column order is fixed by the numbers used in cellClicked and in the handlers: 0 name, 1
    // rename, 2 enable, 3 disable, 4 delete, 5 shop.
    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({tr("图库"), tr("重命名"), tr("启用"), tr("禁用"), tr("删除"), tr("微店")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_table);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton *ok = addButton(bottom, QStringLiteral("btnOK"), tr("确定"));
    QPushButton *cancel = addButton(bottom, QStringLiteral("btnCancel"), tr("取消"));
    layout->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, &LibraryManage::doAdd);
    connect(m_publish, &QPushButton::clicked, this, &LibraryManage::doPublish);
    connect(password, &QPushButton::clicked, this, &LibraryManage::setPassWord);
    connect(records, &QPushButton::clicked, this, &LibraryManage::showDelRecord);
    connect(send, &QPushButton::clicked, this, &LibraryManage::sendData);
    connect(ok, &QPushButton::clicked, this, &LibraryManage::doOK);
    connect(cancel, &QPushButton::clicked, this, &LibraryManage::doCancel);
    connect(m_table, &QTableWidget::cellClicked, this, &LibraryManage::cellClicked);
    connect(m_util, &LibraryManageUtil::sLoadDataDone, this, &LibraryManage::loadDataDone);
    connect(m_util, &LibraryManageUtil::sPublishDone, this, &LibraryManage::publishDone);
}

void LibraryManage::loadLibraries()
{
    m_util->loadLibraries();
}

// An answer that cannot be parsed or is no list changes nothing, so the previous table and shared
// lists stay. An empty list is valid and empties both.
void LibraryManage::loadDataDone(const QString &text)
{
    bool ok = false;
    const QVariant answer = parse(text, ok);
    if (!ok || answer.type() != QVariant::List)
        return;
    const QVariantList list = answer.toList();
    QStringList names;
    QStringList ids;
    QList<int> isOpen;
    QList<int> isVshop;
    // This map goes from id to name and is sorted by id, so it cannot stand in for the ordered
    // list when a row is looked up.
    QMap<QString, QString> libraries;
    for (const QVariant &element : list) {
        const QVariantMap library = element.toMap();
        names << library.value(QStringLiteral("name")).toString();
        ids << library.value(QStringLiteral("id")).toString();
        isOpen << library.value(QStringLiteral("is_open")).toInt();
        isVshop << library.value(QStringLiteral("isvshop")).toInt();
        libraries.insert(ids.last(), names.last());
    }
    // the rows are looked up by position in the shared list: both must
    // hold the same libraries in the same order
    PublicFunc::setLibraryNames(list);
    PublicFunc::setLibraries(libraries);
    fillTable(names, ids, isOpen, isVshop);
}

// value(i) gives an empty id or 0 where a list is shorter than names. The shop value passed on is
// a plain number and therefore valid, so each loaded row gets a shop cell.
void LibraryManage::fillTable(const QStringList &names, const QStringList &ids, const QList<int> &isOpen,
                              const QList<int> &isVshop)
{
    m_table->setRowCount(0);
    for (int i = 0; i < names.size(); ++i)
        appendRow(names.at(i), ids.value(i), isOpen.value(i), isVshop.value(i));
}

// Despite its name, isOpen is 0 for an enabled library and 1 for a disabled one. With 0 "启用" is
// grey and "禁用" blue, with 1 the other way round; another value, such as 2, offers both.
void LibraryManage::appendRow(const QString &name, const QString &id, int isOpen, const QVariant &isVshop)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    QTableWidgetItem *nameItem = cell(name, QColor(), false);
    // The id travels with the name cell, so it stays right when rows above are removed and when a
    // rename changes the text.
    nameItem->setData(Qt::UserRole, id);
    m_table->setItem(row, 0, nameItem);
    m_table->setItem(row, 1, cell(tr("重命名"), offered, true));
    m_table->setItem(row, 2, cell(tr("启用"), isOpen != 0 ? offered : notOffered, true));
    m_table->setItem(row, 3, cell(tr("禁用"), isOpen == 1 ? notOffered : offered, true));
    m_table->setItem(row, 4, cell(tr("删除"), offered, true));
    // An invalid value means the shop state is unknown, as for a library just created: column 5
    // then has no item and cellClicked ignores it.
    if (isVshop.isValid()) {
        const bool inShop = isVshop.toInt() == 1;
        m_table->setItem(row, 5, cell(inShop ? tr("已启用") : tr("已禁用"), inShop ? offered : notOffered, true));
    }
}

QString LibraryManage::rowId(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, 0);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString LibraryManage::rowName(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, 0);
    return item ? item->text() : QString();
}

void LibraryManage::message(const QString &text, const QString &title)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.hideCancelButton();
    dialog.setText(text);
    dialog.exec();
}

bool LibraryManage::ask(const QString &question)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    dialog.setText(question);
    // Only the result 1 is a yes; leaving the dialog in another way counts as a refusal.
    return dialog.exec() == 1;
}

void LibraryManage::confirm(const QString &text)
{
    ConfirmDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(tr("提示"));
    dialog.hideCancelButton();
    dialog.setText(text);
    dialog.exec();
}

// Maps the column to its action. The name column and places without an item do nothing.
void LibraryManage::cellClicked(int row, int column)
{
    QTableWidgetItem *item = m_table->item(row, column);
    if (!item)
        return;
    // grey is an action not offered, except the shop cell of a library
    // that is not in the shop: that one switches it on
    if (isGrey(item) && item->text() != tr("已禁用"))
        return;
    switch (column) {
    case 1:
        doRename(row, column);
        break;
    case 2:
        doActive(row, column);
        break;
    case 3:
        doInactive(row, column);
        break;
    case 4:
        doDelete(row, column);
        break;
    case 5:
        doVshopLib(row, column);
        break;
    default:
        break;
    }
}

// The shared list is changed by copy and write-back: the map is taken out, altered, put back into
// the list, and the list is stored again. Leaving out either write-back would lose the change. A
// row outside the list is ignored.
void LibraryManage::setOpenInList(int row, int isOpen)
{
    QVariantList list = PublicFunc::libraryNames();
    if (row >= 0 && row < list.size()) {
        QVariantMap library = list.at(row).toMap();
        library.insert(QStringLiteral("is_open"), isOpen);
        list[row] = library;
        PublicFunc::setLibraryNames(list);
    }
}

// Enables the library. Nothing changes locally until the server has answered "yes".
void LibraryManage::doActive(int row, int column)
{
    Q_UNUSED(column)
    const QString reply = m_util->doActive(rowId(row));
    if (reply != QLatin1String("yes")) {
        QMessageBox::warning(this, tr("提示"), tr("启用失败:") + reply);
        return;
    }
    message(tr("启用成功！"), tr("提示"));
    // Swapping the colours also swaps which of the two cells reacts to the next click.
    m_table->item(row, 2)->setForeground(notOffered);
    m_table->item(row, 3)->setForeground(offered);
    // 0 stands for enabled, as in appendRow. The list is stored before sFresh, so a directly
    // connected slot already reads the new state.
    setOpenInList(row, 0);
    emit sFresh();
}

// Counterpart of doActive: the colours are set the other way round and the shared list gets 1 for
// disabled.
void LibraryManage::doInactive(int row, int column)
{
    Q_UNUSED(column)
    const QString reply = m_util->doInactive(rowId(row));
    if (reply != QLatin1String("yes")) {
        QMessageBox::warning(this, tr("提示"), tr("弃用失败:") + reply);
        return;
    }
    message(tr("禁用成功！"), tr("提示"));
    m_table->item(row, 2)->setForeground(offered);
    m_table->item(row, 3)->setForeground(notOffered);
    setOpenInList(row, 1);
    emit sFresh();
}

// Creates a library under the name typed in. The server's reply is the new id, and only with that
// are the row, both shared lists and the clients extended.
void LibraryManage::doAdd()
{
    RenameDlg dialog(parentWidget());
    dialog.setTitle(tr("创建图库"));
    dialog.setLabelText(tr("图库名："));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.text();
    if (name.isEmpty()) {
        message(tr("请输入图库名！"));
        return;
    }
    QString reply;
    {
        // The inner block ends the wait cursor before a message can open.
        WaitCursor wait;
        reply = m_util->doAdd(name);
    }
    // only a library number counts: "no", an error page or the empty text
    // of a time-out make no library
    bool ok = false;
    // Surrounding white space is tolerated: "12\r\n" gives 12, while "0" and "12a" are refused.
    const qlonglong id = reply.trimmed().toLongLong(&ok);
    if (!ok || id < 1) {
        message(tr("创建出错！"));
        return;
    }
    const QString newId = QString::number(id);
    m_util->doAddAlbumLibrary(name);
    // The new library starts as disabled (1), so its row offers "启用", and it has no shop cell yet.
    // Row and shared entry are both added at the end, which keeps their positions equal.
    appendRow(name, newId, 1, QVariant());

    QMap<QString, QString> libraries = PublicFunc::libraries();
    libraries.insert(newId, name);
    PublicFunc::setLibraries(libraries);
    QVariantList list = PublicFunc::libraryNames();
    QVariantMap library;
    library.insert(QStringLiteral("id"), newId);
    library.insert(QStringLiteral("name"), name);
    library.insert(QStringLiteral("is_open"), 1);
    list.append(library);
    PublicFunc::setLibraryNames(list);
    PublicFunc::addLibraryToClients(name);
    emit sFresh();
}

// Deletes a library after asking for a reason. Cancelling or giving only blanks sends nothing; the
// blanks are trimmed for this test only, and the reason goes out as typed.
void LibraryManage::doDelete(int row, int column)
{
    Q_UNUSED(column)
    const QString mac = LibraryDelControl::macAddress();
    RenameDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.setLabelText(tr("请输入删除原因及操作人:"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString reason = dialog.text();
    if (reason.trimmed().isEmpty()) {
        message(tr("删除原因不能为空！"), tr("提示"));
        return;
    }
    // Both are read while the row still exists: the library is deleted by id, its album
    // counterpart by name.
    const QString id = rowId(row);
    const QString name = rowName(row);
    QString reply;
    {
        WaitCursor wait;
        reply = m_util->doDelete(id, mac, reason);
    }
    if (reply != QLatin1String("yes")) {
        message(tr("删除出错") + reply, tr("提示"));
        return;
    }
    m_util->doDeleteAlbumLibrary(name);
    QMap<QString, QString> libraries = PublicFunc::libraries();
    libraries.remove(id);
    PublicFunc::setLibraries(libraries);
    QVariantList list = PublicFunc::libraryNames();
    // The list loses the same position as the table does below. After deleting row 1 of three, the
    // former row 2 is row 1 in both.
    if (row < list.size())
        list.removeAt(row);
    PublicFunc::setLibraryNames(list);
    emit sFresh();
    m_table->removeRow(row);
}

// Renames a library while its id stays the same. Cancelling, an empty name or a reply other than
// "yes" leaves table and shared lists as they were.
void LibraryManage::doRename(int row, int column)
{
    Q_UNUSED(column)
    const QString id = rowId(row);
    // Kept from before the change, because the album library and the clients' entries are found by
    // the old name.
    const QString oldName = rowName(row);
    RenameDlg dialog(parentWidget());
    dialog.setTitle(tr("重命名图库"));
    dialog.setLabelText(tr("图库名："));
    dialog.setText(oldName);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString newName = dialog.text();
    if (newName.isEmpty()) {
        message(tr("请输入图库名！"));
        return;
    }
    QString reply;
    {
        WaitCursor wait;
        reply = m_util->doRename(newName, id);
    }
    if (reply != QLatin1String("yes")) {
        message(tr("保存出错！"));
        return;
    }
    m_util->doRenameAlbumLibrary(oldName, newName);
    PublicFunc::renameLibraryInClients(oldName, newName);
    m_table->item(row, 0)->setText(newName);
    QMap<QString, QString> libraries = PublicFunc::libraries();
    // The id is already a key of the map, so insert replaces the old name and adds no second
    // entry.
    libraries.insert(id, newName);
    PublicFunc::setLibraries(libraries);
    QVariantList list = PublicFunc::libraryNames();
    if (row < list.size()) {
        QVariantMap library = list.at(row).toMap();
        library.insert(QStringLiteral("name"), newName);
        list[row] = library;
    }
    PublicFunc::setLibraryNames(list);
    emit sFresh();
}

// Switches the shop state, using the cell's text as the current state: "已启用" sends 0, anything
// else sends 1. After a failure the cell is unchanged, so another click tries the same switch
// again. The wording must be the same here, in appendRow and in cellClicked, since the texts are
// compared.
void LibraryManage::doVshopLib(int row, int column)
{
    QTableWidgetItem *item = m_table->item(row, column);
    if (!item)
        return;
    const QString id = rowId(row);
    if (item->text() == tr("已启用")) {
        if (m_util->doVshopLib(id, 0) == QLatin1String("yes")) {
            message(tr("禁用成功！"));
            item->setText(tr("已禁用"));
            item->setForeground(notOffered);
        } else {
            message(tr("禁用失败！"));
        }
    } else {
        if (m_util->doVshopLib(id, 1) == QLatin1String("yes")) {
            message(tr("启用成功！"));
            item->setText(tr("已启用"));
            item->setForeground(offered);
        } else {
            message(tr("启用失败！"));
        }
    }
}

// Sends the factory id and an update notice made from the factory's name; the result arrives in
// publishDone.
void LibraryManage::doPublish()
{
    // one publication at a time: the button is off until the answer
    if (SendGuard::isSending(m_publish))
        return;
    const VSetting settings;
    QVariantMap map;
    map.insert(QStringLiteral("fid"), settings.getFactoryId());
    map.insert(QStringLiteral("text"), settings.getFacotryName() + tr("的图册有更新"));
    bool ok = true;
    const QByteArray body = Fendal::VCommand::formData(serialize(map, ok));
    // The question comes first and the guard is taken only after a yes. In the reverse order a
    // refusal would leave the button marked as sending with no request to end it.
    if (!ask(tr("图库发布后将更新经销商的图库且不能撤销，是否确认发布？")) || !SendGuard::begin(m_publish))
        return;
    SendGuard::endWith(m_publish, m_util->doPublish(body));
}

// Only "yes" is a success and emits sFresh; other replies are shown to the user behind the failure
// text.
void LibraryManage::publishDone(const QString &reply)
{
    if (reply == QLatin1String("yes")) {
        confirm(tr("发布成功！"));
        emit sFresh();
    } else {
        confirm(tr("发布失败:") + reply);
    }
}

// A dialog appears only when the change fails; success passes without a message.
void LibraryManage::setPassWord()
{
    ClientPasswordDlg dialog(window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (m_util->setPassWord(dialog.password()) != QLatin1String("yes")) {
        WarnDlg warn(this);
        warn.setTitle(tr("提示"));
        warn.hideCancelButton();
        warn.setText(tr("设置密码错误！"));
        warn.exec();
    }
}

void LibraryManage::showDelRecord()
{
    // The record window is made and centred once and then reused, so it reopens where the user
    // last moved it, while its records are loaded afresh on each call.
    if (!m_record) {
        m_record = new LibraryRecord(parentWidget());
        const QRect desktop = QGuiApplication::primaryScreen()->geometry();
        m_record->move((desktop.width() - m_record->width()) / 2, (desktop.height() - m_record->height()) / 2);
    }
    m_record->loadRecords();
    m_record->show();
    m_record->fitColumns();
}

// Copies this account's data to another one in fixed steps: look up the server of the account
// typed in, check its address, ask for consent, point the "tmp" connection at it, then transfer.
// Stopping before the consent has caused no more than the lookup.
void LibraryManage::sendData()
{
    RenameDlg dialog(parentWidget());
    dialog.setTitle(tr("发送图库"));
    dialog.setLabelText(tr("厂家账号："));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString account = dialog.text();
    if (account.isEmpty()) {
        message(tr("请输入厂家账号！"));
        return;
    }
    QString answer;
    {
        WaitCursor wait;
        answer = m_util->getServerUrl(account);
    }
    QString server = answer;
    // A line break at the end of the answer would otherwise make the strict address check fail.
    // The error message below shows the answer as received.
    server.remove(QStringLiteral("\r\n"));
    // the answer becomes the address we send to: nothing but a web
    // address is taken, and the other server gets no session of ours
    if (!isWebAddress(server)) {
        confirm(tr("发送失败:") + answer);
        return;
    }
    if (!ask(tr("将数据发送到指定账号后，对方账号内的原来的数据将清空，是否确认发送？")))
        return;
    // The target address is handed over here and nowhere else; getAllData receives only this
    // account's own url, so the connection has to be set first.
    Fendal::VNetwork::getInstance(QStringLiteral("tmp"))->setServerUrl(server + QStringLiteral("/?r=appVomix2Data/index"));
    const VSetting settings;
    QString reply;
    {
        WaitCursor wait;
        reply = m_util->getAllData(settings.value(QStringLiteral("url")).toString());
    }
    if (reply == QLatin1String("yes")) {
        confirm(tr("发送成功！"));
        // Done only after a confirmed transfer, and with this account's id, not the receiver's.
        m_util->setNotDelete(settings.value(QStringLiteral("id")).toString());
    } else {
        confirm(tr("发送失败:") + reply);
    }
}

// Nothing is left to save at this point, because each action has already been sent when it was
// clicked.
void LibraryManage::doOK()
{
    hide();
}

// Closes the page just as doOK does; changes already confirmed by the server are not taken back.
void LibraryManage::doCancel()
{
    hide();
}
