/*
 * Lists the pricing variables of one script in a table and lets the user add, edit, delete,
 * reorder and share them. loadData empties the table and asks the server; fillVariables then fills
 * the table and m_variables side by side, row for row. Moving a row swaps cells first and then
 * puts m_variables in the same order, because doSaveSort writes from m_variables and not from the
 * table. Adding and editing share one dialog, made on first use, and its success signal reloads
 * the list. The Commands value given at construction decides the endpoint, the command names and
 * whether the share button shows.
 */
#include "variablewidget.h"

#include "addvariablewidget.h"
#include "button.h"
#include "confirmdlg.h"
#include "plaintext.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QNetworkReply>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QTableWidgetItem *variableCell(const QString &text = QString(), bool centred = true)
{
    auto *item = new QTableWidgetItem(text);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setPointSize(10);
    item->setFont(font);
    return item;
}

void variableNotice(const QString &title, const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

QString variableItemText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// The id of the variable a row shows: names need not be unique.
const int VariableIdRole = Qt::UserRole + 1;

QString variableIdAt(const QTableWidget *table, int row)
{
    const QTableWidgetItem *item = table->item(row, 0);
    return item ? item->data(VariableIdRole).toString() : QString();
}

VariableWidget::Commands variableDoorWindowCommands()
{
    VariableWidget::Commands commands;
    commands.endpoint = QStringLiteral("order");
    commands.load = QStringLiteral("load_script_var");
    commands.remove = QStringLiteral("del_script_var");
    commands.sort = QStringLiteral("update_var_sort");
    return commands;
}

} // namespace

VariableWidget::VariableWidget(QWidget *parent)
    : VariableWidget(variableDoorWindowCommands(), parent)
{
}

VariableWidget::VariableWidget(const Commands &commands, QWidget *parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_table(new QTableWidget(0, 4, this))
{
    setObjectName(QStringLiteral("VariableWidget"));
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels(
        { QStringLiteral("变量名"), QStringLiteral("测试值"), QStringLiteral("编辑"), QStringLiteral("删除") });
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Each entry pairs an object name and a caption with a member to call. The last member is a
    // signal, so pressing that button just emits sShareClicked for the owner to handle.
    const struct {
        const char *name;
        const char *text;
        void (VariableWidget::*slot)();
    } actions[] = { { "btnAdd", "添加", &VariableWidget::addCondition },
                    { "btnUp", "上移", &VariableWidget::doUp },
                    { "btnDown", "下移", &VariableWidget::doDown },
                    { "btnSaveSort", "保存排序", &VariableWidget::doSaveSort },
                    { "btnShare", "共享", &VariableWidget::sShareClicked } };
    for (const auto &action : actions) {
        auto *button = new Button(this);
        button->setObjectName(QString::fromLatin1(action.name));
        button->setText(QString::fromUtf8(action.text));
        button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
        button->setFixedSize(60, 29);
        connect(button, &Button::clicked, this, action.slot);
        buttons->addWidget(button);
        if (action.slot == &VariableWidget::sShareClicked && !m_commands.shareButton)
            button->hide();
        if (qstrcmp(action.name, "btnSaveSort") == 0)
            m_btnSaveSort = button;
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_table);
    column->addLayout(buttons);

    connect(m_table, &QTableWidget::cellClicked, this, &VariableWidget::doClicked);
}

VariableWidget::~VariableWidget()
{
    // without an editor window above us the dialog has no parent to take it
    if (m_addDialog && !m_addDialog->parent())
        m_addDialog->deleteLater();
}

AddVariableWidget *VariableWidget::addDialog() const
{
    return m_addDialog;
}

// Gives one line per condition with its value, used as the name cell's tooltip; a variable without
// items gives an empty string.
QString VariableWidget::conditionSummary(const ScriptVariable &variable)
{
    QString summary;
    for (const ScriptVariableItem &item : variable.items)
        summary += QStringLiteral("条件:") + item.condition + QStringLiteral("       值:") + item.formula
                + QLatin1Char('\n');
    return summary;
}

void VariableWidget::loadData(const QString &scriptId)
{
    // The rows go before the request is sent, so the old script's variables aren't shown while
    // waiting; if no request could be made the table stays empty.
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    // Stored before the request, so reLoadData and the add dialog use the new script even if this
    // load fails.
    m_scriptId = scriptId;
    Fendal::VCommand command(m_commands.load);
    command.add(QStringLiteral("script_id"), scriptId);
    if (m_commands.withAccount)
        command.add(QStringLiteral("cid"), Fendal::VSetting().text(QStringLiteral("id")));
    // Each load takes a new serial. With two loads under way, say for scripts A and then B, A's
    // late answer fails the check in loadDataDone; without it both answers would append their rows
    // to the table.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(m_commands.endpoint)->getData(command);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void VariableWidget::reLoadData()
{
    loadData(m_scriptId);
}

void VariableWidget::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_loads.isLatest(serial))
        return;
    fillVariables(QString::fromUtf8(reply->readAll()));
}

