/*
 * Shows the deletion records in a table and filters them by the search text. The request object
 * fetches them and hands the text to loadDataDone(), which keeps the parsed list in m_records and
 * fills the table. doSearch() rebuilds the rows from that list without a new request. Both paths
 * add rows through addRecordRow(), so cells look the same after a load and after a search.
 */
#include "libraryrecord.h"

#include "libraryrecordutil.h"
#include "searchbox.h"
#include "titlebar.h"

#include "vjson.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The position is the table column, so the order must follow the header labels, and type must stay
// at 1, the column that is shown and searched as text.
const char *const recordKeys[] = {"library_name", "type", "ip", "address", "mac", "reason", "create_time"};

} // namespace

// m_util gets no parent, so the destructor has to delete it.
LibraryRecord::LibraryRecord(QWidget *parent)
    : QWidget(parent)
    , m_util(new LibraryRecordUtil)
{
    setFixedSize(766, 399);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    // The margin leaves room for the 5 pixel frame that paintEvent() draws.
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("titleBar"));
    m_title->setDialogMode(1);
    m_title->setTitle(tr("删除记录"));
    m_title->hideMinButton();
    m_title->hideHelpButton();
    layout->addWidget(m_title);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(30);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch();
    m_search = new SearchBox(bar);
    m_search->setObjectName(QStringLiteral("searchBox"));
    barLayout->addWidget(m_search);
    barLayout->addSpacing(20);
    layout->addWidget(bar);

    m_table = new QTableWidget(0, 7, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({tr("名称"), tr("类型"), tr("网络ip"), tr("地址"), tr("MAC地址"),
                                        tr("删除原因"), tr("删除时间")});
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table);

    connect(m_search, &SearchBox::sSearchText, this, &LibraryRecord::doSearch);
    connect(m_util, &LibraryRecordUtil::sLoadDataDone, this, &LibraryRecord::loadDataDone);
}

LibraryRecord::~LibraryRecord()
{
    delete m_util;
}

QString LibraryRecord::typeText(const QString &type)
{
    // The index is the code: "0" gives 图库 and "10" gives 案例. The list is built at the first call,
    // so the texts keep the language of that moment.
    static const QStringList texts = {tr("图库"),   tr("产品目录"), tr("产品"), tr("场景目录"),
                                      tr("场景"),   tr("素材目录"), tr("素材"), tr("色卡目录"),
                                      tr("色卡"),   tr("案例目录"), tr("案例")};
    bool ok = false;
    const int code = type.toInt(&ok);
    // only the exact codes have a text: " 3" or "03" stay as they came
    if (!ok || code < 0 || code >= texts.size() || QString::number(code) != type)
        return type;
    return texts.at(code);
}

void LibraryRecord::loadRecords()
{
    // the request object shows the wait cursor until the records are in
    m_util->loadData();
}

void LibraryRecord::fitColumns()
{
    const int widths[] = {60, 90, 120, 90, 130, 90};
    for (int column = 0; column < 6; ++column)
        m_table->setColumnWidth(column, widths[column]);
    // The last column takes what the six fixed ones leave, which add up to 580: a table 756 wide
    // gives it 176. The horizontal scroll bar is off, so the columns have to fit the width.
    m_table->setColumnWidth(6, m_table->width() - 580);
}

void LibraryRecord::addRecordRow(const QVariantMap &record)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    QFont font = m_table->font();
    font.setPointSize(10);
    for (int column = 0; column < 7; ++column) {
        // A key the record lacks gives an empty cell.
        QString text = record.value(QLatin1String(recordKeys[column])).toString();
        if (column == 1)
            text = typeText(text);
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        item->setFont(font);
        m_table->setItem(row, column, item);
    }
}

void LibraryRecord::loadDataDone(const QString &text)
{
    m_table->setRowCount(0);
    bool ok = false;
    const QVariant records = parse(text, ok);
    // A text that does not parse empties the list too, so a later search cannot bring back rows of
    // the load before.
    m_records = ok ? records.toList() : QVariantList();
    for (const QVariant &record : qAsConst(m_records))
        addRecordRow(record.toMap());
}

void LibraryRecord::doSearch()
{
    m_table->setRowCount(0);
    const QString key = m_search->text();
    for (const QVariant &element : qAsConst(m_records)) {
        const QVariantMap record = element.toMap();
        // The type is matched by its shown text: 目录 finds the codes 1, 3, 5, 7 and 9. An empty key
        // matches every record.
        bool match = key.isEmpty()
                || typeText(record.value(QStringLiteral("type")).toString()).contains(key, Qt::CaseSensitive);
        for (int column = 0; column < 7 && !match; ++column) {
            // Column 1 was tested above; testing its raw code here would let a key such as "3" hit
            // records for a number the table does not show.
            if (column != 1)
                match = record.value(QLatin1String(recordKeys[column])).toString().contains(key, Qt::CaseSensitive);
        }
        if (match)
            addRecordRow(record);
    }
}

void LibraryRecord::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen(QColor(65, 65, 65));
    pen.setWidth(5);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on its line, so moving the rectangle in by half of its width of 5 keeps
    // the whole stroke inside the window.
    painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
}

void LibraryRecord::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}
