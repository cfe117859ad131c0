/*
 * Shows a frameless dialog with a name and a table of condition and value rows, and posts them as
 * a new variable or as a change to an existing one. setVariable switches to editing and fills the
 * form; setAddMode switches back but leaves the form as it is, so clear has to be called for an
 * empty one. doSave checks the name, turns the rows into the request body and sends it under the
 * command the mode picks. doSaveDone then either emits addConditionOk and closes, or shows the
 * server's text and leaves the input in place.
 */
#include "addvariablewidget.h"

#include "button.h"
#include "confirmdlg.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

Button *variableFormButton(const QString &name, const QString &text, int width, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
    button->setFixedSize(width, 29);
    return button;
}

// woodKeys keeps its default of false here, so these saves carry no cid, and script_id goes out
// only when a variable is added.
AddVariableWidget::Commands addVariableDoorWindowCommands()
{
    AddVariableWidget::Commands commands;
    commands.endpoint = QStringLiteral("order");
    commands.add = QStringLiteral("add_script_var");
    commands.edit = QStringLiteral("edit_script_var");
    return commands;
}

} // namespace

// The public way in always uses the door and window commands; a derived class passes its own
// through the protected constructor.
AddVariableWidget::AddVariableWidget(QWidget *parent)
    : AddVariableWidget(addVariableDoorWindowCommands(), parent)
{
}

AddVariableWidget::AddVariableWidget(const Commands &commands, QWidget *parent)
    : QDialog(parent)
    , m_commands(commands)
    , m_title(new TitleBar(this))
    , m_nameInput(new QLineEdit(this))
    , m_tableView(new QTableView(this))
    , m_model(new QStandardItemModel(0, 2, this))
{
    setObjectName(QStringLiteral("AddVariableWidget"));
    resize(464, 346);
    setAutoFillBackground(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("变量"));
    m_title->setDialogMode(1);

    auto *nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    // Only the left margin is replaced; the other three keep the values the layout already had.
    const QMargins nameMargins = nameRow->contentsMargins();
    nameRow->setContentsMargins(3, nameMargins.top(), nameMargins.right(), nameMargins.bottom());
    auto *label = new QLabel(QStringLiteral("变量名："), this);
    label->setObjectName(QStringLiteral("label"));
    m_nameInput->setObjectName(QStringLiteral("lineEdit_name"));
    nameRow->addWidget(label);
    nameRow->addWidget(m_nameInput);

    m_model->setHorizontalHeaderLabels({ QStringLiteral("条件"), QStringLiteral("值") });
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->verticalHeader()->hide();

    // the account the wood saves name, as it was when the dialog was made
    m_clientId = Fendal::VSetting().text(QStringLiteral("id"));

    m_btnAdd = variableFormButton(QStringLiteral("btnAdd"), QStringLiteral("添加行"), 50, this);
    m_btnDel = variableFormButton(QStringLiteral("btnDel"), QStringLiteral("删除行"), 50, this);
    m_btnSave = variableFormButton(QStringLiteral("btnSave"), QStringLiteral("保存"), 40, this);
    m_btnClose = variableFormButton(QStringLiteral("btnClose"), QStringLiteral("取消"), 40, this);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(20);
    const QMargins buttonMargins = buttons->contentsMargins();
    buttons->setContentsMargins(buttonMargins.left(), buttonMargins.top(), 10, buttonMargins.bottom());
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (Button *button : { m_btnAdd, m_btnDel, m_btnSave, m_btnClose })
        buttons->addWidget(button);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->addWidget(m_title);
    column->addLayout(nameRow);
    column->addWidget(m_tableView);
    column->addLayout(buttons);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    const QMargins gridMargins = grid->contentsMargins();
    grid->setContentsMargins(3, 0, 3, gridMargins.bottom());
    grid->addLayout(column, 0, 0);

    connect(m_btnSave, &Button::clicked, this, &AddVariableWidget::doSave);
    connect(m_btnAdd, &Button::clicked, this, &AddVariableWidget::addRow);
    connect(m_btnDel, &Button::clicked, this, &AddVariableWidget::delRow);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
}

// Changes the mode only. The old m_variableId stays behind, which does no harm because doSave
// sends it in edit mode alone.
void AddVariableWidget::setAddMode()
{
    m_edit = false;
}