void VariableWidget::fillVariables(const QString &text)
{
    bool ok = false;
    const QVariant data = parse(text, ok);
    if (!ok)
        return;
    // Only m_variables is cleared here; the rows are appended to the table, so it has to be empty
    // already, as loadData leaves it. Row i and entry i of m_variables then belong to the same
    // variable.
    m_variables.clear();
    const QVariantList list = data.toList();
    for (const QVariant &element : list) {
        const QVariantMap map = element.toMap();
        ScriptVariable variable;
        variable.id = map.value(QStringLiteral("id")).toString();
        variable.name = map.value(QStringLiteral("name")).toString();
        const QVariantList items = map.value(QStringLiteral("items")).toList();
        for (const QVariant &item : items) {
            const QVariantMap row = item.toMap();
            variable.items << ScriptVariableItem { row.value(QStringLiteral("condition")).toString(),
                                                   row.value(QStringLiteral("formula")).toString() };
        }
        appendVariableRow(variable);
        m_variables << variable;
    }
}

void VariableWidget::appendVariableRow(const ScriptVariable &variable)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    QTableWidgetItem *nameItem = variableCell(variable.name);
    nameItem->setToolTip(PlainText::toolTip(conditionSummary(variable)));
    nameItem->setData(VariableIdRole, variable.id);
    m_table->setItem(row, 0, nameItem);
    QTableWidgetItem *value = variableCell();
    value->setForeground(QColor(QStringLiteral("red")));
    m_table->setItem(row, 1, value);
    QTableWidgetItem *edit = variableCell();
    edit->setIcon(QIcon(QStringLiteral(":/images/edit_v.png")));
    edit->setToolTip(QStringLiteral("编辑"));
    m_table->setItem(row, 2, edit);
    auto *remove = new QTableWidgetItem;
    remove->setIcon(QIcon(QStringLiteral(":/images/del_v.png")));
    remove->setToolTip(QStringLiteral("删除"));
    m_table->setItem(row, 3, remove);
}

void VariableWidget::setTestValues(const QVariantMap &values)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // Values are matched by variable name, and each row is written: a name absent from the map
        // gives empty text, which wipes the result of an earlier run. With only W = 12 in the map,
        // row W shows 12 and row H turns blank.
        const QString text = values.value(variableItemText(m_table, row, 0)).toString();
        if (QTableWidgetItem *value = m_table->item(row, 1))
            value->setText(text);
        else
            m_table->setItem(row, 1, variableCell(text));
    }
}

void VariableWidget::ensureAddDialog()
{
    if (m_addDialog)
        return;
    // the editor window that holds the list, some levels up where it has them
    QWidget *owner = parentWidget();
    // With editorLevels at 3 the climb goes from the direct parent two steps up, and it stops
    // earlier at a widget with no parent. Without a parent at all the owner stays null, the case
    // the destructor cleans up after.
    for (int level = 1; owner && level < m_commands.editorLevels && owner->parentWidget(); ++level)
        owner = owner->parentWidget();
    m_addDialog = createAddDialog(owner);
    connect(m_addDialog.data(), &AddVariableWidget::addConditionOk, this, &VariableWidget::reLoadData);
}

AddVariableWidget *VariableWidget::createAddDialog(QWidget *owner)
{
    return new AddVariableWidget(owner);
}

void VariableWidget::addCondition()
{
    ensureAddDialog();
    // The dialog may still hold the last edited variable, so mode, script and fields are all set
    // again before it is shown.
    m_addDialog->setAddMode();
    m_addDialog->setScriptId(m_scriptId);
    m_addDialog->clear();
    m_addDialog->show();
}

ScriptVariable VariableWidget::variableNamed(const QString &name) const
{
    for (const ScriptVariable &variable : m_variables) {
        if (variable.name == name)
            return variable;
    }
    return ScriptVariable();
}

void VariableWidget::doClicked(int row, int column)
{
    if (column == 2)
        editVariable(row);
    else if (column == 3)
        deleteVariable(row);
}

void VariableWidget::editVariable(int row)
{
    ensureAddDialog();
    m_addDialog->setScriptId(m_scriptId);
    m_addDialog->setVariable(variableNamed(variableItemText(m_table, row, 0)));
    m_addDialog->show();
}

