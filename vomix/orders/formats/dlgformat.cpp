/*
 * Edits the order formats in a table where a row is one format: its title in column 0, then the
 * fixed fields that the rows share, then the format's own fields. Cells hold raw pointers to the
 * records in m_formats and m_fixedFields, which the dialog owns, so the table has to be emptied
 * before records are deleted. The constructor fetches the fixed fields and loadFormats the
 * formats; after that, edits go through doItemChanged straight into the records. m_editHandling is
 * off while the code itself writes cells, so those writes are not taken for edits. Confirming only
 * accepts the dialog; sending is left to postFormats.
 */
#include "dlgformat.h"

#include "button.h"
#include "cformatfield.h"
#include "corderformat.h"
#include "dlgoption.h"
#include "keyclick.h"
#include "ordertableview.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "warndlg.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QScreen>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const int FormatTitleColumn = 0;

// Record pointers are stored as void*, the one type cellObject accepts when it reads them back.
QVariant formatRecordValue(void *record)
{
    return QVariant::fromValue(record);
}

// Made without a parent: the layout the button is put into hands it over to its widget. An empty
// caption leaves the text unset.
Button *formatEditorButton(const QString &name, const QString &caption, const QSize &size)
{
    auto *button = new Button;
    button->setObjectName(name);
    if (!caption.isEmpty())
        button->setText(caption);
    button->setFixedSize(size);
    return button;
}

} // namespace

DlgFormat::DlgFormat(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setAutoFillBackground(true);
    buildForm();
    // Order matters here: buildForm makes the table, and initHeaders needs the fixed fields to
    // know how many columns to add. If the fetch fails, loadFormats tries it again.
    m_fixedLoaded = loadFixedFormats();
    initHeaders();
    DlgOption::loadDialogStyle(this);

    m_actMovePrev = new QAction(tr("前移"), this);
    m_actMoveNext = new QAction(tr("后移"), this);
    m_actAddFormat = new QAction(tr("添加格式"), this);
    m_actInsertColumn = new QAction(tr("插入列"), this);
    m_actAddColumn = new QAction(tr("添加列"), this);
    m_actSetOption = new QAction(tr("设置选项"), this);

    connect(m_table, &OrderTableView::sContextMenu, this, &DlgFormat::doCellContextMenu);
    connect(m_actMovePrev, &QAction::triggered, this, &DlgFormat::doMovePrev);
    connect(m_actMoveNext, &QAction::triggered, this, &DlgFormat::doMoveNext);
    connect(m_actInsertColumn, &QAction::triggered, this, &DlgFormat::doInsertColumn);
    connect(m_actAddFormat, &QAction::triggered, this, &DlgFormat::doAddFormat);
    connect(m_actAddColumn, &QAction::triggered, this, &DlgFormat::doAddColumn);
    connect(m_actSetOption, &QAction::triggered, this, &DlgFormat::doSetOption);
    // The cast relies on the table's model being a QStandardItemModel; with another model the
    // connection would fail and typed text would no longer reach the records.
    connect(qobject_cast<QStandardItemModel *>(m_table->model()), &QStandardItemModel::itemChanged, this,
            &DlgFormat::doItemChanged);
    connect(m_btnConfirm, &Button::clicked, this, &DlgFormat::doConfirm);
    connect(m_btnCancel, &Button::clicked, this, &DlgFormat::doCancel);
    connect(m_btnAddFormat, &Button::clicked, this, &DlgFormat::doAddFormat);
    connect(m_btnAddColumn, &Button::clicked, this, &DlgFormat::doAddColumn);
    connect(m_btnDelete, &Button::clicked, this, &DlgFormat::doDelete);
    connect(m_btnClose, &Button::clicked, this, &DlgFormat::close);
    // the keys open in the table: the caption's × is window chrome, left out
    // of Tab (Escape does what it does)
    m_btnClose->setFocusPolicy(Qt::NoFocus);
    m_table->setFocus(Qt::OtherFocusReason);
}

