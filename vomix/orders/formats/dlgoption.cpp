/*
 * Runs the modal editor for one field's options and hands the confirmed list back to the field.
 * editOptions() builds the dialog, fills it through setOptions() and addRow(), and passes what
 * options() collects to the field after an accepted exec. The title cell of a row carries the
 * pointer to its record, and the slots go from a button, item or index to the record through that
 * cell. While rows are being filled m_editHandling is off, so that doItemChanged() takes only the
 * user's edits. Removing a row does not delete its record; the destructor deletes the added
 * records the field did not take.
 */
#include "dlgoption.h"

#include "button.h"
#include "cformatfield.h"
#include "cformatoption.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "keyclick.h"
#include "orderpictures.h"
#include "ordertableview.h"
#include "publicfunc.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The title cell also stores the record pointer as its data, so a row stays tied to its option
// whatever its title says.
const int TitleColumn = 0;
const int PictureColumn = 1;
const int ButtonColumn = 2;

const QColor LinkBlue(51, 153, 255);

// Only place that gives a default button its text: one wording for the marked option, another for
// the rest. addRow() connects it to the record's defaultChanged signal.
void showDefaultMark(Button *button, bool isDefault)
{
    button->setTextColor(LinkBlue.red(), LinkBlue.green(), LinkBlue.blue());
    button->setText(isDefault ? QObject::tr("默认设置") : QObject::tr("设为默认"));
    button->update();
}

} // namespace

// buildForm() has to run before the connections, because the table, its model and the buttons are
// made there.
DlgOption::DlgOption(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // The dialog takes the whole available screen so that its dark backing covers everything
    // around the panel; without a primary screen the size is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setAutoFillBackground(true);
    buildForm();
    loadDialogStyle(this);

    m_actSetDefault = new QAction(tr("设为默认值"), this);

    connect(m_table, &OrderTableView::doubleClicked, this, &DlgOption::doRowDoubleClicked);
    // The model reports every item change, those made by code too, which is why doItemChanged()
    // checks m_editHandling.
    connect(qobject_cast<QStandardItemModel *>(m_table->model()), &QStandardItemModel::itemChanged, this,
            &DlgOption::doItemChanged);
    connect(m_table, &OrderTableView::sContextMenu, this, &DlgOption::doCellContextMenu);
    connect(m_btnConfirm, &Button::clicked, this, &DlgOption::doConfirm);
    connect(m_btnCancel, &Button::clicked, this, &DlgOption::close);
    connect(m_btnAdd, &Button::clicked, this, &DlgOption::doAdd);
    connect(m_actSetDefault, &QAction::triggered, this, &DlgOption::doSetDefault);
    connect(m_btnClose, &Button::clicked, this, &DlgOption::close);
    // the keys open in the table: the caption's × is window chrome, left out
    // of Tab (Escape does what it does)
    m_btnClose->setFocusPolicy(Qt::NoFocus);
    m_table->setFocus(Qt::OtherFocusReason);
}

