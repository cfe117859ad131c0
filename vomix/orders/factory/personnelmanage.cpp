/*
 * Keeps a list of personnel in m_personnel and shows all of it, or the entries a search finds, in
 * a table. fillTable takes the list from a server reply, and doSearch rebuilds the rows from
 * m_personnel without a new request. The first cell of a row carries the person's whole record, so
 * clicks, edits and deletions go by that record and its id and not by the row's position in the
 * list. A change therefore has to reach both the list and the table, or the next search would undo
 * it on screen.
 */
#include "personnelmanage.h"

#include "addpersonnelwidget.h"
#include "button.h"
#include "confirmdlg.h"
#include "searchbox.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QNetworkReply>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Lies above Qt::UserRole, clear of the roles Qt uses itself. fillCells stores the record under it
// in column 0; doClicked and rowOfPerson read it back.
const int PersonRole = Qt::UserRole + 1;

// The default colour is an invalid QColor, which stands for leaving the text in the table's normal
// colour.
QTableWidgetItem *personnelCell(const QString &text, const QColor &colour = QColor())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setPointSize(10);
    item->setFont(font);
    if (colour.isValid())
        item->setForeground(colour);
    return item;
}

// A type other than "0" or "1" gives an empty text, so the role cell stays blank.
QString roleText(const QString &type)
{
    if (type == QLatin1String("0"))
        return QStringLiteral("测量人员");
    if (type == QLatin1String("1"))
        return QStringLiteral("安装人员");
    return QString();
}

} // namespace

PersonnelManage::PersonnelManage(QWidget *parent)
    : QWidget(parent)
    , m_searchBox(new SearchBox(this))
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("PersonnelManage"));
    resize(900, 500);
    auto *add = new Button(this);
    add->setObjectName(QStringLiteral("btnAdd"));
    add->setText(QStringLiteral("添加员工"));
    add->setTextColor(QStringLiteral("white"));
    add->setFixedSize(69, 29);
    add->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                   QStringLiteral(":images/yes_button_press.png"));
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setColumnCount(7);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("名称"), QStringLiteral("电话"), QStringLiteral("角色"),
                                         QStringLiteral("备注"), QStringLiteral("录入时间"), QStringLiteral("修改"),
                                         QStringLiteral("删除") });
    // Without this a double click would open a cell for typing, and the text would change without
    // the record behind it.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addStretch();
    row->addWidget(m_searchBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_table);

    connect(add, &Button::clicked, this, &PersonnelManage::showAddPersonnel);
    connect(m_table, &QTableWidget::cellClicked, this, &PersonnelManage::doClicked);
    // Fires on each change of the text, so the table narrows while the user types.
    connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, this, &PersonnelManage::doSearch);
}

void PersonnelManage::loadDataDone(QNetworkReply *reply)
{
    if (reply)
        fillTable(QString::fromUtf8(reply->readAll()));
}

// A reply that cannot be parsed leaves list and table as they were. A readable one replaces both
// and shows everyone, whatever the search box holds.
void PersonnelManage::fillTable(const QString &reply)
{
    bool ok = false;
    const QVariant value = parse(reply, ok);
    if (!ok)
        return;
    m_table->setRowCount(0);
    m_personnel = value.toList();
    for (const QVariant &item : qAsConst(m_personnel))
        addRow(item.toMap());
}

// Writes just the columns the form can change, so doEdit can refresh a row without touching the
// creation time and the two link cells. setItem deletes the items it replaces.
void PersonnelManage::fillCells(int row, const QVariantMap &person)
{
    auto *first = personnelCell(person.value(QStringLiteral("personnel_name")).toString());
    first->setData(PersonRole, person);
    m_table->setItem(row, 0, first);
    m_table->setItem(row, 1, personnelCell(person.value(QStringLiteral("telephone")).toString()));
    m_table->setItem(row, 2, personnelCell(roleText(person.value(QStringLiteral("type")).toString())));
    m_table->setItem(row, 3, personnelCell(person.value(QStringLiteral("note")).toString()));
}

void PersonnelManage::addRow(const QVariantMap &person)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    fillCells(row, person);
    // The first ten characters are the length of a yyyy-MM-dd date, which cuts off a time that
    // follows it. The search still looks at the full value.
    m_table->setItem(row, 4, personnelCell(person.value(QStringLiteral("create_time")).toString().left(10)));
    // Columns 5 and 6 are the ones doClicked tests for edit and delete; moving them means changing
    // the numbers there.
    m_table->setItem(row, 5, personnelCell(QStringLiteral("修改"), Qt::blue));
    m_table->setItem(row, 6, personnelCell(QStringLiteral("删除"), Qt::blue));
}

