/*
 * Shows the lines of one order group as a table with a check box per row, opens a line's big
 * picture or further details on a double click, and exports the table to a workbook. setGroup
 * drives it: it asks the server for the shown fields and the field names, then builds headers,
 * records, rows and check boxes. The steps share one column layout: check box, picture, one column
 * per shown field in ascending id, details last. The widget owns the line records and the rows
 * merely point to them, so the table is emptied before the records are deleted.
 */
#include "dlgorder.h"

#include "button.h"
#include "cformatfield.h"
#include "corderformat.h"
#include "corderline.h"
#include "dlgorderimage.h"
#include "dlgordermore.h"
#include "excelexporter.h"
#include "folderopener.h"
#include "orderexportfile.h"
#include "orderheaderview.h"
#include "ordertableview.h"
#include "plaintext.h"
#include "vcommand.h"
#include "vnetwork.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QModelIndex>
#include <QPushButton>
#include <QVBoxLayout>

// Null until a double click on a picture has created the dialog.
DlgOrderImage *DlgOrder::imageDialog() const
{
    return m_imageDialog;
}

DlgOrder::DlgOrder(const QRect &rect, QWidget *parent)
    : QWidget(parent)
{
    // setupForm sets a size of its own, so the caller's rectangle has to come after it.
    setupForm();
    setGeometry(rect);
}

DlgOrder::~DlgOrder()
{
    // The image dialog hangs under a widget further up, or under none, so it isn't deleted along
    // with this one.
    if (m_imageDialog)
        m_imageDialog->deleteLater();
    m_table->clearTable();
    qDeleteAll(m_lines);
}

void DlgOrder::setupForm()
{
    setObjectName(QStringLiteral("DlgOrder"));
    resize(629, 445);
    setStyleSheet(QStringLiteral("QWidget#DlgOrder{background-color: rgb(240, 240, 240);}"));
    // A QWidget subclass without a paintEvent of its own needs this for its style sheet background
    // to be painted.
    setAttribute(Qt::WA_StyledBackground);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(70);
    titleWidget->setAttribute(Qt::WA_StyledBackground);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color: white;}"));
    auto *titleLayout = new QHBoxLayout(titleWidget);
    titleLayout->setSpacing(10);
    titleLayout->setContentsMargins(22, 0, 22, 0);

    m_btnBack = new QPushButton(tr("订单"), titleWidget);
    m_btnBack->setObjectName(QStringLiteral("btn_back"));
    m_btnBack->setStyleSheet(QStringLiteral("font: 10pt \"微软雅黑\";color: #ff4400;"
                                            "background-color: transparent;border: none;"));
    titleLayout->addWidget(m_btnBack);

    auto *label2 = new QLabel(tr("/  订货单"), titleWidget);
    label2->setObjectName(QStringLiteral("label_2"));
    label2->setStyleSheet(QStringLiteral("font: 10pt \"微软雅黑\";color: rgb(130, 130, 130);"));
    titleLayout->addWidget(label2);
    titleLayout->addStretch();

    auto *label = new QLabel(tr("订货单"), titleWidget);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("font: 12pt \"微软雅黑\";"));
    titleLayout->addWidget(label);

    m_title = new QLabel(titleWidget);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setStyleSheet(QStringLiteral("font: bold 20pt \"宋体\";color: rgb(130, 130, 130);"));
    m_title->hide();
    titleLayout->addWidget(m_title);
    titleLayout->addStretch();

    m_btnExport = new Button(titleWidget);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    m_btnExport->setText(tr("导出"));
    m_btnExport->setMinimumSize(90, 40);
    m_btnExport->setFixedHeight(40);
    m_btnExport->setFontSize(10);
    QFont exportFont = m_btnExport->font();
    exportFont.setFamily(QStringLiteral("微软雅黑"));
    m_btnExport->setFont(exportFont);
    m_btnExport->setTextColor(130, 130, 130);
    m_btnExport->setStyleSheet(QStringLiteral("border: 2px solid rgb(240, 240, 240);border-radius: 5px;"));
    titleLayout->addWidget(m_btnExport);
    verticalLayout->addWidget(titleWidget);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral("QFrame#frame{background-color: rgb(240, 240, 240);}"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(20, 20, 20, 20);
    m_table = new OrderTableView(frame);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setStyleSheet(QStringLiteral(
            "QTableView{border:0px solid white;gridline-color:rgb(230,230,230);font-size:14px;color:black;"
            "background-color:white;alternate-background-color:rgb(248,248,248);}"
            "QHeaderView::section{background-color:#358ff0;color:white;font-size:14px;height:40px;"
            "border:0px solid white;border-left:1px solid rgb(230,230,230);"
            "border-right:1px solid rgb(230,230,230);}"));
    grid->addWidget(m_table, 0, 0);
    verticalLayout->addWidget(frame);

    m_header = new OrderHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(m_header);

    connect(m_header, &OrderHeaderView::sectionCheckStateChanged, this, &DlgOrder::setCheckBoxListState);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &DlgOrder::doRowDoubleClicked);
    connect(m_btnExport, &Button::clicked, this, &DlgOrder::doExport);
    // Must come after the children have been made and named, since it looks them up by object
    // name.
    QMetaObject::connectSlotsByName(this);
}