// A plain Enter ends here even when the confirm button is disabled, so it never reaches QDialog's
// own key handling. Other keys go on to QDialog, where Escape rejects the dialog.
void DlgOption::keyPressEvent(QKeyEvent *event)
{
    // Return where no cell is being edited gives the answer of 确 定
    if (KeyClick::isPlainEnter(event)) {
        if (m_btnConfirm->isEnabled())
            doConfirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

DlgOption::~DlgOption()
{
    // After an accepted edit the field's list already holds the added options that were kept, so
    // only the others are deleted. After a cancel the list holds none of them and all added ones
    // go. This relies on editOptions() calling setOptions() on the field before the dialog leaves
    // scope.
    for (CFormatOption *option : qAsConst(m_added)) {
        if (!m_field || !m_field->options().contains(option))
            delete option;
    }
}

// A null field counts as not accepted and no dialog is opened. The title is the field's name, so
// the user sees which column is being edited.
bool DlgOption::editOptions(CFormatField *field, QWidget *parent)
{
    if (!field)
        return false;
    DlgOption dialog(parent);
    dialog.setOptions(field, field->options());
    dialog.setTitle(field->name());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // the field deletes the options it had and is not given back; the new
    // ones left out go with the dialog
    field->setOptions(dialog.options());
    return true;
}

void DlgOption::loadDialogStyle(QWidget *dialog)
{
    // The sheet comes from the program's resources; if it cannot be opened the dialog keeps the
    // style it had.
    QFile style(QStringLiteral(":/images/dlgformat.css"));
    if (style.open(QIODevice::ReadOnly))
        dialog->setStyleSheet(QString::fromUtf8(style.readAll()));
}

void DlgOption::buildForm()
{
    auto *screenBack = new QLabel(this);
    screenBack->setObjectName(QStringLiteral("screenBack"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(screenBack);

    // This label and contentBack are made without a parent; centrePanel() puts them into a layout
    // on screenBack, which makes them its children.
    auto *titleBack = new QLabel;
    titleBack->setObjectName(QStringLiteral("titleBack"));
    titleBack->setFixedSize(700, 45);
    m_lblTitle = new QLabel(tr("选项设置"));
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_btnClose = new Button;
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(18, 18);
    auto *titleRow = new QHBoxLayout(titleBack);
    titleRow->setContentsMargins(20, 0, 20, 0);
    titleRow->addWidget(m_lblTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_btnClose);

    auto *contentBack = new QLabel;
    contentBack->setObjectName(QStringLiteral("contentBack"));
    // Of the 345 pixels of height, the add row takes 50, the buttons 40 and the space below them
    // 15. The table's margins take 20, so 220 are left for the table.
    contentBack->setFixedSize(700, 345);
    m_btnAdd = new Button;
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setFixedSize(88, 40);
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(10, 10, 10, 0);
    addRow->addWidget(m_btnAdd);
    addRow->addStretch();

    m_table = new OrderTableView;
    m_table->setObjectName(QStringLiteral("tableView2"));
    m_table->initTable({tr("标题"), tr("图片"), tr("操作")}, 100, 80, false);
    // The columns add up to 120 + 180 + 350 = 650 pixels, inside the 680 that the 700 wide panel
    // leaves between the margins of 10.
    m_table->setColumnWidth(TitleColumn, 120);
    m_table->setColumnWidth(PictureColumn, 180);
    m_table->setColumnWidth(ButtonColumn, 350);
    auto *tableRow = new QHBoxLayout;
    tableRow->setContentsMargins(10, 10, 10, 10);
    tableRow->addWidget(m_table);

    m_btnConfirm = new Button;
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnConfirm->setText(tr("确 定"));
    m_btnConfirm->setTextColor(255, 255, 255);
    m_btnConfirm->setFixedSize(102, 40);
    m_btnCancel = new Button;
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setText(tr("取 消"));
    m_btnCancel->setFixedSize(102, 40);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnConfirm);
    buttonRow->addSpacing(20);
    buttonRow->addWidget(m_btnCancel);
    buttonRow->addStretch();

    auto *content = new QVBoxLayout(contentBack);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addLayout(addRow);
    // The stretch of 1 gives the spare height to the table, while the add row and the buttons keep
    // theirs.
    content->addLayout(tableRow, 1);
    content->addLayout(buttonRow);
    content->addSpacing(15);

    DlgOption::centrePanel(screenBack, titleBack, contentBack);
}

// The title bar and the content stacked, centred on the darkened screen.
void DlgOption::centrePanel(QWidget *screenBack, QWidget *titleBack, QWidget *contentBack)
{
    // The stretches on both sides of each layout share the free space equally, which keeps the
    // fixed-size panel in the middle at any screen size.
    auto *panel = new QVBoxLayout;
    panel->setSpacing(0);
    panel->addWidget(titleBack);
    panel->addWidget(contentBack);
    auto *across = new QHBoxLayout;
    across->addStretch();
    across->addLayout(panel);
    across->addStretch();
    auto *down = new QVBoxLayout(screenBack);
    down->addStretch();
    down->addLayout(across);
    down->addStretch();
}

// Appends to the rows already there and does not clear the table, so it is meant for a fresh
// dialog. Edit handling is off during the fill, because writing a title cell would otherwise be
// taken for typing.
void DlgOption::setOptions(CFormatField *field, const QList<CFormatOption *> &options)
{
    m_editHandling = false;
    for (CFormatOption *option : options)
        addRow(option, -1);
    m_editHandling = true;
    m_field = field;
}

QList<CFormatOption *> DlgOption::options() const
{
    // Rows are read from the top and the first empty title ends the list. With the titles "A", ""
    // and "B" only A is returned, and editOptions() then hands the field a list without B. The
    // records themselves are not changed here.
    QList<CFormatOption *> kept;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->cellText(row, TitleColumn).isEmpty())
            break;
        if (CFormatOption *option = rowRecord<CFormatOption>(m_table, row))
            kept.append(option);
    }
    return kept;
}

void DlgOption::setTitle(const QString &title)
{
    m_lblTitle->setText(title);
}

// Writes the record into a row and ties the two together. A row outside the table, such as the -1
// both callers pass, means a new row at the end. Callers switch m_editHandling off first, since
// the title is written before the row has its record.
void DlgOption::addRow(CFormatOption *option, int row)
{
    if (row < 0 || row >= m_table->rowCount())
        row = m_table->appendRow();
    m_table->setCellText(row, TitleColumn, option->text());
    m_table->setCellData(row, TitleColumn, QVariant::fromValue(static_cast<void *>(option)));

    // the picture is chosen by a double click, never typed
    m_table->setCellFlags(row, PictureColumn, Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (!option->image().isEmpty()) {
        const QImage picture = orderPicture(orderPictureFile(option->image()));
        m_table->setCellPixmap(row, PictureColumn, QPixmap::fromImage(picture), QString());
    } else {
        // An option without a picture shows a blue upload text that looks like a link;
        // choosePicture() clears it once a picture is in place.
        m_table->setCellText(row, PictureColumn, tr("上传图片"));
        m_table->setCellForeground(row, PictureColumn, LinkBlue);
    }

    auto *defaultButton = new Button(m_table);
    defaultButton->setObjectName(QStringLiteral("btnOptionDefault"));
    defaultButton->setFixedSize(80, 30);
    auto *deleteButton = new Button(m_table);
    deleteButton->setObjectName(QStringLiteral("btnOptionDelete"));
    deleteButton->setImages(QStringLiteral(":/images/delOption.png"), QStringLiteral(":/images/delOption.png"),
                            QStringLiteral(":/images/delOption.png"));
    deleteButton->setFixedSize(18, 18);
    // Both slots find their option through sender() and not through a row number kept here,
    // because deleting a row moves the ones below it up.
    connect(defaultButton, &Button::clicked, this, &DlgOption::doSetDefault);
    connect(deleteButton, &Button::clicked, this, &DlgOption::doDelete);
    // optionOf() recognises a button through the record, so the buttons must be handed over before
    // a click can be matched to a row.
    option->setButtons(defaultButton, deleteButton);
    // the record only signals its mark; the button that shows it draws it
    connect(option, &CFormatOption::defaultChanged, defaultButton,
            [defaultButton](bool isDefault) { showDefaultMark(defaultButton, isDefault); });
    // Setting the mark to the value it already has makes the record signal it to the connection
    // above, which gives the new button its text.
    option->setDefault(option->isDefault());

    m_table->setCellWidgets(row, ButtonColumn, {defaultButton, deleteButton});
    // The cell itself can be neither selected nor edited; only the two buttons in it react.
    m_table->setCellFlags(row, ButtonColumn, Qt::NoItemFlags);
}

// Returns -1 for null as well as for a record whose row was deleted, so callers can pass on a
// failed lookup without a test of their own.
int DlgOption::rowOf(const CFormatOption *option) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (option && rowRecord<CFormatOption>(m_table, row) == option)
            return row;
    }
    return -1;
}

