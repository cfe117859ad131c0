/*
 * Edits the order format of one script together with its finished sizes, variables and price
 * lines, and can run all of them as a test. setFormatId passes the id on to the parts that need
 * it, and fillFormat loads the rows and size formulas from JSON. Saving merges the visible cell
 * text into the record held under Qt::UserRole of the value cell; the sizes are saved by a command
 * of their own. testAddOrder swaps the edit area for the test form, doRunTest evaluates the
 * current inputs and spreads the results over the widgets, and doEditForm goes back.
 */
#include "ordernewformat.h"

#include "backonescape.h"
#include "button.h"
#include "confirmdlg.h"
#include "moneywidget.h"
#include "orderdetail.h"
#include "orderformatmodel.h"
#include "orderformattable.h"
#include "ordertestform.h"
#include "renamedlg.h"
#include "script.h"
#include "sendguard.h"
#include "sharewidget.h"
#include "variablewidget.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Makes the button and adds it to the given layout in one go, so the order of the calls is the
// order on screen.
Button *formatButton(const QString &name, const QString &text, QWidget *parent, QBoxLayout *layout)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
    // Captions longer than two characters get the wide size: the two of 添加 fit in 40, the four of
    // 存为模板 need 64.
    button->setFixedSize(text.size() > 2 ? 64 : 40, 29);
    layout->addWidget(button);
    return button;
}

// Starts from the record on the value cell, so keys that have no column of their own survive a
// save. The value item must exist, and callers skip rows without one first. The priority is the
// row counted from 1, so row 0 gives "1".
QVariantMap formatRowMap(const QTableWidget *table, int row)
{
    QVariantMap map = table->item(row, 1)->data(Qt::UserRole).toMap();
    map.insert(QStringLiteral("priority"), QString::number(row + 1));
    return map;
}

// Names the endpoint and the save command; the remaining fields keep the defaults of Flavour.
OrderNewFormat::Flavour formatDoorWindowFlavour()
{
    OrderNewFormat::Flavour flavour;
    flavour.endpoint = QStringLiteral("order");
    flavour.saveCommand = QStringLiteral("update_order_format");
    return flavour;
}

} // namespace

// The two widgets are created without a parent and handed to the other constructor, which takes
// them in as children.
OrderNewFormat::OrderNewFormat(QWidget *parent)
    : OrderNewFormat(formatDoorWindowFlavour(), new VariableWidget, new MoneyWidget, parent)
{
}

