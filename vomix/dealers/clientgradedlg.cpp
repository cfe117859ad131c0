/*
 * Shows the dealer grades in a table and lets the user add, rename and delete them on the server.
 * The rows come from the grade map that PublicFunc shares: loadGrades starts a load and the rows
 * are added once the load is reported. A change is sent to the server first; only an accepting
 * answer alters the shared map and the table and emits sReload, so a refused change leaves both as
 * they were. Grades are tracked by the id stored in the name cell, because row numbers can shift
 * while an answer is awaited.
 */
#include "clientgradedlg.h"

#include "button.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "sendguard.h"
#include "titlebar.h"
#include "warndlg.h"

#include "vcommand.h"
#include "vnetwork.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// Hands back the server's answer as text for the caller to judge. Adding expects a number above
// zero, renaming and deleting expect "yes"; other answers are shown to the user after the failure
// text.
QString runOnClient(const QString &command)
{
    return Fendal::VNetwork::getInstance(QStringLiteral("client"))->runCmd(command, false);
}

// Masking out only the editable flag keeps the item's other default flags, so the cell stays
// enabled but a double click cannot turn its caption into an edit field.
QTableWidgetItem *actionItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setForeground(QColor(Qt::blue));
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// Builds the widgets and wires them up, but requests no grades: the table stays empty until
// loadGrades is called.
ClientGradeDlg::ClientGradeDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setFixedSize(400, 300);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 0, 3, 0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("等级设置"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    grid->addWidget(m_title, 0, 0);

    auto *body = new QVBoxLayout;
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("tableWidgetGrade"));
    m_table->setHorizontalHeaderLabels({tr("等级"), tr("操作"), tr("操作")});
    for (int column = 0; column < 3; ++column)
        m_table->setColumnWidth(column, 130);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(m_table);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 6, 0);
    row->addStretch();
    m_letGradeName = new QLineEdit(this);
    m_letGradeName->setObjectName(QStringLiteral("letGradeName"));
    row->addWidget(m_letGradeName);
    m_btnAdd = new Button(this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setText(tr("添加"));
    m_btnAdd->setFixedSize(69, 29);
    m_btnAdd->setTextColor(QStringLiteral("white"));
    m_btnAdd->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                        QStringLiteral(":/images/yes_button_press.png"));
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setText(tr("取消"));
    m_btnClose->setFixedSize(69, 29);
    m_btnClose->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                          QStringLiteral(":/images/cancel_press.png"));
    row->addWidget(m_btnAdd);
    row->addWidget(m_btnClose);
    body->addLayout(row);
    grid->addLayout(body, 1, 0);

    connect(m_btnAdd, &Button::clicked, this, &ClientGradeDlg::doAddRow);
    connect(m_table, &QTableWidget::cellClicked, this, &ClientGradeDlg::doClickedTable);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
}

ClientGradeDlg::~ClientGradeDlg()
{
    // The rename dialog is created with this dialog's parent as its own, so it would not be
    // destroyed along with this dialog.
    if (m_renameDlg)
        m_renameDlg->deleteLater();
}

void ClientGradeDlg::loadGrades()
{
    // loadAllGradeDone only appends, so the old rows must go first.
    m_table->setRowCount(0);
    // Connected before the load starts, so a signal emitted during the call is not missed. The
    // unique connection keeps two quick calls from adding each grade twice for one signal.
    connect(PublicFunc::getInstance(), &PublicFunc::sLoadGradesOk, this, &ClientGradeDlg::loadAllGradeDone,
            Qt::UniqueConnection);
    PublicFunc::getInstance()->loadAllGrade(false);
}

void ClientGradeDlg::loadAllGradeDone()
{
    // Makes the slot answer once per loadGrades; a later load started elsewhere would otherwise
    // append the whole list again.
    disconnect(PublicFunc::getInstance(), &PublicFunc::sLoadGradesOk, this, &ClientGradeDlg::loadAllGradeDone);
    const QVariantMap grades = PublicFunc::getInstance()->allGrades();
    // The map is ordered by its text keys, so id "10" is listed before id "2".
    for (auto it = grades.cbegin(); it != grades.cend(); ++it)
        addRow(it.key(), it.value().toMap().value(QStringLiteral("name")).toString());
}

void ClientGradeDlg::addRow(const QString &id, const QString &name)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto *nameItem = new QTableWidgetItem(name);
    nameItem->setTextAlignment(Qt::AlignCenter);
    // Only the name cell carries the id, so lookups read column 0 whichever column was clicked.
    nameItem->setData(GradeIdRole, id);
    m_table->setItem(row, 0, nameItem);
    m_table->setItem(row, 1, actionItem(tr("修改")));
    m_table->setItem(row, 2, actionItem(tr("-删除")));
}