CFormatOption *DlgOption::optionOf(const QObject *button) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        CFormatOption *option = rowRecord<CFormatOption>(m_table, row);
        if (option && option->ownsButton(button))
            return option;
    }
    return nullptr;
}

// Takes away the row only. The field still owns the record until the edit is confirmed, so
// cancelling brings the option back.
void DlgOption::doDelete()
{
    const int row = rowOf(optionOf(sender()));
    if (row >= 0)
        m_table->removeRow(row);
}

void DlgOption::doSetDefault()
{
    if (sender() == m_actSetDefault) {
        // the menu entry names a row, not a button: it always marks
        if (m_menuOption && rowOf(m_menuOption) >= 0)
            markDefault(m_menuOption, false);
        return;
    }
    if (CFormatOption *chosen = optionOf(sender()))
        markDefault(chosen, true);
}

// With toggle, a click on the option that is already the default clears it and leaves no default
// at all. Without it, as from the menu, the chosen option ends up marked whatever it was before.
void DlgOption::markDefault(CFormatOption *chosen, bool toggle)
{
    const bool mark = toggle ? !chosen->isDefault() : true;
    // rows deleted here still belong to the field until it is confirmed:
    // they lose the mark too, so a cancelled edit leaves one default at most
    QList<CFormatOption *> known = m_added;
    if (m_field) {
        for (CFormatOption *option : m_field->options()) {
            if (!known.contains(option))
                known.append(option);
        }
    }
    for (int row = 0; row < m_table->rowCount(); ++row) {
        CFormatOption *option = rowRecord<CFormatOption>(m_table, row);
        if (option && !known.contains(option))
            known.append(option);
    }
    for (CFormatOption *option : qAsConst(known))
        option->setDefault(option == chosen && mark);
}