// Takes over `variables` and `money`: setParent makes them children of this window, which then
// deletes them. Both must be valid, as they are used straight away.
OrderNewFormat::OrderNewFormat(const Flavour &flavour, VariableWidget *variables, MoneyWidget *money,
                               QWidget *parent)
    : QWidget(parent)
    , m_flavour(flavour)
    , m_clientId(Fendal::VSetting().text(QStringLiteral("id")))
    , m_table(new OrderFormatTable(this))
    , m_editArea(new QWidget(this))
    , m_testArea(new QWidget(this))
    , m_testForm(new OrderTestForm(m_testArea))
    , m_variables(variables)
    , m_money(money)
{
    m_variables->setParent(this);
    m_money->setParent(this);
    setObjectName(QStringLiteral("OrderNewFormat"));
    setWindowTitle(QStringLiteral("下单格式"));
    resize(1100, 700);
    setAutoFillBackground(true);

    // editing: the format rows and what acts on them
    m_editArea->setObjectName(QStringLiteral("editWidget"));
    m_table->setObjectName(QStringLiteral("tableWidget"));
    auto *rowButtons = new QHBoxLayout;
    connect(formatButton(QStringLiteral("btnAdd"), QStringLiteral("添加"), m_editArea, rowButtons), &Button::clicked,
            this, &OrderNewFormat::doAdd);
    connect(formatButton(QStringLiteral("btnInsert"), QStringLiteral("插入"), m_editArea, rowButtons),
            &Button::clicked, this, &OrderNewFormat::doInsert);
    connect(formatButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), m_editArea, rowButtons),
            &Button::clicked, this, &OrderNewFormat::doDelete);
    connect(formatButton(QStringLiteral("btnUp"), QStringLiteral("上移"), m_editArea, rowButtons), &Button::clicked,
            this, &OrderNewFormat::doUp);
    connect(formatButton(QStringLiteral("btnDown"), QStringLiteral("下移"), m_editArea, rowButtons),
            &Button::clicked, this, &OrderNewFormat::doDown);
    rowButtons->addStretch();
    auto *formatButtons = new QHBoxLayout;
    m_formatButtons = formatButtons;
    formatButtons->addStretch();
    // Kept as a member because doConfirm ties its SendGuard to this button.
    m_saveButton = formatButton(QStringLiteral("btnConfirm"), QStringLiteral("保存"), m_editArea, formatButtons);
    connect(m_saveButton, &Button::clicked, this, &OrderNewFormat::doConfirm);
    // A flavour without templates gets neither the button to save one nor the button to load one.
    if (m_flavour.doorAndTemplates) {
        m_saveModelButton = formatButton(QStringLiteral("btnSaveModel"), QStringLiteral("存为模板"), m_editArea,
                                         formatButtons);
        connect(m_saveModelButton, &Button::clicked, this, &OrderNewFormat::saveAsModel);
        connect(formatButton(QStringLiteral("btnLoadModel"), QStringLiteral("载入模板"), m_editArea, formatButtons),
                &Button::clicked, this, &OrderNewFormat::loadModel);
    }
    connect(formatButton(QStringLiteral("btnShareForm"), QStringLiteral("共享"), m_editArea, formatButtons),
            &Button::clicked, this, &OrderNewFormat::doShareForm);
    connect(formatButton(QStringLiteral("btnTest"), QStringLiteral("测试"), m_editArea, formatButtons),
            &Button::clicked, this, &OrderNewFormat::testAddOrder);
    auto *editColumn = new QVBoxLayout(m_editArea);
    editColumn->setContentsMargins(0, 0, 0, 0);
    editColumn->addWidget(m_table);
    editColumn->addLayout(rowButtons);
    editColumn->addLayout(formatButtons);

    // testing: one input per row, run and back
    m_testArea->setObjectName(QStringLiteral("testWidget"));
    m_testForm->setObjectName(QStringLiteral("testForm"));
    auto *scroll = new QScrollArea(m_testArea);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the form here, replacing m_testArea as its parent.
    scroll->setWidget(m_testForm);
    auto *testButtons = new QHBoxLayout;
    testButtons->addStretch();
    connect(formatButton(QStringLiteral("btnRun"), QStringLiteral("运行"), m_testArea, testButtons), &Button::clicked,
            this, &OrderNewFormat::doRunTest);
    connect(formatButton(QStringLiteral("btnReturn"), QStringLiteral("返回"), m_testArea, testButtons),
            &Button::clicked, this, &OrderNewFormat::doEditForm);
    auto *testColumn = new QVBoxLayout(m_testArea);
    testColumn->setContentsMargins(0, 0, 0, 0);
    testColumn->addWidget(scroll);
    testColumn->addLayout(testButtons);
    m_testArea->hide();
    connect(m_testForm, &OrderTestForm::sRun, this, &OrderNewFormat::doRunTest);
    connect(m_testForm, &OrderTestForm::sReturn, this, &OrderNewFormat::doEditForm);
    // Leads through doEditForm just as btnReturn and sReturn do, so this way back also clears the
    // size results and ends the test mode of the price lines.
    BackOnEscape::install(m_testArea, [this] { doEditForm(); });

    // the finished-size names and what a test run made of them
    auto *door = new QGridLayout;
    m_heightName = nameInput(QStringLiteral("lineEdit_height_name"));
    m_heightValue = nameInput(QStringLiteral("lineEdit_height_value"));
    m_widthName = nameInput(QStringLiteral("lineEdit_width_name"));
    m_widthValue = nameInput(QStringLiteral("lineEdit_width_value"));
    m_countName = nameInput(QStringLiteral("lineEdit_count_name"));
    m_countValue = nameInput(QStringLiteral("lineEdit_count_value"));
    m_heightResult = new QLabel(this);
    m_heightResult->setObjectName(QStringLiteral("label_height_result"));
    m_widthResult = new QLabel(this);
    m_widthResult->setObjectName(QStringLiteral("label_width_result"));
    m_countResult = new QLabel(this);
    m_countResult->setObjectName(QStringLiteral("label_count_result"));
    // One entry per grid row, in display order; the loop bound below has to match their number.
    // The captions are plain char strings and are decoded as UTF-8.
    const struct {
        const char *caption;
        QLineEdit *name;
        QLineEdit *value;
        QLabel *result;
    } sizes[] = { { "高：", m_heightName, m_heightValue, m_heightResult },
                  { "宽：", m_widthName, m_widthValue, m_widthResult },
                  { "数量：", m_countName, m_countValue, m_countResult } };
    for (int i = 0; i < 3; ++i) {
        door->addWidget(new QLabel(QString::fromUtf8(sizes[i].caption), this), i, 0);
        door->addWidget(sizes[i].name, i, 1);
        door->addWidget(new QLabel(QStringLiteral("="), this), i, 2);
        door->addWidget(sizes[i].value, i, 3);
        // The label's own palette is copied and only its text colour changed, which sets the
        // results of a test run apart from the inputs.
        QPalette look = sizes[i].result->palette();
        look.setColor(QPalette::WindowText, Qt::red);
        sizes[i].result->setPalette(look);
        door->addWidget(sizes[i].result, i, 4);
    }
    auto *doorButtons = new QHBoxLayout;
    doorButtons->addStretch();
    connect(formatButton(QStringLiteral("btnSaveDoor"), QStringLiteral("保存"), this, doorButtons), &Button::clicked,
            this, &OrderNewFormat::doSaveDoor);
    connect(formatButton(QStringLiteral("btnShareDoor"), QStringLiteral("共享"), this, doorButtons),
            &Button::clicked, this, &OrderNewFormat::doShareDoor);
    connect(m_variables, &VariableWidget::sShareClicked, this, &OrderNewFormat::doShareVariable);
    connect(m_money, &MoneyWidget::sShareClicked, this, &OrderNewFormat::doShareMoney);

    auto *left = new QVBoxLayout;
    left->addWidget(m_editArea);
    left->addWidget(m_testArea);
    // a flavour without finished sizes keeps the inputs, empty and out of sight
    auto *doorArea = new QWidget(this);
    doorArea->setObjectName(QStringLiteral("doorWidget"));
    auto *doorColumn = new QVBoxLayout(doorArea);
    doorColumn->setContentsMargins(0, 0, 0, 0);
    doorColumn->addWidget(new QLabel(QStringLiteral("成品尺寸"), doorArea));
    // Adding the layouts moves their widgets under doorArea, although they were created as
    // children of this window. That is why hiding doorArea takes all the inputs and buttons with
    // it.
    doorColumn->addLayout(door);
    doorColumn->addLayout(doorButtons);
    if (!m_flavour.doorAndTemplates)
        doorArea->hide();
    auto *right = new QVBoxLayout;
    right->addWidget(doorArea);
    right->addWidget(new QLabel(QStringLiteral("变量"), this));
    // Variables and price lines have the same stretch and share the height left over by the size
    // block.
    right->addWidget(m_variables, 1);
    right->addWidget(new QLabel(QStringLiteral("报价"), this));
    right->addWidget(m_money, 1);
    auto *columns = new QHBoxLayout(this);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    connect(m_table, &QTableWidget::itemClicked, this, &OrderNewFormat::itemClick);
}