void DlgOrder::setGroup(const QVariantMap &groupFormat, const QVariantList &lines, const QString &customer)
{
    // the rows point to the lines: empty the table before the lines go
    m_table->clearTable();
    clearLines();
    m_customer = customer;

    PlainText::show(m_title, groupFormat.value(QStringLiteral("title")).toMap().value(QStringLiteral("name")).toString());

    // With three shown fields there are six headers: an empty one for the check boxes, the
    // picture, the three names and the details. addToTable fills the same layout from
    // m_shownFields, so that map must be loaded before the rows are added.
    QStringList headers{QString(), tr("产品图片")};
    loadShownFields(&headers);
    headers << tr("更多...");
    loadFieldNames();

    m_table->initTable(headers, 200, 150, true);
    for (const QVariant &element : lines) {
        auto *line = new COrderLine;
        line->read(element.toMap());
        m_lines.append(line);
    }
    for (COrderLine *line : qAsConst(m_lines))
        line->addToTable(m_table, m_shownFields);

    adjustTable();
    buildCheckBoxes();
}

void DlgOrder::clearLines()
{
    // The records are freed outright, so the caller must have emptied the table.
    qDeleteAll(m_lines);
    m_lines.clear();
}

void DlgOrder::loadShownFields(QStringList *headers)
{
    m_shownFields.clear();
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
            ->runCmd(Fendal::VCommand(QStringLiteral("load_default_order_format")));
    QList<CFormatField *> fields;
    // Without a usable reply the map stays empty, and the table has just the check box, picture
    // and details columns.
    if (!reply.isEmpty() && CFormatField::readFixedFields(reply, &fields)) {
        for (const CFormatField *field : qAsConst(fields))
            m_shownFields.insert(field->id(), field->name());
    }
    // Stands outside the if so that any fields read before a failure are freed as well.
    qDeleteAll(fields);
    // The lines fill their value columns in ascending field id, so the
    // headers follow the same order, whatever order the reply had.
    for (const QString &name : qAsConst(m_shownFields))
        headers->append(name);
}

void DlgOrder::loadFieldNames()
{
    // Merges the fields of all formats by id; for an id found in several formats the last name
    // read wins. A field missing here is left out of the details dialog and of the export's extra
    // columns.
    m_fieldNames.clear();
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
            ->runCmd(Fendal::VCommand(QStringLiteral("load_formats")));
    QList<COrderFormat *> formats;
    if (!reply.isEmpty() && COrderFormat::readFormats(reply, &formats)) {
        for (const COrderFormat *format : qAsConst(formats)) {
            for (const CFormatField *field : format->fields())
                m_fieldNames.insert(field->id(), field->name());
        }
    }
    qDeleteAll(formats);
}

void DlgOrder::adjustTable()
{
    m_table->setHorizontalHeader(m_header);
    // This sets the mode of all sections at once, so the fixed width of column 0 must be set after
    // it.
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    if (m_table->columnCount() > 0) {
        m_header->setSectionResizeMode(0, QHeaderView::Fixed);
        m_header->resizeSection(0, CheckColumnWidth);
    }
    for (int row = 0; row < m_table->rowCount(); ++row)
        m_table->setRowHeight(row, RowHeight);
}

void DlgOrder::buildCheckBoxes()
{
    // the old containers went with the table's rows
    m_checkBoxes.clear();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        auto *container = new QWidget;
        container->setStyleSheet(QStringLiteral("background-color: transparent;"));
        auto *layout = new QVBoxLayout(container);
        layout->setAlignment(Qt::AlignCenter);
        layout->setContentsMargins(10, 0, 0, 0);
        auto *box = new QCheckBox(container);
        box->setStyleSheet(QStringLiteral(
                "QCheckBox::indicator{height: 22px; width: 22px; background-color: transparent;}"
                "QCheckBox::indicator:unchecked{border-image: url(:/images/checkBox_uncheck.png)}"
                "QCheckBox::indicator:checked{border-image: url(:/images/checkBox_checked.png)}"));
        // New rows take over the header's present state, so the two agree from the start.
        box->setChecked(m_header->isChecked());
        layout->addWidget(box);
        // Qt emits clicked for a click but not for setChecked, so setCheckBoxListState can set the
        // boxes without running updateHeaderCheckBoxState for each one.
        connect(box, &QCheckBox::clicked, this, &DlgOrder::updateHeaderCheckBoxState);
        m_table->setIndexWidget(m_table->model()->index(row, 0), container);
        m_checkBoxes.append(box);
    }
}

