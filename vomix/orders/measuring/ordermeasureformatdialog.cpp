/*
 * Shows the measure formats in a panel over the parent and saves the edited list in two steps. The
 * constructor builds the widgets and loads both format lists from the local database; from then on
 * the table holds the working copy. Confirming checks the rows, keeps a copy of them and sends
 * them to the server as one replacement list. The answer comes back through onDoRequestDone, which
 * writes the kept copy to the local database only after a "yes". If that local write fails, the
 * dialog stays open and asks for a reload. The saveMeasureFormat signal tells listeners that the
 * local list has changed.
 */
#include "ordermeasureformatdialog.h"

#include "measureformatreload.h"
#include "orderhttprequestutil.h"
#include "ordermeasureformattableview.h"
#include "sendguard.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vnetwork.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QPushButton *orangeButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedSize(82, 35);
    button->setStyleSheet(QStringLiteral(
            "QPushButton{background-color: rgb(255, 68, 0); color: white; font-size: 14px; border-radius: 3px;}"));
    return button;
}

} // namespace

OrderMeasureFormatDialog::OrderMeasureFormatDialog(QWidget *parent)
    : QWidget(parent)
{
    // close() therefore ends the dialog for good, through a deferred delete; the children, the
    // request object and the toasts go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A child is placed in its parent's own coordinates, and rect() starts at 0,0, so this covers
    // the parent entirely. The size is read once, here, so the parent should already be laid out.
    if (parent)
        setGeometry(parent->rect());
    m_request = new OrderHttpRequestUtil(this);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *backdrop = new QLabel(this);
    if (parent)
        backdrop->setFixedSize(parent->size());
    backdrop->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 200);"));
    outer->addWidget(backdrop);
    auto *backdropLayout = new QVBoxLayout(backdrop);
    auto *panel = new QWidget(backdrop);
    // The title, button and bottom strips below are fixed to the same 365 pixels; change them
    // together.
    panel->setFixedWidth(365);
    // The spare height is shared 1 to 4, which puts the panel above the middle. With 500 pixels to
    // spare, about 100 end up above it and 400 below.
    backdropLayout->addStretch(1);
    backdropLayout->addWidget(panel, 0, Qt::AlignHCenter);
    backdropLayout->addStretch(4);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setSpacing(0);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    auto *title = new QWidget(panel);
    title->setFixedSize(365, 45);
    title->setStyleSheet(QStringLiteral(
            "background-color: rgb(255, 68, 0); border-top-left-radius: 3px; border-top-right-radius: 3px;"));
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(tr("测量格式"), title);
    caption->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-family: \"微软雅黑\";"));
    m_close = new QPushButton(title);
    m_close->setFixedSize(18, 18);
    m_close->setStyleSheet(QStringLiteral("border: none; image: url(:/images/order_close_white.png);"));
    titleLayout->addSpacing(10);
    titleLayout->addWidget(caption);
    titleLayout->addStretch();
    titleLayout->addWidget(m_close);
    titleLayout->addSpacing(10);

    auto *buttons = new QWidget(panel);
    buttons->setFixedSize(365, 45);
    buttons->setStyleSheet(QStringLiteral("background-color: white;"));
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setSpacing(10);
    buttonsLayout->setContentsMargins(10, 10, 10, 10);
    m_add = orangeButton(tr("添加"), buttons);
    m_remove = orangeButton(tr("删除"), buttons);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(m_add);
    buttonsLayout->addWidget(m_remove);

    auto *area = new QWidget(panel);
    area->setStyleSheet(QStringLiteral("background-color: white;"));
    auto *areaLayout = new QVBoxLayout(area);
    m_table = new OrderMeasureFormatTableView(area);
    m_table->setHeaderItems({QVariantMap{{QStringLiteral("display"), tr("格式名称")},
                                         {QStringLiteral("textalignment"), QStringLiteral("center")}},
                             QVariantMap{{QStringLiteral("display"), tr("关联下单格式名称")},
                                         {QStringLiteral("textalignment"), QStringLiteral("center")}}});
    m_table->setColumnWidth(0, 100);
    // The name column keeps its 100 pixels and the combo box column takes the rest of the panel.
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(50);
    m_table->setStyleSheet(m_table->commonStyleSheet());
    // Only a double click opens the name for typing; a single click just selects the row, which is
    // what the remove button works on.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(false);
    m_table->setFixedHeight(300);
    areaLayout->addWidget(m_table);

    auto *bottom = new QWidget(panel);
    bottom->setFixedSize(365, 90);
    bottom->setStyleSheet(QStringLiteral(
            "background-color: white; border-bottom-left-radius: 3px; border-bottom-right-radius: 3px;"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setSpacing(0);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_confirm = new QPushButton(tr("确定"), bottom);
    m_confirm->setFixedSize(100, 35);
    m_confirm->setStyleSheet(QStringLiteral("background-color: rgb(255, 58, 0); color: white;"));
    m_cancel = new QPushButton(tr("取消"), bottom);
    m_cancel->setFixedSize(100, 35);
    m_cancel->setStyleSheet(QStringLiteral("background-color: rgb(218, 218, 218); color: black;"));
    bottomLayout->addStretch();
    bottomLayout->addWidget(m_confirm);
    bottomLayout->addSpacing(20);
    bottomLayout->addWidget(m_cancel);
    bottomLayout->addStretch();

    panelLayout->addWidget(title);
    panelLayout->addWidget(buttons);
    panelLayout->addWidget(area, 1);
    panelLayout->addWidget(bottom);

    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_add, &QPushButton::clicked, this, &OrderMeasureFormatDialog::onAddRowClicked);
    connect(m_remove, &QPushButton::clicked, this, &OrderMeasureFormatDialog::onRemoveRowClicked);
    connect(m_confirm, &QPushButton::clicked, this, &OrderMeasureFormatDialog::onConfirmClicked);
    connect(m_cancel, &QPushButton::clicked, this, &OrderMeasureFormatDialog::onCancelClicked);
    // One connection serves the dialog's whole life, so the handler tells answers apart by their
    // action.
    connect(m_request, &OrderHttpRequestUtil::doRequestDone, this, &OrderMeasureFormatDialog::onDoRequestDone);
    // Comes last because it fills m_table, which has to exist by now.
    loadMeasureFormats();
}