void DlgOption::doRowDoubleClicked(const QModelIndex &index)
{
    if (index.column() != PictureColumn || !rowRecord<CFormatOption>(m_table, index.row()))
        return;
    choosePicture(index.row());
}

void DlgOption::choosePicture(int row)
{
    // A guarded pointer, because the record could be deleted while the file chooser is open; it
    // then reads as null.
    const QPointer<CFormatOption> option = rowRecord<CFormatOption>(m_table, row);
    const QString file = FileChooser::openFile(m_table, tr("选择图片"), StartFolder::Pictures,
                                                      FileFilter::of(tr("格式"), {QStringLiteral("*.jpg")}));
    if (!PublicFunc::getInstance()->checkPictureLoadable(file))
        return;
    const QString address = PublicFunc::uniquePictureName(QString(), file, QStringLiteral("formatoption"));
    bool uploaded = false;
    {
        WaitCursor wait;
        HttpFile http;
        uploaded = http.uploadToObjectStore(file, address);
    }
    if (!uploaded) {
        // the option keeps the picture it had
        WarnDlg::inform(tr("上传失败"));
        return;
    }
    // the choosers let input in: find the option's row again
    const int current = rowOf(option);
    // The record may be gone, or alive without a row. In the second case it still gets the new
    // address, and only the drawing is skipped.
    if (!option)
        return;
    option->setImage(address);
    if (current < 0)
        return;
    m_table->setCellText(current, PictureColumn, QString());
    // The cell is drawn from the local file just chosen, while the record keeps the uploaded name.
    m_table->setCellPixmap(current, PictureColumn, QPixmap::fromImage(orderPicture(file)), QString());
}

void DlgOption::doItemChanged(QStandardItem *item)
{
    // Ignores changes made while rows are filled and those outside the title column, such as the
    // picture cell being redrawn.
    if (!m_editHandling || !item || item->column() != TitleColumn)
        return;
    if (CFormatOption *option = rowRecord<CFormatOption>(m_table, item->row()))
        option->setText(item->text());
}

void DlgOption::doCellContextMenu(int row, int column, const QPoint &pos)
{
    if (column != TitleColumn)
        return;
    CFormatOption *option = rowRecord<CFormatOption>(m_table, row);
    if (!option)
        return;
    // Remembered before the menu opens, because doSetDefault() runs from inside exec() and the
    // action itself does not say which row was meant.
    m_menuOption = option;
    QMenu menu(this);
    menu.addAction(m_actSetDefault);
    menu.exec(pos);
}

void DlgOption::doConfirm()
{
    accept();
}

void DlgOption::doAdd()
{
    auto *option = new CFormatOption(m_field);
    // The first option of an empty table starts as the default. The mark is set before addRow(),
    // which then draws it on the new button.
    if (m_table->rowCount() == 0)
        option->setDefault(true);
    // Recorded as made here, so the destructor can delete it if the field does not take it.
    m_added.append(option);
    m_editHandling = false;
    addRow(option, -1);
    m_editHandling = true;
}