// The template window is a child of this editor's parent and the share dialog of its grandparent,
// so neither is deleted as a child of this window. The option editor is one and needs nothing
// here.
OrderNewFormat::~OrderNewFormat()
{
    // dialogs made without a window above the editor have nobody else to go with
    if (m_templates && !m_templates->parent())
        m_templates->deleteLater();
    if (m_share && !m_share->parent())
        m_share->deleteLater();
}

QLineEdit *OrderNewFormat::nameInput(const QString &objectName)
{
    auto *input = new QLineEdit(this);
    input->setObjectName(objectName);
    return input;
}

// The id is held in three places: here for saving and sharing, in the price lines and in the test
// form. Changing m_formatId alone would leave the other two on the former script.
void OrderNewFormat::setFormatId(const QString &formatId)
{
    m_formatId = formatId;
    m_money->setScriptId(formatId);
    m_testForm->setScriptId(formatId);
}

void OrderNewFormat::warn(const QString &text)
{
    QMessageBox::warning(this, QStringLiteral("提示"), text, QMessageBox::Ok);
}

// Blocks until the dialog is closed. The parent may be null, and an empty title leaves the dialog
// with the one it has.
void OrderNewFormat::tell(QWidget *parent, const QString &title, const QString &text)
{
    ConfirmDlg dialog(parent);
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

void OrderNewFormat::doAdd()
{
    OrderFormatTable::insertBlankRow(m_table, m_table->rowCount());
}

void OrderNewFormat::doInsert()
{
    const int row = m_table->currentRow();
    // With no current row the blank row is appended; otherwise it goes above the current one and
    // pushes that down.
    OrderFormatTable::insertBlankRow(m_table, row < 0 ? m_table->rowCount() : row);
}

void OrderNewFormat::doDelete()
{
    const int row = m_table->currentRow();
    if (row < 0) {
        warn(QStringLiteral("请选择删除行！"));
        return;
    }
    m_table->removeRow(row);
}

void OrderNewFormat::swapRows(int from, int to)
{
    // the record the option editor is open for moves with its row
    if (m_optionCell.isValid() && (m_optionCell.row() == from || m_optionCell.row() == to))
        m_optionCell = m_table->model()->index(m_optionCell.row() == from ? to : from, m_optionCell.column());

    // The items stay where they are and only their contents change places, so missing cells are
    // filled first to have something on both sides. The record is exchanged along with the text of
    // column 1; without that, the options would stay behind when a row moves.
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem *a = m_table->item(from, column);
        QTableWidgetItem *b = m_table->item(to, column);
        if (!a)
            m_table->setItem(from, column, a = OrderFormatTable::centredItem());
        if (!b)
            m_table->setItem(to, column, b = OrderFormatTable::centredItem());
        const QString text = a->text();
        a->setText(b->text());
        b->setText(text);
        if (column == 1) {
            const QVariant map = a->data(Qt::UserRole);
            a->setData(Qt::UserRole, b->data(Qt::UserRole));
            b->setData(Qt::UserRole, map);
        }
    }
    // Makes the moved row current, so repeated clicks on up or down keep moving the same one.
    m_table->selectRow(to);
}

