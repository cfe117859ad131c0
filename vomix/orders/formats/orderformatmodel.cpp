/*
 * Runs a window of named templates, each a list of order format rows. loadModels fetches one flat
 * list of records, loadDataDone keeps it in m_records and collects the template names, and
 * selectModel filters that list into the table. Edits stay in the table until saveModel posts the
 * rows under the name in the combo box, and a successful save loads the list again. The record
 * behind a row is read from Qt::UserRole of column 1, where the option editor's result is also
 * written back. doConfirm sends the rows out through sSelectModel and closes the window.
 */
#include "orderformatmodel.h"

#include "button.h"
#include "confirmdlg.h"
#include "orderdetail.h"
#include "orderformattable.h"
#include "ordertable.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QNetworkReply>
#include <QVBoxLayout>

namespace {

// Loading, saving and deleting templates all go through this endpoint.
const char *const TemplateEndpoint = "order";

Button *templateRowButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
    button->setFixedSize(40, 29);
    return button;
}

// `yes` picks the confirming look with white text, used for save and select; delete and cancel get
// the other images and keep the button's own text colour.
Button *templateFormButton(const QString &name, const QString &text, bool yes, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(69, 29);
    if (yes) {
        button->setTextColor(QStringLiteral("white"));
        button->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                          QStringLiteral(":/images/yes_button_press.png"));
    } else {
        button->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                          QStringLiteral(":/images/cancel_press.png"));
    }
    return button;
}

} // namespace