// Creates the form on first use and keeps it. The early return also keeps the signals from being
// connected twice, which would add a person twice per save.
void PersonnelManage::makeForm()
{
    if (m_form)
        return;
    m_form = new AddPersonnelWidget(this);
    m_form->setWindowFlags(m_form->windowFlags() | Qt::Window);
    const QRect desk = QApplication::desktop()->geometry();
    // Sits 55 pixels above the centre: a form 300 high on a desktop 1080 high gets y = (1080 -
    // 300) / 2 - 55 = 335.
    m_form->move((desk.width() - m_form->width()) / 2, (desk.height() - m_form->height()) / 2 - 55);
    connect(m_form, &AddPersonnelWidget::sAddok, this, &PersonnelManage::doAdd);
    connect(m_form, &AddPersonnelWidget::sEditOk, this, &PersonnelManage::doEdit);
}

void PersonnelManage::showAddPersonnel()
{
    makeForm();
    // The form is shared with editing, so the mode has to be set before each showing.
    m_form->setEditMode(false);
    m_form->show();
}

// Returns -1 when no row shows the person, as happens while a search hides them.
int PersonnelManage::rowOfPerson(const QString &id) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *first = m_table->item(row, 0);
        if (first && first->data(PersonRole).toMap().value(QStringLiteral("id")).toString() == id)
            return row;
    }
    return -1;
}

// Acts on column 5 for edit and column 6 for delete; a click elsewhere does nothing.
void PersonnelManage::doClicked(int row, int column)
{
    const QTableWidgetItem *first = m_table->item(row, 0);
    if (!first)
        return;
    // A copy, so it stays valid if the row is removed or refilled while a dialog is open.
    const QVariantMap person = first->data(PersonRole).toMap();
    const QString id = person.value(QStringLiteral("id")).toString();
    if (column == 5) {
        makeForm();
        m_form->setEditMode(true);
        m_form->setPersonnel(person);
        m_form->show();
        return;
    }
    if (column != 6)
        return;
    ConfirmDlg confirm(this);
    confirm.setTitle(QStringLiteral("提示"));
    confirm.setText(QStringLiteral("是否删除？"));
    if (confirm.exec() != 1)
        return;
    QString reply;
    {
        // Guard and wait cursor live in this inner block, so both are released before a failure
        // dialog opens. The reply is declared outside because it is needed afterwards.
        SendGuard::Scope guard(m_table);
        if (!guard)
            return;
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(QStringLiteral("del_personnel")).add(QStringLiteral("id"), id));
    }
    if (reply != QLatin1String("yes")) {
        WarnDlg warn(window());
        warn.setTitle(QStringLiteral("提示"));
        warn.setText(QStringLiteral("删除失败：") + reply);
        warn.exec();
        return;
    }
    // The row is looked up again by id, since the clicked number may no longer fit; the entry
    // leaves the list even if no row shows it.
    const int shown = rowOfPerson(id);
    if (shown >= 0)
        m_table->removeRow(shown);
    // Compares whole maps. It finds the entry because list and cell are filled from the same
    // record, also after an edit.
    m_personnel.removeOne(person);
}

// Without the append the new person would vanish at the next search.
void PersonnelManage::doAdd(const QVariantMap &person)
{
    m_personnel.append(person);
    addRow(person);
}

void PersonnelManage::doEdit(const QVariantMap &person)
{
    // found again by id: a search may have moved the rows since the click
    const QString id = person.value(QStringLiteral("id")).toString();
    for (QVariant &item : m_personnel) {
        if (item.toMap().value(QStringLiteral("id")).toString() == id) {
            item = person;
            break;
        }
    }
    // If a search hides the person there is no row to refresh, and the changed list entry is
    // enough: the next rebuild shows it.
    const int row = rowOfPerson(id);
    if (row >= 0)
        fillCells(row, person);
}

// Matches any part of a field, case included. An empty text is contained in every string, so
// clearing the box brings everybody back through the first field.
void PersonnelManage::doSearch(const QString &text)
{
    m_table->setRowCount(0);
    for (const QVariant &item : qAsConst(m_personnel)) {
        const QVariantMap person = item.toMap();
        bool hit = false;
        for (const char *field : { "personnel_name", "telephone", "note", "create_time" }) {
            if (person.value(QLatin1String(field)).toString().contains(text)) {
                hit = true;
                break;
            }
        }
        if (!hit) {
            const QString type = person.value(QStringLiteral("type")).toString();
            // Lets a search find the role as displayed: "安装" is part of the text for type "1" and
            // so finds the installers.
            hit = (type == QLatin1String("0") || type == QLatin1String("1")) && roleText(type).contains(text);
        }
        if (hit)
            addRow(person);
    }
}