void OrderNewFormat::doUp()
{
    OrderFormatTable::moveCurrentRow(
            m_table, -1, [this](const QString &text) { warn(text); }, [this](int from, int to) { swapRows(from, to); });
}

void OrderNewFormat::doDown()
{
    OrderFormatTable::moveCurrentRow(
            m_table, 1, [this](const QString &text) { warn(text); }, [this](int from, int to) { swapRows(from, to); });
}

// Opens the option editor for a click in the value column; a blank row simply hands it an empty
// map. The editor is created and connected once and then reused, so an update arrives once however
// many cells were opened before.
void OrderNewFormat::itemClick(QTableWidgetItem *item)
{
    if (!item || item->column() != 1)
        return;
    if (!m_optionEditor) {
        m_optionEditor = new OrderDetail(this);
        connect(m_optionEditor.data(), &OrderDetail::sMapUpdate, this, &OrderNewFormat::updateMap);
    }
    // Remembered before the editor shows, because updateMap has no other way to tell which cell
    // the result belongs to.
    m_optionCell = m_table->model()->index(item->row(), item->column());
    m_optionEditor->setData(item->data(Qt::UserRole).toMap());
    // Centres the editor on this window: a width of 1100 and an editor 300 wide give x = 400.
    m_optionEditor->move((width() - m_optionEditor->width()) / 2, (height() - m_optionEditor->height()) / 2);
    m_optionEditor->show();
    m_optionEditor->raise();
    const QTableWidgetItem *label = m_table->item(item->row(), 0);
    m_optionEditor->setTitle(QStringLiteral("_") + (label ? label->text() : QString()));
}