OrderFormatModel::OrderFormatModel(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_table(new OrderTable(this))
{
    setObjectName(QStringLiteral("OrderFormatModel"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 415);
    setMaximumWidth(400);
    setAutoFillBackground(true);
    setMouseTracking(true);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("订单模板"));
    m_title->setDialogMode(1);

    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->horizontalHeader()->show();
    m_table->verticalHeader()->hide();

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widget"));
    strip->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    m_btnAdd = templateRowButton(QStringLiteral("btnAdd"), QStringLiteral("添加"), strip);
    m_btnDelete = templateRowButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), strip);
    m_btnInsert = templateRowButton(QStringLiteral("btnInsert"), QStringLiteral("插入"), strip);
    m_btnUp = templateRowButton(QStringLiteral("btnUp"), QStringLiteral("上移"), strip);
    m_btnDown = templateRowButton(QStringLiteral("btnDown"), QStringLiteral("下移"), strip);
    m_comboBox = new QComboBox(strip);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_comboBox->setMinimumWidth(150);
    m_comboBox->setEditable(false);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    stripLayout->setSpacing(3);
    // Left and right margins are set to 3 while top and bottom keep what the style gave the
    // layout.
    const QMargins stripMargins = stripLayout->contentsMargins();
    stripLayout->setContentsMargins(3, stripMargins.top(), 3, stripMargins.bottom());
    for (Button *button : { m_btnAdd, m_btnDelete, m_btnInsert, m_btnUp, m_btnDown })
        stripLayout->addWidget(button);
    stripLayout->addWidget(m_comboBox);
    stripLayout->addSpacerItem(new QSpacerItem(97, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_btnSave = templateFormButton(QStringLiteral("btnSave"), QStringLiteral("保存"), true, this);
    m_btnDeleteModel = templateFormButton(QStringLiteral("btnDeleteModel"), QStringLiteral("删除"), false, this);
    m_btnConfirm = templateFormButton(QStringLiteral("btnConfirm"), QStringLiteral("选取"), true, this);
    m_btnCancel = templateFormButton(QStringLiteral("btnCancel"), QStringLiteral("取消"), false, this);
    // Made without a parent; addLayout below hands it to the column layout, which then owns it.
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    const QMargins buttonMargins = buttons->contentsMargins();
    buttons->setContentsMargins(buttonMargins.left(), 3, 6, 3);
    buttons->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (Button *button : { m_btnSave, m_btnDeleteModel, m_btnConfirm, m_btnCancel })
        buttons->addWidget(button);

    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(3, 0, 3, 3);
    column->addWidget(m_title);
    column->addWidget(m_table);
    column->addWidget(strip);
    column->addLayout(buttons);

    connect(m_btnUp, &Button::clicked, this, &OrderFormatModel::doUp);
    connect(m_btnDown, &Button::clicked, this, &OrderFormatModel::doDown);
    connect(m_btnAdd, &Button::clicked, this, &OrderFormatModel::doAdd);
    connect(m_btnInsert, &Button::clicked, this, &OrderFormatModel::doInsert);
    connect(m_btnDelete, &Button::clicked, this, &OrderFormatModel::doDelete);
    connect(m_btnConfirm, &Button::clicked, this, &OrderFormatModel::doConfirm);
    connect(m_btnSave, &Button::clicked, this, &OrderFormatModel::saveModel);
    connect(m_btnDeleteModel, &Button::clicked, this, &OrderFormatModel::deleteModel);
    connect(m_btnCancel, &Button::clicked, this, &QWidget::close);
    // textActivated fires on a choice by the user, not on changes made in code, so filling the
    // combo box in loadDataDone does not call selectModel for each step.
    connect(m_comboBox, &QComboBox::textActivated, this,
            &OrderFormatModel::selectModel);
    connect(m_table, &QTableWidget::itemClicked, this, &OrderFormatModel::itemClick);
}

// The option editor is a child of this window's parent, not of this window, so it is not deleted
// along with it. Where there is a parent, the editor stays until that parent goes.
OrderFormatModel::~OrderFormatModel()
{
    // an editor without a parent window to take it along goes with us
    if (m_editor && !m_editor->parent())
        m_editor->deleteLater();
}

void OrderFormatModel::loadModels()
{
    // The number is taken before the request goes out and travels with the reply in the lambda. If
    // a save starts a second load while the first is still under way, the first reply no longer
    // matches and loadDataDone drops it.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QLatin1String(TemplateEndpoint))
                               ->getData(Fendal::VCommand(QStringLiteral("load_order_format_model")));
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void OrderFormatModel::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_loads.isLatest(serial))
        return;
    bool ok = false;
    const QVariant data = parse(QString::fromUtf8(reply->readAll()), ok);
    // An unreadable reply leaves the names, the records and the table as they were, because
    // nothing is cleared before this point.
    if (!ok)
        return;
    m_names.clear();
    m_comboBox->clear();
    // The list holds one record per row, with the template name repeated in script_id. Three
    // records named A, A and B give the names A and B, and choosing A shows two rows.
    m_records = data.toList();
    for (const QVariant &record : qAsConst(m_records)) {
        const QString name = record.toMap().value(QStringLiteral("script_id")).toString();
        if (!m_names.contains(name)) {
            m_names << name;
            m_comboBox->addItem(name);
        }
    }
    // setCurrentIndex does not emit textActivated, so the rows of the first template have to be
    // put in by hand.
    if (!m_names.isEmpty()) {
        m_comboBox->setCurrentIndex(0);
        selectModel(m_names.first());
    }
}

// Filters m_records, which changes only when a load succeeds. Going to another template and back
// therefore shows the rows as last loaded, not table edits that were never saved.
void OrderFormatModel::selectModel(const QString &name)
{
    QVariantList rows;
    for (const QVariant &record : qAsConst(m_records)) {
        if (record.toMap().value(QStringLiteral("script_id")).toString() == name)
            rows << record;
    }
    m_table->setRows(rows);
}

void OrderFormatModel::warn(const QString &text)
{
    QMessageBox::warning(this, QStringLiteral("提示"), text, QMessageBox::Ok);
}

void OrderFormatModel::doAdd()
{
    OrderFormatTable::insertBlankRow(m_table, m_table->rowCount());
}

void OrderFormatModel::doInsert()
{
    const int row = m_table->currentRow();
    // Without a current row, currentRow gives -1 and the blank row goes to the end; otherwise it
    // goes above the current one.
    OrderFormatTable::insertBlankRow(m_table, row < 0 ? m_table->rowCount() : row);
}