// Enter stops here even while the button is disabled, so QDialog does not act on it. Other keys,
// Escape among them, go on to QDialog.
void DlgFormat::keyPressEvent(QKeyEvent *event)
{
    // Return where no cell is being edited gives the answer of 确 定
    if (KeyClick::isPlainEnter(event)) {
        if (m_btnConfirm->isEnabled())
            doConfirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

DlgFormat::~DlgFormat()
{
    // the cells point at the records: empty the table before they go
    m_editHandling = false;
    m_table->clearTable();
    qDeleteAll(m_formats);
    qDeleteAll(m_fixedFields);
}

void DlgFormat::buildForm()
{
    auto *screenBack = new QLabel(this);
    screenBack->setObjectName(QStringLiteral("screenBack"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(screenBack);

    auto *titleBack = new QLabel;
    titleBack->setObjectName(QStringLiteral("titleBack"));
    titleBack->setFixedSize(1086, 50);
    auto *title = new QLabel(tr("订单格式"));
    title->setObjectName(QStringLiteral("lblTitle"));
    m_btnClose = formatEditorButton(QStringLiteral("btnClose"), QString(), QSize(18, 18));
    auto *titleRow = new QHBoxLayout(titleBack);
    titleRow->setContentsMargins(20, 0, 20, 0);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(m_btnClose);

    auto *contentBack = new QLabel;
    contentBack->setObjectName(QStringLiteral("contentBack"));
    contentBack->setFixedSize(1086, 560);
    m_btnAddColumn = formatEditorButton(QStringLiteral("btnAddColumn"), tr("添加列"), QSize(85, 35));
    m_btnAddFormat = formatEditorButton(QStringLiteral("btnAddFormat"), tr("添加行"), QSize(85, 35));
    m_btnDelete = formatEditorButton(QStringLiteral("btnDelete"), QString(), QSize(84, 40));
    auto *buttonBar = new QHBoxLayout;
    buttonBar->setContentsMargins(20, 10, 12, 0);
    buttonBar->addStretch();
    buttonBar->addWidget(m_btnAddColumn);
    buttonBar->addWidget(m_btnAddFormat);
    buttonBar->addWidget(m_btnDelete);

    auto *tableBack = new QLabel;
    tableBack->setObjectName(QStringLiteral("tableBack"));
    tableBack->setFixedWidth(1055);
    m_table = new OrderTableView;
    m_table->setObjectName(QStringLiteral("tableView"));
    auto *tableLayout = new QHBoxLayout(tableBack);
    tableLayout->setContentsMargins(10, 10, 10, 10);
    tableLayout->addWidget(m_table);
    auto *tableRow = new QHBoxLayout;
    tableRow->addStretch();
    tableRow->addWidget(tableBack);
    tableRow->addStretch();

    m_btnConfirm = formatEditorButton(QStringLiteral("btnConfirm"), tr("确 定"), QSize(102, 40));
    m_btnConfirm->setTextColor(255, 255, 255);
    m_btnCancel = formatEditorButton(QStringLiteral("btnCancel"), tr("取 消"), QSize(102, 40));
    auto *confirmRow = new QHBoxLayout;
    confirmRow->addStretch();
    confirmRow->addWidget(m_btnConfirm);
    confirmRow->addSpacing(20);
    confirmRow->addWidget(m_btnCancel);
    confirmRow->addStretch();

    auto *content = new QVBoxLayout(contentBack);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addLayout(buttonBar);
    content->addLayout(tableRow, 1);
    content->addLayout(confirmRow);
    content->addSpacing(30);

    DlgOption::centrePanel(screenBack, titleBack, contentBack);
}

bool DlgFormat::loadFixedFormats()
{
    const QString reply =
            Fendal::VNetwork::getInstance(QStringLiteral("order"))->runCmd(QStringLiteral("&cmd=load_default_order_format"));
    return CFormatField::readFixedFields(reply, &m_fixedFields);
}

// The columns are the title, then one for each fixed field. Columns for the formats' own fields
// are added later by fillRow, when a row needs them.
void DlgFormat::initHeaders()
{
    m_table->addHeaderColumn(tr("格式标题"));
    for (int column = 1; column <= fixedCount(); ++column)
        m_table->addHeaderColumn(tr("固定格式") + QString::number(column));
}

// The formats are read into a list of their own first, so a failed request or an unreadable reply
// returns false with the table and the old records still in place.
bool DlgFormat::loadFormats()
{
    // without the fixed columns the editor would post an empty list of them
    if (!m_fixedLoaded) {
        m_fixedLoaded = loadFixedFormats();
        if (!m_fixedLoaded)
            return false;
    }
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->runCmd(QStringLiteral("&cmd=load_formats"));
    QList<COrderFormat *> read;
    if (!COrderFormat::readFormats(reply, &read))
        return false;

    // The old records go only after the cells pointing at them are cleared. The headers are then
    // set up again before the rows are filled, and edit handling comes back on last.
    m_editHandling = false;
    m_table->clearTable();
    qDeleteAll(m_formats);
    m_formats = read;
    initHeaders();
    for (COrderFormat *format : qAsConst(m_formats))
        fillRow(format, -1);
    m_editHandling = true;
    return true;
}

QVariantList DlgFormat::allFormats() const
{
    return COrderFormat::allFormatsBody(m_formats);
}

QVariantList DlgFormat::fixFormats() const
{
    return CFormatField::fixedFieldsBody(m_fixedFields);
}

// Both lists are serialized before anything is sent, so a failure there leaves the server
// untouched. A false result may still mean that the first list was stored and only the second was
// refused.
bool DlgFormat::postFormats(const QVariantList &allFormats, const QVariantList &fixFormats)
{
    bool ok = false;
    const QByteArray all = serialize(allFormats, ok);
    if (!ok)
        return false;
    const QByteArray fix = serialize(fixFormats, ok);
    if (!ok)
        return false;
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(QStringLiteral("order"));
    QByteArray allBody = Fendal::VCommand::formData(all);
    if (network->getPostResult(QStringLiteral("&cmd=reset_all_formats"), allBody) != QLatin1String("yes"))
        return false;
    // the fixed formats refer to the whole list: without it they would
    // leave the server with half a list
    QByteArray fixBody = Fendal::VCommand::formData(fix);
    return network->getPostResult(QStringLiteral("&cmd=reset_fix_formats"), fixBody) == QLatin1String("yes");
}

// Gives null for a missing view and for a cell that holds no record. The pointer carries no type,
// so the caller must know from the column what it is: a COrderFormat in the title column, a
// CFormatField in the others.
void *DlgFormat::cellObject(const OrderTableView *view, int row, int column)
{
    if (!view)
        return nullptr;
    const QVariant value = view->cellData(row, column);
    if (value.userType() != QMetaType::VoidStar)
        return nullptr;
    return value.value<void *>();
}

// Writes a format over an existing row, or appends a row when the number is out of range, as with
// the -1 the callers pass for a new one. The former state of m_editHandling is restored rather
// than set to true, because some callers have already switched it off.
void DlgFormat::fillRow(COrderFormat *format, int row)
{
    const bool handling = m_editHandling;
    m_editHandling = false;
    if (row < 0 || row >= m_table->rowCount())
        row = m_table->appendRow();
    m_table->setCellText(row, FormatTitleColumn, format->name());
    m_table->setCellData(row, FormatTitleColumn, formatRecordValue(format));
    // With 2 fixed fields and 3 of its own, a format fills columns 1 to 5, its own fields starting
    // at column 3. Columns the table lacks are added on the way.
    const QList<CFormatField *> fields = m_fixedFields + format->fields();
    int column = 1;
    for (CFormatField *field : fields) {
        if (column >= m_table->columnCount())
            doAddColumn();
        m_table->setCellText(row, column, field->name());
        m_table->setCellData(row, column, formatRecordValue(field));
        ++column;
    }
    m_editHandling = handling;
}

// Column 0 is the title and the fixed fields take 1 to fixedCount(), so the formats' own fields
// start one further.
bool DlgFormat::isCustomColumn(int column) const
{
    return column > fixedCount();
}

// Leaves row and column as they were when nothing is selected. With several cells selected, the
// first one in the selection model's list counts.
bool DlgFormat::firstSelected(int *row, int *column) const
{
    const QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return false;
    *row = selected.first().row();
    *column = selected.first().column();
    return true;
}

void DlgFormat::doAddColumn()
{
    // The title column makes the count come out one ahead, so numbering starts at 1: with 3 fixed
    // fields there are 4 columns, and 4 - 3 gives 1.
    m_table->addHeaderColumn(tr("自定义格式") + QString::number(m_table->columnCount() - fixedCount()));
}

// A negative row or column means the click met no cell, so only adding is offered. The actions
// take no position from here; those that need a cell ask firstSelected for it.
void DlgFormat::doCellContextMenu(int row, int column, const QPoint &pos)
{
    QMenu menu(this);
    if (row < 0 || column < 0) {
        menu.addAction(m_actAddFormat);
        menu.addAction(m_actAddColumn);
    } else {
        // The last cell with text marks the end of the row, and there is no menu to the right of
        // it. With 2 fixed fields and text up to column 5, column 3 offers only the move to the
        // right, column 4 both moves and column 5 only the move to the left.
        int last = -1;
        for (int c = m_table->columnCount() - 1; c >= 0; --c) {
            if (!m_table->cellText(row, c).isEmpty()) {
                last = c;
                break;
            }
        }
        if (column > last)
            return;
        if (column == FormatTitleColumn) {
            // a title holds a format, which has no options of its own
            menu.addAction(m_actAddFormat);
            menu.addAction(m_actAddColumn);
        } else if (!isCustomColumn(column)) {
            menu.addAction(m_actSetOption);
        } else {
            if (column > fixedCount() + 1)
                menu.addAction(m_actMovePrev);
            if (column < last)
                menu.addAction(m_actMoveNext);
            menu.addAction(m_actInsertColumn);
            menu.addAction(m_actSetOption);
        }
    }
    if (!menu.actions().isEmpty())
        menu.exec(pos);
}

// The record moves within its format first, then the row is written again from it. A move keeps
// the number of fields, so the old cells are overwritten without clearing.
void DlgFormat::moveField(int row, int column)
{
    COrderFormat *format = rowRecord<COrderFormat>(m_table, row);
    if (!format || !isCustomColumn(column))
        return;
    auto *field = static_cast<CFormatField *>(cellObject(m_table, row, column));
    // only the pointer is compared: a cell of another kind finds nothing
    if (!field || !format->moveField(field))
        return;
    fillRow(format, row);
}

void DlgFormat::doMovePrev()
{
    int row = 0, column = 0;
    if (firstSelected(&row, &column))
        moveField(row, column);
}

// Moving a field right is done by moving its right neighbour left: for column 4 the field in
// column 5 is moved. Without a field there, moveField finds no record and does nothing.
void DlgFormat::doMoveNext()
{
    int row = 0, column = 0;
    if (firstSelected(&row, &column))
        moveField(row, column + 1);
}

void DlgFormat::doInsertColumn()
{
    int row = 0, column = 0;
    if (!firstSelected(&row, &column) || !isCustomColumn(column))
        return;
    COrderFormat *format = rowRecord<COrderFormat>(m_table, row);
    if (!format)
        return;
    const bool handling = m_editHandling;
    m_editHandling = false;
    // Turns the table column into a position among the format's own fields: with 2 fixed fields,
    // column 4 gives 4 - 2 - 1 = 1, so the new unnamed field goes before the second one.
    format->insertField(column - fixedCount() - 1, QString());
    // Handling is already off at this point, otherwise clearing the row would reach doItemChanged
    // as if the user had emptied the cells.
    m_table->clearRowData(row);
    fillRow(format, row);
    m_editHandling = handling;
}

// The record is appended to m_formats and its row to the table's end, which keeps both in the same
// order.
void DlgFormat::doAddFormat()
{
    auto *format = new COrderFormat;
    m_formats.append(format);
    fillRow(format, -1);
}

void DlgFormat::doSetOption()
{
    int row = 0, column = 0;
    // The title cell is left out because its pointer is a COrderFormat, and the cast below would
    // treat it as a field.
    if (!firstSelected(&row, &column) || column == FormatTitleColumn)
        return;
    if (auto *field = static_cast<CFormatField *>(cellObject(m_table, row, column)))
        DlgOption::editOptions(field, parentWidget());
}

// Carries an edited cell into its record at once, by column: the title renames the format, a fixed
// column renames the shared field, and any other column renames a field or adds one. Does nothing
// while m_editHandling is off.
void DlgFormat::doItemChanged(QStandardItem *item)
{
    if (!m_editHandling || !item)
        return;
    const int row = item->row();
    const int column = item->column();
    QString text = item->text();
    COrderFormat *format = rowRecord<COrderFormat>(m_table, row);
    if (column == FormatTitleColumn) {
        if (format)
            format->setName(text);
        return;
    }
    auto *field = static_cast<CFormatField *>(cellObject(m_table, row, column));
    if (!isCustomColumn(column)) {
        if (!field)
            return;
        // An emptied fixed cell gets the field's present name back, and the loop below then writes
        // that name to the column again.
        if (text.isEmpty()) {
            WarnDlg::inform(tr("固定格式不能为空！"));
            text = field->name();
        }
        // the fixed fields are the same records in every row
        m_editHandling = false;
        // Each write raises itemChanged again; with handling on, this slot would call itself for
        // every row.
        for (int r = 0; r < m_table->rowCount(); ++r)
            m_table->setCellText(r, column, text);
        m_editHandling = true;
        field->setName(text);
        return;
    }
    // Emptying the cell only gives the field an empty name; the record is not removed here.
    if (field) {
        field->setName(text);
        return;
    }
    // a new column of the row's format, only right next to its last one
    m_editHandling = false;
    // With the last field in column 4, text typed into column 5 becomes a new field, while text
    // typed into column 6 is wiped because column 5 is empty. The new record's pointer goes into
    // the cell, so the next edit there is a rename.
    if (!format || text.isEmpty() || m_table->cellText(row, column - 1).isEmpty()) {
        m_table->setCellText(row, column, QString());
    } else {
        CFormatField *added = format->addField(text);
        m_table->setCellData(row, column, formatRecordValue(added));
    }
    m_editHandling = true;
}

// There is nothing to copy, as the records already hold each edit.
void DlgFormat::doConfirm()
{
    accept();
}

// Edits already made stay in the records; the next successful loadFormats replaces the formats
// with the server's.
void DlgFormat::doCancel()
{
    reject();
}

// Empties the selected cells but removes no rows. The effect is that of the user clearing them: a
// title leaves its format unnamed, and a fixed cell brings the warning and gets its name back.
void DlgFormat::doDelete()
{
    // Persistent indexes follow the model and turn invalid when their cell goes, which plain ones
    // kept across an open warning would not.
    QList<QPersistentModelIndex> cells;
    for (const QModelIndex &index : m_table->selectionModel()->selectedIndexes())
        cells << QPersistentModelIndex(index);
    // each emptied cell goes through doItemChanged, which may warn and wait
    for (const QPersistentModelIndex &cell : qAsConst(cells)) {
        if (cell.isValid())
            m_table->setCellText(cell.row(), cell.column(), QString());
    }
}