// Rows are removed one by one because QStandardItemModel::clear() would take the header labels
// with them. Going from the last row up keeps the remaining row numbers valid. The mode and the
// variable id are not touched.
void AddVariableWidget::clear()
{
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
        m_model->removeRow(row);
    m_nameInput->clear();
}

// The form is cleared before filling, so rows of a variable shown earlier cannot mix with the new
// ones.
void AddVariableWidget::setVariable(const ScriptVariable &variable)
{
    m_edit = true;
    m_variableId = variable.id;
    clear();
    m_nameInput->setText(variable.name);
    for (const ScriptVariableItem &item : variable.items)
        appendCondition(item.condition, item.formula);
}

// The model takes ownership of both items. Column 0 is the condition and column 1 the formula, the
// order conditions() reads them back in.
void AddVariableWidget::appendCondition(const QString &condition, const QString &formula)
{
    m_model->appendRow({ new QStandardItem(condition), new QStandardItem(formula) });
}

// The table's order is what gives a row its priority: the first row gets "0", the second "1",
// written as strings. Blank rows are included too, and a cell without an item counts as empty
// text.
QVariantList AddVariableWidget::conditions() const
{
    QVariantList rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *condition = m_model->item(row, 0);
        const QStandardItem *formula = m_model->item(row, 1);
        rows << QVariantMap { { QStringLiteral("condition"), condition ? condition->text() : QString() },
                              { QStringLiteral("formula"), formula ? formula->text() : QString() },
                              { QStringLiteral("priority"), QString::number(row) } };
    }
    return rows;
}

void AddVariableWidget::addRow()
{
    m_model->appendRow({ new QStandardItem, new QStandardItem });
}

// Without a current cell the index is invalid and its row is -1, so nothing is removed.
void AddVariableWidget::delRow()
{
    const int row = m_tableView->currentIndex().row();
    if (row >= 0)
        m_model->removeRow(row);
}

// The button's state is looked at twice: here, so that a second click during a send does nothing
// at all, and again by begin() once the input has passed.
void AddVariableWidget::doSave()
{
    if (SendGuard::isSending(m_btnSave))
        return;
    // a cell still being typed in commits its text when the focus leaves it
    m_tableView->setFocus();
    // A name of nothing but spaces is trimmed to empty and refused. The refusal comes before
    // SendGuard::begin, so the button needs no release on this path.
    const QString name = m_nameInput->text().trimmed();
    if (name.isEmpty()) {
        ConfirmDlg dialog(parentWidget());
        dialog.setTitle(QStringLiteral("提示："));
        dialog.setText(QStringLiteral("请填写变量名称！"));
        dialog.exec();
        return;
    }
    bool ok = false;
    // The rows are read only after the focus change above, otherwise the text of a cell still open
    // would be missing.
    QByteArray body = Fendal::VCommand::formData(serialize(conditions(), ok));
    Fendal::VCommand command(m_edit ? m_commands.edit : m_commands.add);
    if (m_edit)
        command.add(QStringLiteral("id"), m_variableId);
    // An edit names the variable by id and an add names the script it belongs to. With woodKeys
    // set, script_id goes along in both cases, followed by cid below.
    if (!m_edit || m_commands.woodKeys)
        command.add(QStringLiteral("script_id"), m_scriptId);
    command.add(QStringLiteral("name"), name);
    if (m_commands.woodKeys)
        command.add(QStringLiteral("cid"), m_clientId);
    if (!SendGuard::begin(m_btnSave))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(m_commands.endpoint)->postData(command, body);
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VReply::onFinished(reply, this, &AddVariableWidget::doSaveDone);
    }
    // without a reply (no session) nothing went out: the button comes back now
    SendGuard::endWith(m_btnSave, reply);
}

// Success is the exact text "yes"; anything else is taken as the error message and shown. On
// success the signal goes out before the dialog closes.
void AddVariableWidget::doSaveDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text == QLatin1String("yes")) {
        emit addConditionOk();
        close();
        return;
    }
    ConfirmDlg dialog(window());
    dialog.setText(QStringLiteral("保存出错:") + text);
    dialog.exec();
}

void AddVariableWidget::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The check for zero columns protects the division below. With a table 457 wide and 2 columns
    // each gets 228, and the odd pixel stays unused.
    const int columns = m_model->columnCount();
    if (columns <= 0)
        return;
    const int width = m_tableView->width() / columns;
    for (int column = 0; column < columns; ++column)
        m_tableView->setColumnWidth(column, width);
}