void OrderFormatModel::doDelete()
{
    const int row = m_table->currentRow();
    if (row < 0) {
        warn(QStringLiteral("请选择行！"));
        return;
    }
    // A row with a non-empty basic_type is a built-in one and stays. A row from insertBlankRow has
    // no record, so its basic_type reads as empty and it can be removed.
    const QTableWidgetItem *value = m_table->item(row, 1);
    const QVariantMap record = value ? value->data(Qt::UserRole).toMap() : QVariantMap();
    if (!record.value(QStringLiteral("basic_type")).toString().isEmpty()) {
        warn(QStringLiteral("初始格式不能删除，只能修改！"));
        return;
    }
    m_table->removeRow(row);
}

// Label items change places as objects, while the value items stay put and exchange their records.
// The persistent index follows inserted and removed rows but knows nothing of this exchange, so it
// is moved by hand: with rows 2 and 1 swapped, an editor opened for row 2 then writes to row 1.
void OrderFormatModel::swapRows(int from, int to)
{
    // the record the option editor is open for moves with its row
    if (m_editorCell.isValid() && (m_editorCell.row() == from || m_editorCell.row() == to))
        m_editorCell = m_table->model()->index(m_editorCell.row() == from ? to : from, m_editorCell.column());

    // takeItem gives up the table's ownership, so both items must be set again below; an empty
    // place gets a blank item instead.
    QTableWidgetItem *fromLabel = m_table->takeItem(from, 0);
    QTableWidgetItem *toLabel = m_table->takeItem(to, 0);
    m_table->setItem(from, 0, toLabel ? toLabel : OrderFormatTable::centredItem());
    m_table->setItem(to, 0, fromLabel ? fromLabel : OrderFormatTable::centredItem());
    QTableWidgetItem *fromValue = m_table->item(from, 1);
    QTableWidgetItem *toValue = m_table->item(to, 1);
    // Both records are copied before either cell is written, otherwise the second write would put
    // back the value just stored.
    const QVariant fromRecord = fromValue ? fromValue->data(Qt::UserRole) : QVariant();
    const QVariant toRecord = toValue ? toValue->data(Qt::UserRole) : QVariant();
    if (!fromValue)
        m_table->setItem(from, 1, fromValue = OrderFormatTable::centredItem());
    if (!toValue)
        m_table->setItem(to, 1, toValue = OrderFormatTable::centredItem());
    fromValue->setData(Qt::UserRole, toRecord);
    toValue->setData(Qt::UserRole, fromRecord);
    // The moved row becomes the current one, so pressing the button again carries the same row
    // further; moveCurrentRow starts from currentRow. The column is kept, or 0 where there was
    // none.
    m_table->selectRow(to);
    m_table->setCurrentCell(to, m_table->currentColumn() < 0 ? 0 : m_table->currentColumn());
}

void OrderFormatModel::doUp()
{
    OrderFormatTable::moveCurrentRow(
            m_table, -1, [this](const QString &text) { warn(text); }, [this](int from, int to) { swapRows(from, to); });
}

void OrderFormatModel::doDown()
{
    OrderFormatTable::moveCurrentRow(
            m_table, 1, [this](const QString &text) { warn(text); }, [this](int from, int to) { swapRows(from, to); });
}