// Rebuilds both lists from the local database and refills the table, so edits not yet saved are
// lost. A query that fails leaves its list empty. It runs at construction and again after a
// successful reload.
void OrderMeasureFormatDialog::loadMeasureFormats()
{
    m_orderFormats.clear();
    m_rows.clear();
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // Only default order formats are offered as choices. If there are none, the table's addRow
    // refuses to add a row.
    if (query.exec(QStringLiteral("SELECT id,name FROM new_format WHERE is_default = 1 ORDER BY priority ASC"))) {
        while (query.next())
            m_orderFormats << QVariantMap{{QStringLiteral("id"), query.value(0)},
                                          {QStringLiteral("name"), query.value(1)}};
    }
    // The query object can be reused because the first result has already been copied into
    // m_orderFormats. The inner join leaves out a measure format whose related_fid matches no
    // order format.
    if (query.exec(QStringLiteral("SELECT\nMF.id AS measure_format_id,\nMF.name AS measure_format_name,\n"
                                  "NF.id AS new_format_id,\nNF.name AS new_format_name\n"
                                  "FROM measure_format AS MF\nINNER JOIN new_format AS NF\n"
                                  "ON MF.related_fid = NF.id"))) {
        while (query.next())
            m_rows << QVariantMap{{QStringLiteral("measure_format_id"), query.value(0)},
                                  {QStringLiteral("measure_format_name"), query.value(1)},
                                  {QStringLiteral("new_format_id"), query.value(2)},
                                  {QStringLiteral("new_format_name"), query.value(3)}};
    }
    // The formats go in before the rows: the table fills its combo boxes from them while it builds
    // the rows, and later reads a choice by its position in this same list.
    m_table->setOrderFormats(m_orderFormats);
    m_table->loadData(m_rows);
}

void OrderMeasureFormatDialog::onAddRowClicked(bool)
{
    // without a default order format there is nothing to relate a row to
    m_table->addRow();
}