void VariableWidget::deleteVariable(int row)
{
    // The id is read before the question opens: by the time it is answered the row number may
    // stand for another variable.
    const QString id = variableIdAt(m_table, row);
    if (id.isEmpty())
        return;
    {
        ConfirmDlg confirm(window());
        confirm.setText(QStringLiteral("是否删除!"));
        if (confirm.exec() != 1)
            return;
    }
    // the question let answers in: a reload may have taken the variable away
    const bool listed = std::any_of(m_variables.cbegin(), m_variables.cend(),
                                    [&id](const ScriptVariable &variable) { return variable.id == id; });
    if (!listed)
        return;
    Fendal::VCommand command(m_commands.remove);
    command.add(QStringLiteral("id"), id);
    const QString answer = Fendal::VNetwork::getInstance(m_commands.endpoint)->runCmd(command);
    if (answer == QLatin1String("yes"))
        loadData(m_scriptId);
    else
        variableNotice(QString(), QStringLiteral("删除出错：") + answer);
}

void VariableWidget::swapRows(int from, int to)
{
    // Only the name and test value differ from row to row; the edit and delete cells look the same
    // everywhere and can stay.
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem *a = m_table->item(from, column);
        QTableWidgetItem *b = m_table->item(to, column);
        if (!a || !b)
            continue;
        const QString text = a->text();
        a->setText(b->text());
        b->setText(text);
        // The tooltip and id belong to the variable, so they move with its name; left behind, a
        // later delete would hit the wrong variable.
        if (column == 0) {
            const QString tip = a->toolTip();
            a->setToolTip(b->toolTip());
            b->setToolTip(tip);
            const QVariant id = a->data(VariableIdRole);
            a->setData(VariableIdRole, b->data(VariableIdRole));
            b->setData(VariableIdRole, id);
        }
    }
    // The selection follows the moved row, so pressing the button again keeps moving the same
    // variable.
    m_table->selectRow(to);
    reorderVariables();
}

void VariableWidget::doUp()
{
    const int row = m_table->currentRow();
    if (row < 0) {
        variableNotice(QStringLiteral("提示："), QStringLiteral("请选择行！"));
        return;
    }
    if (row == 0) {
        variableNotice(QStringLiteral("提示："), QStringLiteral("已经移到顶部！"));
        return;
    }
    swapRows(row, row - 1);
}

void VariableWidget::doDown()
{
    const int row = m_table->currentRow();
    // Tested before the bottom check: in an empty table both the current row and rowCount() - 1
    // are -1, and the user would be told the row is already at the bottom.
    if (row < 0) {
        variableNotice(QStringLiteral("提示："), QStringLiteral("请选择行！"));
        return;
    }
    if (row == m_table->rowCount() - 1) {
        variableNotice(QStringLiteral("提示："), QStringLiteral("已经移到底部！"));
        return;
    }
    swapRows(row, row + 1);
}

// Rebuilds m_variables by inserting each entry at its table row. After moving C up in A, B, C the
// rows read A, C, B: A goes in at 0, B wants 2 but is capped to 1, and C goes in at 1 and pushes B
// to 2.
void VariableWidget::reorderVariables()
{
    QHash<QString, int> rowOf;
    for (int row = 0; row < m_table->rowCount(); ++row)
        rowOf.insert(variableItemText(m_table, row, 0), row);
    QList<ScriptVariable> ordered;
    for (const ScriptVariable &variable : qAsConst(m_variables)) {
        // A name the table doesn't hold falls back to the end of the new list; the cap below keeps
        // the insert index valid while that list is still short.
        const int at = rowOf.value(variable.name, ordered.size());
        ordered.insert(qMin(at, ordered.size()), variable);
    }
    m_variables = ordered;
}

void VariableWidget::doSaveSort()
{
    QVariantList order;
    // Priority is the position in the list, counted from 0 and sent as text, so the whole order is
    // written even if just two rows were swapped.
    for (int i = 0; i < m_variables.size(); ++i)
        order << QVariantMap { { QStringLiteral("id"), m_variables.at(i).id },
                               { QStringLiteral("priority"), QString::number(i) } };
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(order, ok));
    if (!SendGuard::begin(m_btnSaveSort))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(m_commands.endpoint)
                               ->postData(Fendal::VCommand(m_commands.sort), body);
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VReply::onFinished(reply, this, &VariableWidget::saveDone);
    }
    SendGuard::endWith(m_btnSaveSort, reply);
}

void VariableWidget::saveDone(QNetworkReply *reply)
{
    // The list isn't reloaded after a save, as the table already shows the order that was sent.
    const QString text = QString::fromUtf8(reply->readAll());
    variableNotice(QStringLiteral("提示："),
           text == QLatin1String("yes") ? QStringLiteral("保存成功！") : QStringLiteral("保存出错:") + text);
}