// Opens the option editor for a click in the value column. Rows with a basic_type are left out, so
// their options cannot be edited here.
void OrderFormatModel::itemClick(QTableWidgetItem *item)
{
    if (!item || item->column() != 1)
        return;
    const QVariantMap record = item->data(Qt::UserRole).toMap();
    if (!record.value(QStringLiteral("basic_type")).toString().isEmpty())
        return;
    QWidget *host = parentWidget();
    // One editor serves all the rows and is connected once, when it is made. m_editor turns null
    // if the editor's parent deletes it, and the next click then makes a new one.
    if (!m_editor) {
        m_editor = new OrderDetail(host);
        connect(m_editor.data(), &OrderDetail::sMapUpdate, this, &OrderFormatModel::updateMap);
    }
    // The cell is remembered before the editor shows, since updateMap relies on it to know where
    // the result belongs.
    m_editorCell = m_table->model()->index(item->row(), item->column());
    m_editor->setData(record);
    // Puts the editor's top left corner at the middle of the parent: 800 by 600 gives 400, 300.
    if (host)
        m_editor->move(host->width() / 2, host->height() / 2);
    m_editor->show();
    const QTableWidgetItem *label = m_table->item(item->row(), 0);
    m_editor->setTitle(QStringLiteral("_") + (label ? label->text() : QString()));
}

void OrderFormatModel::updateMap(const QVariantMap &record)
{
    // The index becomes invalid when its row is removed while the editor is open, and the late
    // result is dropped.
    if (!m_editorCell.isValid())
        return;
    if (QTableWidgetItem *item = m_table->item(m_editorCell.row(), m_editorCell.column()))
        item->setData(Qt::UserRole, record);
}

void OrderFormatModel::saveModel()
{
    QVariantList rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *value = m_table->item(row, 1);
        if (!value)
            continue;
        QVariantMap record = value->data(Qt::UserRole).toMap();
        // The order is stored as the 1-based table row in text form, so the third row gets "3". A
        // row skipped for lack of a value cell still counts, which leaves a gap in the numbers.
        record.insert(QStringLiteral("priority"), QString::number(row + 1));
        const QTableWidgetItem *label = m_table->item(row, 0);
        record.insert(QStringLiteral("label"), label ? label->text() : QString());
        rows << record;
    }
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(rows, ok));
    Fendal::VCommand command(QStringLiteral("save_order_format_model"));
    command.add(QStringLiteral("name"), m_comboBox->currentText());
    // The request goes out only if the guard could be begun on the button. endWith is then reached
    // with or without a reply, so a begun guard is handed on in both cases.
    if (!SendGuard::begin(m_btnSave))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QLatin1String(TemplateEndpoint))->postData(command, body);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &OrderFormatModel::saveDone);
    SendGuard::endWith(m_btnSave, reply);
}

void OrderFormatModel::saveDone(QNetworkReply *reply)
{
    // The server answers a plain "yes" on success. The reload renews m_records and ends with the
    // first template selected.
    if (QString::fromUtf8(reply->readAll()) == QLatin1String("yes"))
        loadModels();
    else
        warn(QStringLiteral("保存出错！"));
}

void OrderFormatModel::deleteModel()
{
    {
        // The block ends the dialog's life before the request starts.
        ConfirmDlg confirm(this);
        confirm.setTitle(QStringLiteral("确认删除"));
        confirm.setText(QStringLiteral("删除后，该操作将无法恢复，确认？"));
        if (confirm.exec() != 1)
            return;
    }
    const QString name = m_comboBox->currentText();
    Fendal::VCommand command(QStringLiteral("delete_order_format_model"));
    command.add(QStringLiteral("name"), name);
    // runCmd returns the answer itself, so there is no reply handler here and the lists are
    // changed only after a "yes".
    const QString answer = Fendal::VNetwork::getInstance(QLatin1String(TemplateEndpoint))->runCmd(command);
    if (answer != QLatin1String("yes")) {
        warn(QStringLiteral("删除出错！"));
        return;
    }
    // The name and its combo box entry are taken out locally, without a new load.
    m_names.removeOne(name);
    m_comboBox->removeItem(m_comboBox->currentIndex());
    if (!m_names.isEmpty())
        selectModel(m_names.first());
}

void OrderFormatModel::doConfirm()
{
    // OrderNewFormat connects this signal to its own selectModel, which replaces the rows of its
    // format table.
    emit sSelectModel(m_table->rows());
    close();
}

// Null until a value cell without basic_type has been clicked for the first time.
OrderDetail *OrderFormatModel::editor() const
{
    return m_editor;
}