// Replaces the whole record of the remembered cell but not its text. On save, doConfirm writes
// label and automatic value from the cells over whatever the record holds for them.
void OrderNewFormat::updateMap(const QVariantMap &map)
{
    if (!m_optionCell.isValid())
        return;
    if (QTableWidgetItem *item = m_table->item(m_optionCell.row(), m_optionCell.column()))
        item->setData(Qt::UserRole, map);
}

void OrderNewFormat::doConfirm()
{
    // Taking the focus away from a cell still being typed in closes its editor and commits the
    // text; otherwise the loop below would read the old value.
    m_table->setFocus();
    QVariantList rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (!m_table->item(row, 1))
            continue;
        QVariantMap map = formatRowMap(m_table, row);
        const QTableWidgetItem *label = m_table->item(row, 0);
        // One blank name stops the entire save before anything is sent. Trimming serves the test
        // alone; the label is stored as typed.
        if (!label || label->text().trimmed().isEmpty()) {
            tell(this, QStringLiteral("提示"), QStringLiteral("下单格式的名称不能为空！"));
            return;
        }
        // The visible text wins over label and auto_value in the record, which may date from the
        // last load.
        map.insert(QStringLiteral("label"), label->text());
        map.insert(QStringLiteral("auto_value"), m_table->item(row, 1)->text());
        rows << map;
    }
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(rows, ok));
    Fendal::VCommand command(m_flavour.saveCommand);
    command.add(QStringLiteral("pid"), m_formatId);
    // The account id goes along only for flavours that ask for it.
    if (m_flavour.withAccount)
        command.add(QStringLiteral("cid"), m_clientId);
    // Begun after the names are checked, so the early return above cannot leave the button's guard
    // begun.
    if (!SendGuard::begin(m_saveButton))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(m_flavour.endpoint)->postData(command, body);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &OrderNewFormat::saveDone);
    SendGuard::endWith(m_saveButton, reply);
}

// On anything but "yes", the server's own text is shown after the failure message.
void OrderNewFormat::saveDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    tell(this, QStringLiteral("提示"),
         text == QLatin1String("yes") ? QStringLiteral("保存成功！") : QStringLiteral("保存失败！") + text);
}

void OrderNewFormat::saveAsModel()
{
    // Asked before the name dialog, so nobody types a name while the previous template is still
    // being sent. The dialog runs its own event loop, so begin decides once more right before
    // sending.
    if (SendGuard::isSending(m_saveModelButton))
        return;
    QString name;
    {
        // The block destroys the dialog before the rows are collected and sent.
        RenameDlg dialog(window());
        dialog.setLabelText(QStringLiteral("请输入模板名称:"));
        if (dialog.exec() != 1)
            return;
        name = dialog.text();
    }
    QVariantList rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (!m_table->item(row, 1))
            continue;
        QVariantMap map = formatRowMap(m_table, row);
        const QTableWidgetItem *label = m_table->item(row, 0);
        map.insert(QStringLiteral("label"), label ? label->text() : QString());
        rows << map;
    }
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(rows, ok));
    Fendal::VCommand command(QStringLiteral("save_order_format_model"));
    command.add(QStringLiteral("name"), name);
    if (!SendGuard::begin(m_saveModelButton))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(m_flavour.endpoint)->postData(command, body);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &OrderNewFormat::saveModelDone);
    SendGuard::endWith(m_saveModelButton, reply);
}