void ClientGradeDlg::doAddRow()
{
    const QString name = m_letGradeName->text();
    if (name.isEmpty()) {
        message(tr("提示"), tr("请输入等级名称"));
        return;
    }
    QString reply;
    {
        // If the guard tests false, nothing is sent. The braces end its scope before a message box
        // can open.
        SendGuard::Scope guard(m_btnAdd);
        if (!guard)
            return;
        reply = runOnClient(Fendal::VCommand(QStringLiteral("add_client_grade")).add(QStringLiteral("name"), name));
    }
    // The answer to an add is the new grade's id: "17" is accepted, while "0", "-1" or an error
    // text, which toInt turns into 0, counts as failure. The typed name then stays in the field.
    if (reply.toInt() <= 0) {
        message(tr("提示"), tr("添加失败：") + reply);
        return;
    }
    m_letGradeName->clear();
    QVariantMap grades = PublicFunc::getInstance()->allGrades();
    QVariantMap grade;
    grade.insert(QStringLiteral("id"), reply);
    grade.insert(QStringLiteral("name"), name);
    grades.insert(reply, grade);
    PublicFunc::getInstance()->setAllGrades(grades);
    addRow(reply, name);
    emit sReload();
}

void ClientGradeDlg::doClickedTable(int row, int column)
{
    // Column 2 deletes; a click on the name itself renames just as column 1 does.
    if (column == 2)
        deleteGrade(row);
    else
        renameGrade(row);
}

void ClientGradeDlg::deleteGrade(int row)
{
    QVariantMap grades = PublicFunc::getInstance()->allGrades();
    // The last grade cannot be deleted. The count comes from the shared map, not from the table's
    // rows.
    if (grades.size() <= 1) {
        message(tr("删除失败"), tr("等级不能为空"));
        return;
    }
    QTableWidgetItem *item = m_table->item(row, 0);
    if (!item)
        return;
    const QString id = item->data(GradeIdRole).toString();
    QString reply;
    {
        SendGuard::Scope guard(m_table);
        if (!guard)
            return;
        reply = runOnClient(Fendal::VCommand(QStringLiteral("del_client_grade")).add(QStringLiteral("id"), id));
    }
    if (reply != QLatin1String("yes")) {
        message(tr("提示"), tr("删除失败：") + reply);
        return;
    }
    // the shared list as it is now: it may have been reloaded meanwhile
    grades = PublicFunc::getInstance()->allGrades();
    grades.remove(id);
    PublicFunc::getInstance()->setAllGrades(grades);
    // The row is looked up again after the answer: if a reload moved the grade from row 2 to row
    // 4, row 4 is removed, and -1 means it is no longer listed.
    const int now = rowOfGrade(id);
    if (now >= 0)
        m_table->removeRow(now);
    emit sReload();
}

int ClientGradeDlg::rowOfGrade(const QString &id) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *item = m_table->item(row, 0);
        if (item && item->data(GradeIdRole).toString() == id)
            return row;
    }
    return -1;
}

void ClientGradeDlg::renameGrade(int row)
{
    // answers come in while the dialog is open and the list may be loaded
    // again: the grade is kept by its id, never by its cell
    const QTableWidgetItem *item = m_table->item(row, 0);
    if (!item)
        return;
    const QString name = item->text();
    const QString id = item->data(GradeIdRole).toString();
    // Created at the first rename and reused after that, so its position is set once: with this
    // dialog at x 200 and 400 wide, it goes to x 610.
    if (!m_renameDlg) {
        m_renameDlg = new RenameDlg(parentWidget());
        m_renameDlg->move(x() + width() + 10, y() + 100);
    }
    m_renameDlg->setTitle(tr("修改"));
    m_renameDlg->setLabelText(tr("请输入新的等级："));
    m_renameDlg->setText(name);
    if (m_renameDlg->exec() != QDialog::Accepted)
        return;
    const QString newName = m_renameDlg->text();
    // Nothing is sent for an unchanged name, or for a grade that left the table while the rename
    // dialog was open.
    if (newName == name || rowOfGrade(id) < 0)
        return;
    QString reply;
    {
        SendGuard::Scope guard(m_table);
        if (!guard)
            return;
        // The same command as for adding; here it also carries the id of the grade to change, and
        // success is "yes" instead of a new id.
        reply = runOnClient(Fendal::VCommand(QStringLiteral("add_client_grade"))
                                    .add(QStringLiteral("id"), id)
                                    .add(QStringLiteral("name"), newName));
    }
    if (reply != QLatin1String("yes")) {
        message(tr("提示"), tr("修改失败：") + reply);
        return;
    }
    const int now = rowOfGrade(id);
    if (now >= 0)
        m_table->item(now, 0)->setText(newName);
    QVariantMap grades = PublicFunc::getInstance()->allGrades();
    // A grade that has left the shared map meanwhile is not put back by its rename.
    if (grades.contains(id)) {
        QVariantMap grade = grades.value(id).toMap();
        grade.insert(QStringLiteral("name"), newName);
        grades.insert(id, grade);
        PublicFunc::getInstance()->setAllGrades(grades);
    }
    emit sReload();
}

void ClientGradeDlg::message(const QString &title, const QString &text)
{
    // exec blocks until the box is closed, so the dialog can live on the stack.
    WarnDlg dialog(window());
    dialog.setTitle(title);
    dialog.hideCancelButton();
    dialog.setText(text);
    dialog.exec();
}