void DlgOrder::setCheckBoxListState(bool checked)
{
    for (QCheckBox *box : qAsConst(m_checkBoxes)) {
        qDebug() << "setCheckBoxListState" << checked;
        box->setChecked(checked);
    }
}

void DlgOrder::updateHeaderCheckBoxState(bool checked)
{
    // One cleared box is enough to clear the header, while the header is ticked only once every
    // box is. With three rows, ticking two leaves it as it is and the third ticks it.
    if (!checked) {
        m_header->setChecked(false);
        return;
    }
    for (const QCheckBox *box : qAsConst(m_checkBoxes)) {
        if (!box->isChecked())
            return;
    }
    m_header->setChecked(true);
}

void DlgOrder::doRowDoubleClicked(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0)
        return;
    COrderLine *line = rowRecord<COrderLine>(m_table, row);
    if (!line)
        return;

    const int column = index.column();
    if (column == PictureColumn) {
        if (!m_imageDialog) {
            // The owner is the grandparent, if there is one, which is why the destructor deletes
            // this dialog itself; the details dialog below is a child and goes with this widget.
            QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
            m_imageDialog = new DlgOrderImage(owner);
        }
        m_imageDialog->setImage(line->pictureFile());
        m_imageDialog->show();
    } else if (column == m_table->columnCount() - 1) {
        if (!m_moreDialog)
            m_moreDialog = new DlgOrderMore(this);
        if (line->fillMoreDialog(m_moreDialog, m_fieldNames, m_shownFields.keys()))
            m_moreDialog->show();
    }
}

void DlgOrder::doExport()
{
    ExcelExporter exporter;
    if (!exporter.addWorkbook())
        return;

    // The last column holds only the double click hint, so the values end one before it: six
    // columns give 4.
    const int lastValueColumn = m_table->columnCount() - 2;
    QStringList headers;
    for (int column = FirstValueColumn; column <= lastValueColumn; ++column)
        headers << m_table->model()->headerData(column, Qt::Horizontal).toString();
    const int valueCount = headers.size();

    const QList<int> shown = m_shownFields.keys();
    QStringList more;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        for (int column = FirstValueColumn; column <= lastValueColumn; ++column) {
            const QModelIndex cell = m_table->model()->index(row, column);
            // The caption comes first and the plain cell text is used when there is none, so a
            // cell shown as a picture can still be exported as words.
            QString text = cell.data(OrderTableView::CaptionRole).toString();
            if (text.isEmpty())
                text = m_table->cellText(row, column);
            // Sheet cells count from 1 and row 1 is kept for the headers, so table row 0 goes to
            // sheet row 2, and table column 2 to sheet column 1.
            exporter.setCell(row + 2, column - 1, text);
        }
        const COrderLine *line = rowRecord<COrderLine>(m_table, row);
        if (!line)
            continue;
        const QMap<QString, QString> details = line->exportAttributes(m_fieldNames, shown);
        for (auto it = details.constBegin(); it != details.constEnd(); ++it) {
            if (!more.contains(it.key()))
                more << it.key();
            // Each new detail name gets the next free column after the values, and later lines
            // reuse it. With three values the first name goes to column 4 and the second to 5.
            exporter.setCell(row + 2, valueCount + 1 + more.indexOf(it.key()), it.value());
        }
    }
    more << tr("下单人");
    headers << more;
    // The customer takes the last column, whose number is known only now that all detail names are
    // gathered. Three values and two names put it in column 6.
    for (int row = 0; row < m_table->rowCount(); ++row)
        exporter.setCell(row + 2, headers.size(), m_customer);
    // The header row is written last because the lines above decide which names it holds.
    for (int j = 0; j < headers.size(); ++j)
        exporter.setCell(1, j + 1, headers.at(j));

    const QString path = newOrderExportFile();
    exporter.saveAndClose(path);
    FolderOpener::showInFileManager(path);
}

void DlgOrder::on_btn_back_clicked()
{
    // Reached through connectSlotsByName, so this slot's name and the object name "btn_back" must
    // change together.
    close();
}