void OrderMeasureFormatDialog::onRemoveRowClicked(bool)
{
    // Without a selection first() would have nothing to return, hence the check. Single selection
    // means the first index gives the only row concerned.
    const QModelIndexList selected = m_table->selectedIndexes();
    if (selected.isEmpty())
        return;
    m_table->removeRowAt(selected.first().row());
}

void OrderMeasureFormatDialog::onCancelClicked(bool)
{
    close();
}

// Keeps one label per text and shows it again on later calls, so repeated failures do not pile up
// labels. The label is centred when it is created, from the dialog's size at that moment.
void OrderMeasureFormatDialog::showToast(const QString &text)
{
    TipLabel *toast = m_toasts.value(text);
    if (!toast) {
        toast = new TipLabel(text, this);
        toast->move((width() - toast->width()) / 2, (height() - toast->height()) / 2);
        m_toasts.insert(text, toast);
    }
    toast->showTimed();
}

// Checks the whole list before anything is sent: each name must be filled in and unique, and each
// order format may be used by one row only. One pass gathers all three results, then the first
// problem in the order empty, same name, same format is reported.
void OrderMeasureFormatDialog::onConfirmClicked(bool)
{
    const QVariantList rows = m_table->allDataList();
    QSet<QString> names;
    QSet<QString> formats;
    bool emptyName = false;
    bool sameName = false;
    bool sameFormat = false;
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        const QString name = row.value(QStringLiteral("measure_format_name")).toString();
        // Compared as text, so an id read from the database and one set by a combo box match
        // whatever type their variants hold.
        const QString format = row.value(QStringLiteral("new_format_id")).toString();
        emptyName = emptyName || name.isEmpty();
        // The sets are asked before this row is inserted; the other way round each row would count
        // as its own duplicate.
        sameName = sameName || names.contains(name);
        sameFormat = sameFormat || formats.contains(format);
        names.insert(name);
        formats.insert(format);
    }
    // Goes before the duplicate check because two unnamed rows also share the name "", and the
    // missing name is the more useful message.
    if (emptyName) {
        showToast(tr("格式名称不为空!"));
        return;
    }
    if (sameName) {
        showToast(tr("格式名称不相同!"));
        return;
    }
    if (sameFormat) {
        showToast(tr("关联格式下单名称不相同!"));
        return;
    }
    // signed out the request object sends nothing and answers nothing: the
    // button must not wait for it
    if (Fendal::VNetwork::sessionId().isEmpty() || !SendGuard::begin(m_confirm))
        return;
    // Set before the request goes out, so the handler finds these rows however soon the answer
    // comes.
    m_sentRows = rows;
    m_request->doRequestReplaceOrderMeasureFormat(rows);
}

void OrderMeasureFormatDialog::onDoRequestDone(QString action, QString content)
{
    // Leaves before the scope guard below exists, so an answer to some other action cannot release
    // the confirm button while the replacement is still pending.
    if (action != QLatin1String(OrderHttpRequestUtil::ACTION_REPLACE_ORDER_MEASURE_FORMAT))
        return;
    // the button comes back once this answer is dealt with, however it ends
    const auto end = qScopeGuard([this] { SendGuard::end(m_confirm); });
    if (content != QLatin1String("yes")) {
        qDebug() << "server error " << content;
        showToast(tr("保存失败!"));
        return;
    }
    if (!storeMeasureFormats(m_sentRows)) {
        // The server holds the new list and ours could not follow: say so,
        // and take the server's list rather than keep one it no longer has.
        showToast(tr("保存失败!"));
        rereadMeasureFormats();
        return;
    }
    showToast(tr("保存成功!"));
    // Deletion on close is deferred to the event loop, so the signal below and the scope guard
    // still work on a live object.
    close();
    emit saveMeasureFormat();
}

void OrderMeasureFormatDialog::rereadMeasureFormats()
{
    MeasureFormatReload *reload = MeasureFormatReload::start();
    // Passing this as the context drops the connection if the dialog is destroyed before the
    // reload finishes, so the lambda never runs on a deleted dialog.
    connect(reload, &MeasureFormatReload::done, this, [this](bool stored) {
        // The table is not refilled then and keeps the rows the user last saw.
        if (!stored)
            return;
        loadMeasureFormats();
        // the local list changed: the measuring editor builds its columns anew
        emit saveMeasureFormat();
    });
}