void OrderNewFormat::saveModelDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    warn(text == QLatin1String("yes") ? QStringLiteral("保存成功！") : QStringLiteral("保存出错！"));
}

void OrderNewFormat::loadModel()
{
    if (!m_templates) {
        // Shares this editor's parent, so pos() is valid in the same coordinates and the window
        // opens at the editor's own place. It is made once, but the templates are loaded anew each
        // time it is opened.
        m_templates = new OrderFormatModel(parentWidget());
        m_templates->move(pos());
        connect(m_templates.data(), &OrderFormatModel::sSelectModel, this, &OrderNewFormat::selectModel);
    }
    m_templates->loadModels();
    m_templates->show();
    m_templates->raise();
}

void OrderNewFormat::selectModel(const QVariantList &rows)
{
    // The chosen template replaces all rows in the editor; the script on the server stays
    // unchanged until doConfirm.
    m_table->fillTable(rows);
}

void OrderNewFormat::loadDataDone(QNetworkReply *reply)
{
    fillFormat(QString::fromUtf8(reply->readAll()));
}

// Expects an object with the row list under "format" and the six size texts under "script_door". A
// text that fails to parse changes nothing, while a missing key empties the field or the table it
// belongs to.
void OrderNewFormat::fillFormat(const QString &text)
{
    bool ok = false;
    const QVariantMap data = parse(text, ok).toMap();
    if (!ok)
        return;
    m_table->fillTable(data.value(QStringLiteral("format")).toList());
    const QVariantMap door = data.value(QStringLiteral("script_door")).toMap();
    m_widthName->setText(door.value(QStringLiteral("width_name")).toString());
    m_widthValue->setText(door.value(QStringLiteral("width_value")).toString());
    m_heightName->setText(door.value(QStringLiteral("height_name")).toString());
    m_heightValue->setText(door.value(QStringLiteral("height_value")).toString());
    m_countName->setText(door.value(QStringLiteral("count_name")).toString());
    m_countValue->setText(door.value(QStringLiteral("count_value")).toString());
}

// Saves the names and formulas of the finished sizes, trimmed and apart from the format rows.
// runCmd returns the answer directly, so success or failure is reported before the method ends.
void OrderNewFormat::doSaveDoor()
{
    Fendal::VCommand command(QStringLiteral("save_script_door"));
    command.add(QStringLiteral("script_id"), m_formatId)
        .add(QStringLiteral("height_name"), m_heightName->text().trimmed())
        .add(QStringLiteral("height_value"), m_heightValue->text().trimmed())
        .add(QStringLiteral("width_name"), m_widthName->text().trimmed())
        .add(QStringLiteral("width_value"), m_widthValue->text().trimmed())
        .add(QStringLiteral("count_name"), m_countName->text().trimmed())
        .add(QStringLiteral("count_value"), m_countValue->text().trimmed());
    const QString answer = Fendal::VNetwork::getInstance(m_flavour.endpoint)->runCmd(command);
    if (answer == QLatin1String("yes"))
        tell(nullptr, QStringLiteral("提示"), QStringLiteral("保存成功！"));
    else
        tell(nullptr, QString(), QStringLiteral("保存失败！") + answer);
}

void OrderNewFormat::openShare(const QString &type)
{
    if (!m_share) {
        // The dialog belongs to the grandparent window where there is one; without it the
        // destructor has to delete the dialog.
        QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        m_share = new ShareWidget(owner);
        const QRect desktop = QApplication::desktop()->geometry();
        // Centred on the desktop and then raised by 55 pixels: a 600 by 400 dialog on 1920 by 1080
        // lands at 660, 285.
        m_share->move((desktop.width() - m_share->width()) / 2, (desktop.height() - m_share->height()) / 2 - 55);
        // The catalogs are loaded once, when the dialog is made, and not at each opening.
        m_share->loadCatalogs();
    }
    // One dialog serves all four kinds, so type and script id are set at each opening: "0" for the
    // form, "1" for variables, "2" for finished sizes and "3" for price lines.
    m_share->setShareType(type, m_formatId);
    m_share->show();
    m_share->raise();
}