// Makes the local table match the given rows: deletes what is no longer listed, then updates or
// inserts each row with its position as priority. Returns false when the transaction cannot start,
// a statement fails or the commit fails; changes are rolled back in the last two cases. The
// table's own rows are not touched.
bool OrderMeasureFormatDialog::storeMeasureFormats(const QVariantList &rows)
{
    QVariantList kept;
    QSet<int> keptIds;
    QSet<QString> keptNames;
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        // Unnamed rows are left out before numbering, so they leave no gap in the priorities.
        if (row.value(QStringLiteral("measure_format_name")).toString().isEmpty())
            continue;
        kept << row;
        keptIds.insert(row.value(QStringLiteral("measure_format_id")).toInt());
        keptNames.insert(row.value(QStringLiteral("measure_format_name")).toString());
    }

    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);
    QStringList gone;
    if (query.exec(QStringLiteral("SELECT id,name FROM measure_format"))) {
        while (query.next()) {
            const int id = query.value(0).toInt();
            // A stored row goes only if neither its id nor its name is kept. With 1 A, 2 B, 3 C
            // stored and the rows 1 A and -1 B given, only 3 is deleted: 2 stays because a new row
            // took over its name, and the loop below updates it.
            if (!keptIds.contains(id) && !keptNames.contains(query.value(1).toString()))
                gone << QString::number(id);
        }
    } else {
        qDebug() << query.lastError().text();
    }

    // one transaction: a statement that fails leaves the old list whole
    if (!db.transaction()) {
        qDebug() << db.lastError().text();
        return false;
    }
    // Runs the statement prepared last. On failure it has already rolled back, so callers only
    // need to return false and must not go on with further statements.
    const auto run = [&query, &db](const char *prefix) {
        qDebug() << prefix << query.lastQuery() << query.boundValues();
        if (query.exec())
            return true;
        qDebug() << query.lastError().text();
        db.rollback();
        return false;
    };
    if (!gone.isEmpty()) {
        // the ids are our own numbers, read just above
        query.prepare(QStringLiteral("DELETE FROM measure_format WHERE id IN (%1)").arg(gone.join(QLatin1Char(','))));
        if (!run("1 sql = "))
            return false;
    }
    // Priorities count from 1 in list order: three kept rows get 1, 2 and 3.
    int priority = 0;
    for (const QVariant &entry : kept) {
        const QVariantMap row = entry.toMap();
        ++priority;
        const int id = row.value(QStringLiteral("measure_format_id")).toInt();
        const QString name = row.value(QStringLiteral("measure_format_name")).toString();
        const int fid = row.value(QStringLiteral("new_format_id")).toInt();
        // The table gives -1 to a row added by the user, which has no database id yet. Such a row
        // is looked up by name, so re-adding a removed name updates the stored row instead of
        // inserting a second one.
        if (id == -1) {
            query.prepare(QStringLiteral("SELECT COUNT(1) FROM measure_format WHERE name = ?"));
            query.addBindValue(name);
            if (!run("2 sql = "))
                return false;
            // A result starts before its first record, so next() has to come before value(). The
            // count must also be read here, since the next prepare discards it.
            const bool stored = query.next() && query.value(0).toInt() > 0;
            if (stored) {
                query.prepare(QStringLiteral("UPDATE measure_format SET priority = ?,related_fid = ? WHERE name = ?"));
                query.addBindValue(priority);
                query.addBindValue(fid);
                query.addBindValue(name);
            } else {
                query.prepare(QStringLiteral("INSERT INTO measure_format(name,priority,related_fid) VALUES(?,?,?)"));
                query.addBindValue(name);
                query.addBindValue(priority);
                query.addBindValue(fid);
            }
        } else {
            // Known rows are found by id, which is what lets their name change.
            query.prepare(
                    QStringLiteral("UPDATE measure_format SET name = ?,priority = ?,related_fid = ? WHERE id = ?"));
            query.addBindValue(name);
            query.addBindValue(priority);
            query.addBindValue(fid);
            query.addBindValue(id);
        }
        if (!run("3 sql = "))
            return false;
    }
    if (!db.commit()) {
        qDebug() << db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