void OrderNewFormat::doShareForm()
{
    openShare(QStringLiteral("0"));
}

void OrderNewFormat::doShareVariable()
{
    openShare(QStringLiteral("1"));
}

void OrderNewFormat::doShareDoor()
{
    openShare(QStringLiteral("2"));
}

void OrderNewFormat::doShareMoney()
{
    openShare(QStringLiteral("3"));
}

// Builds the test inputs from the table as it stands, unsaved edits included. As in doConfirm, the
// cell text overrides label and auto_value of the record, so the test sees the values that a save
// would send.
void OrderNewFormat::testAddOrder()
{
    m_editArea->hide();
    m_testArea->show();
    QVariantList rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *value = m_table->item(row, 1);
        if (!value)
            continue;
        QVariantMap map = formatRowMap(m_table, row);
        const QTableWidgetItem *label = m_table->item(row, 0);
        map.insert(QStringLiteral("label"), label ? label->text() : QString());
        map.insert(QStringLiteral("auto_value"), value->text());
        rows << map;
    }
    m_testForm->buildInputs(rows);
}

// Collects variables, sizes, area base and price lines from the widgets, lets the test form
// calculate, and distributes the results. The script has to be set before calculate, and the
// values are read after it.
void OrderNewFormat::doRunTest()
{
    // the script as it stands in the editor, saved or not
    ScriptData data;
    data.variables = m_variables->variables();
    // Filled by position: width, height, count, each as name and then formula. This differs from
    // the order on screen, where height comes first.
    data.door = ScriptDoor { m_widthName->text().trimmed(),  m_widthValue->text().trimmed(),
                             m_heightName->text().trimmed(), m_heightValue->text().trimmed(),
                             m_countName->text().trimmed(),  m_countValue->text().trimmed() };
    const ScriptArea area = m_money->areaBase();
    data.area = area.area;
    data.minArea = area.minArea;
    data.areaPrice = area.price;
    data.lines = m_money->priceLines();
    m_testForm->setScript(data);
    m_testForm->calculate();

    m_script = m_testForm->script();
    const QVariantMap values = m_script->values();
    m_variables->setTestValues(values);
    // The results are looked up by the names typed into the size fields; a name the script has no
    // value for leaves its label blank.
    m_heightResult->setText(values.value(data.door.heightName).toString());
    m_widthResult->setText(values.value(data.door.widthName).toString());
    m_countResult->setText(values.value(data.door.countName).toString());
    // Results are shown before any failure is reported, so the lines that worked are already
    // visible behind the message. The failure text is converted to HTML first, which keeps a "<"
    // in a formula from being taken for markup.
    m_money->showTestResults(m_script->moneyLines(), values);
    // which formula failed and why: its line shows no money
    if (m_script->hasFailed())
        warn(Qt::convertFromPlainText(m_script->failureText(), Qt::WhiteSpaceNormal));
}

// Undoes what testAddOrder and doRunTest changed on screen: the areas swap back, the price lines
// leave test mode and have their columns sized again, and the three size results are emptied. The
// format rows are not touched.
void OrderNewFormat::doEditForm()
{
    m_editArea->show();
    m_testArea->hide();
    m_money->setTestMode(false);
    m_money->resizeColumns();
    m_heightResult->clear();
    m_widthResult->clear();
    m_countResult->clear();
}

// Null until loadModel has been called for the first time.
OrderFormatModel *OrderNewFormat::templateDialog() const
{
    return m_templates;
}

OrderDetail *OrderNewFormat::optionEditor() const
{
    return m_optionEditor;
}

ShareWidget *OrderNewFormat::shareDialog() const
{
    return m_share;
}

// The script of the latest doRunTest, which is the one place that sets it.
Script *OrderNewFormat::lastScript() const
{
    return m_script;
}
