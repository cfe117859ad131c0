/*
 * Fills a scrolling column with cells from the local database, either libraries with their
 * catalogues or room categories alone, and opens or closes branches on clicks. Both loads drop the
 * old cells, put the rows in tree order, create cells, put the spacer back and set the arrows. A
 * click moves the selection, changes which cells are hidden, emits the id if the cell is a
 * catalogue and sets the arrows last. A library id of -1 marks a cell that is not a library.
 */
#include "catelogex.h"

#include "catelogexcell.h"
#include "publicfunc.h"
#include "vdatabase.h"
#include "vjson.h"
#include "waitdlg.h"

#include <QDebug>
#include <QHash>
#include <QScrollArea>
#include <QSet>
#include <QSpacerItem>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QVariantMap>

using Fendal::VDataBase;

CatelogEx::CatelogEx(QWidget *parent)
    : QWidget(parent)
{
    m_wait = new WaitDlg(this);
    m_wait->hide();
    resize(240, 449);
    setMinimumWidth(240);
    setMaximumWidth(240);
    setMaximumHeight(16777215);
    setAutoFillBackground(true);

    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainLayout->addWidget(scroll);

    auto *content = new QWidget;
    content->setGeometry(0, 0, 240, 449);
    content->setMinimumWidth(240);
    content->setMaximumWidth(240);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_cellLayout = new QVBoxLayout;
    m_cellLayout->setSpacing(0);
    contentLayout->addLayout(m_cellLayout);
    m_spacer = new QSpacerItem(20, 100, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_cellLayout->addItem(m_spacer);
    scroll->setWidget(content);
}

CatelogEx::~CatelogEx()
{
    // the spacer is ours whether or not a load left it in the layout
    m_cellLayout->removeItem(m_spacer);
    // A layout deletes the items it still holds, so without the removal above the spacer would be
    // deleted twice.
    delete m_spacer;
    qDeleteAll(m_cells);
}

// Leaves the spacer out of the layout, so that new cells do not land below it; each load must add
// it back after its last cell. m_current is reset because it points at one of the cells deleted
// here.
void CatelogEx::clearCells()
{
    m_current = nullptr;
    m_names.clear();
    qDeleteAll(m_cells);
    m_cells.clear();
    m_cellLayout->removeItem(m_spacer);
}

void CatelogEx::loadProductCatelog()
{
    m_wait->show();
    clearCells();

    QVariantList json;
    const QVariantList libraries = PublicFunc::libraryNames();
    for (const QVariant &entry : libraries) {
        const QVariantMap library = entry.toMap();
        m_currentLibrary = library.value(QStringLiteral("id")).toInt();
        if (m_currentLibrary < 0)
            continue;
        createCell(m_currentLibrary, -1, library.value(QStringLiteral("name")).toString(), 0);

        // Own catalogues and those whose comma list of share ids holds the
        // library: comparing whole list items keeps 17, 70 or 27 from
        // matching 7.
        QSqlQuery query(VDataBase::getInstance()->getDataBase());
        query.prepare(QStringLiteral(
            "SELECT id,name,f_id,sort_type FROM product_catelog WHERE lid = :lid"
            " OR instr(',' || share_ids || ',', :item) > 0 ORDER BY lid, priority, id"));
        query.bindValue(QStringLiteral(":lid"), m_currentLibrary);
        query.bindValue(QStringLiteral(":item"), QStringLiteral(",%1,").arg(m_currentLibrary));
        QList<Record> records;
        // If the query fails, the library keeps its own cell with nothing beneath it and the load
        // goes on with the next library.
        if (query.exec()) {
            while (query.next()) {
                Record record;
                record.id = query.value(0).toInt();
                record.name = query.value(1).toString();
                record.parentId = query.value(2).toInt();
                record.sortType = query.value(3).toInt();
                records.append(record);
                // The JSON is one flat list in query order over all libraries. A catalogue of
                // library 2 shared with library 5 is in it twice, and rows that orderRecords
                // leaves out are in it too.
                QVariantMap object;
                object.insert(QStringLiteral("id"), record.id);
                object.insert(QStringLiteral("name"), record.name);
                object.insert(QStringLiteral("f_id"), record.parentId);
                object.insert(QStringLiteral("sort_type"), record.sortType);
                json.append(object);
            }
        }
        buildCells(records);
    }

    bool ok = true;
    m_json = QString::fromUtf8(serialize(json, ok));
    m_cellLayout->addItem(m_spacer);
    showBranchMarks();
    m_wait->hide();
}

void CatelogEx::loadRoomCatelog()
{
    m_wait->show();
    clearCells();

    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QList<Record> records;
    if (query.exec(QStringLiteral("SELECT * FROM room_catelog ORDER BY priority"))) {
        while (query.next()) {
            Record record;
            record.id = query.value(QStringLiteral("id")).toInt();
            record.name = query.value(QStringLiteral("name")).toString();
            record.priority = query.value(QStringLiteral("priority")).toInt();
            record.parentId = query.value(QStringLiteral("f_id")).toInt();
            records.append(record);
        }
    }
    buildCells(records);
    m_cellLayout->addItem(m_spacer);
    showBranchMarks();
    // Acts as a click on the first top-level category. Cells exist only if there was a top-level
    // row, so createCell has set m_current by now.
    if (!m_cells.isEmpty())
        cellClicked();
    m_wait->hide();
}

// Puts each parent ahead of its children and keeps siblings in their given order. A row whose
// parent id is neither 0 nor a listed id is left out with its descendants: 5 (parent 0), 6 (parent
// 0), 8 (parent 5) and 9 (parent 77) come back as 5, 8, 6.
QList<CatelogEx::Record> CatelogEx::orderRecords(const QList<Record> &records)
{
    QHash<int, QVector<int>> children;
    QVector<int> roots;
    QSet<int> ids;
    for (int i = 0; i < records.size(); ++i)
        ids.insert(records.at(i).id);
    for (int i = 0; i < records.size(); ++i) {
        const int parent = records.at(i).parentId;
        if (parent == 0)
            roots.append(i);
        else if (ids.contains(parent))
            children[parent].append(i);
    }

    // Depth first from the top-level rows; a row is placed once, so a loop
    // of parent links ends the walk instead of running it forever.
    QList<Record> ordered;
    QVector<bool> placed(records.size(), false);
    QVector<int> stack;
    // Pushed backwards because the stack is read from its end: roots A, B go in as B, A, so A and
    // its branch come out first.
    for (auto root = roots.crbegin(); root != roots.crend(); ++root)
        stack.append(*root);
    while (!stack.isEmpty()) {
        const int i = stack.takeLast();
        if (placed.at(i))
            continue;
        placed[i] = true;
        ordered.append(records.at(i));
        const QVector<int> kids = children.value(records.at(i).id);
        for (auto kid = kids.crbegin(); kid != kids.crend(); ++kid) {
            if (!placed.at(*kid))
                stack.append(*kid);
        }
    }
    return ordered;
}

void CatelogEx::buildCells(const QList<Record> &records)
{
    // Parents must come first, because createCell marks a parent as having children only if its
    // cell already exists.
    for (const Record &record : orderRecords(records))
        createCell(record.id, record.parentId, record.name, record.sortType);
}

// A library and a catalogue can have the same number, and a shared catalogue can have several
// cells; the first in column order wins, and null means no match.
CatelogExCell *CatelogEx::findCell(int id) const
{
    for (CatelogExCell *cell : m_cells) {
        if (cell->m_id == id)
            return cell;
    }
    return nullptr;
}

CatelogExCell *CatelogEx::parentCell(const CatelogExCell *cell) const
{
    switch (cell->level()) {
    case 1:
        for (CatelogExCell *r : m_cells) {
            if (r->m_libraryId != -1 && r->m_libraryId == cell->m_ownerId)
                return r;
        }
        return nullptr;
    case 2: {
        // the nearest catalogue of that id before it in the same library
        // block: a shared catalogue has a cell per library
        const int at = m_cells.indexOf(const_cast<CatelogExCell *>(cell));
        // createCell asks before the new cell is in the list, so the search then starts from the
        // last cell; for a cell at index 6 it starts at 5.
        for (int i = (at < 0 ? m_cells.size() : at) - 1; i >= 0; --i) {
            CatelogExCell *r = m_cells.at(i);
            if (r->m_libraryId == -1 && r->m_id == cell->m_parentId
                && r->m_listLibrary == cell->m_listLibrary)
                return r;
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

void CatelogEx::createCell(int id, int parentId, const QString &name, int sortType)
{
    auto *cell = new CatelogExCell(this);
    cell->setName(name);
    QFont font(tr("微软雅黑"));
    font.setPointSize(14);
    cell->setFont(font);
    cell->setFixedSize(240, 50);
    cell->m_id = id;
    cell->m_parentId = parentId;
    cell->m_sortType = sortType;
    cell->m_listLibrary = m_currentLibrary;
    connect(cell, &CatelogExCell::sClicked, this, &CatelogEx::cellClicked);
    m_cellLayout->addWidget(cell);
    m_names.insert(QString::number(id), name);

    // The parent id picks the kind: -1 is a library, 0 a top-level catalogue owned by the current
    // library, and anything else a sub-catalogue, which starts hidden.
    if (parentId == -1) {
        cell->m_libraryId = id;
        cell->m_hasChildren = true;
        cell->m_expanded = true;
        cell->m_ownerId = -1;
    } else if (parentId == 0) {
        // Only the first top-level catalogue of a load gets here. It becomes the cell that a click
        // made from code acts on, and its library is marked closed until showBranchMarks sets the
        // arrow.
        if (!m_current) {
            m_current = cell;
            for (CatelogExCell *r : m_cells) {
                if (r->m_libraryId != -1 && r->m_libraryId == m_currentLibrary) {
                    r->m_expanded = false;
                    break;
                }
            }
        }
        cell->m_ownerId = m_currentLibrary;
    } else {
        cell->m_ownerId = parentId;
        if (CatelogExCell *parent = parentCell(cell))
            parent->m_hasChildren = true;
        cell->hide();
    }
    m_cells.append(cell);
}

// True for direct children only. The library block must match too: catalogue 12 shown under
// libraries 2 and 5 has two cells, and a click on one must not open the other's branch.
bool CatelogEx::inBranchOf(const CatelogExCell *r, const CatelogExCell *c) const
{
    return r->m_libraryId == -1 && r->m_parentId > 0 && r->m_parentId == c->m_id
           && r->m_listLibrary == c->m_listLibrary;
}

// A library click hides every sub-catalogue in the column and toggles that library's top-level
// catalogues, leaving those of other libraries as they are. A click on a top-level catalogue shows
// its siblings and toggles its direct children. For deeper cells nothing is shown or hidden.
void CatelogEx::applyLibraryModeVisibility(CatelogExCell *c)
{
    const int level = c->level();
    for (CatelogExCell *r : m_cells) {
        if (level == 0) {
            if (r->level() == 0)
                r->show();
            else if (r->m_parentId != 0)
                r->hide();
            else if (r->m_ownerId == c->m_libraryId)
                r->setHidden(!r->isHidden());
        } else if (level == 1) {
            if (r->level() == 0)
                r->show();
            else if (r->level() == 1 && r->m_ownerId == c->m_ownerId)
                r->show();
            else if (inBranchOf(r, c))
                r->setHidden(!r->isHidden());
        }
    }
}

void CatelogEx::selectCell(CatelogExCell *c)
{
    for (CatelogExCell *r : m_cells) {
        r->setSelected(false);
        r->update();
    }
    applyLibraryModeVisibility(c);
    c->setSelected(true);
    // Provisional for a cell with children: the click handlers finish with showBranchMarks, which
    // sets the flag from the cells shown.
    c->m_expanded = !c->m_expanded;
    c->update();
}

// Used when mode is 1. A top-level cell shows all top-level cells and toggles its own direct
// children; for a library or a sub-catalogue just the selection moves.
void CatelogEx::highlightCell(CatelogExCell *c)
{
    for (CatelogExCell *r : m_cells) {
        r->setSelected(false);
        if (c->m_parentId != 0)
            continue;
        if (r->m_parentId == 0)
            r->show();
        else if (inBranchOf(r, c))
            r->setHidden(!r->isHidden());
    }
    c->setSelected(true);
    c->m_expanded = !c->m_expanded;
}

// Unlike selectCell, this first clears the expanded flag of every other cell. A true state sets
// the cell's own flag whatever it was, and false flips it.
void CatelogEx::selectCellWithState(CatelogExCell *c, bool state)
{
    for (CatelogExCell *r : m_cells) {
        r->setSelected(false);
        if (r != c)
            r->m_expanded = false;
    }
    applyLibraryModeVisibility(c);
    c->setSelected(true);
    if (state) {
        qDebug() << "no child!";
        c->m_expanded = true;
    } else {
        qDebug() << "has child!";
        c->m_expanded = !c->m_expanded;
    }
}

// Sets the ancestors, not the cell itself: for catalogue 8 under 5 in library 2 that is 5, then 2.
// A missing parent ends the walk, as with room categories, which have no library cell above them.
void CatelogEx::setBranchState(CatelogExCell *cell, bool state)
{
    // a loop of parent links must not walk forever
    QSet<const CatelogExCell *> seen{cell};
    CatelogExCell *at = cell;
    while (at->level() != 0) {
        CatelogExCell *parent = parentCell(at);
        if (!parent || seen.contains(parent))
            break;
        seen.insert(parent);
        parent->m_expanded = state;
        at = parent;
    }
}

bool CatelogEx::childOf(const CatelogExCell *r, const CatelogExCell *c) const
{
    if (c->level() == 0)
        return r->level() == 1 && r->m_ownerId == c->m_libraryId && r->m_listLibrary == c->m_listLibrary;
    return inBranchOf(r, c);
}

void CatelogEx::showBranchMarks()
{
    // The arrow tells what the column shows: a click on a library hides
    // the sub-catalogues of its catalogues without a word to them, so a
    // flag kept by each cell's own clicks came to say the opposite.
    for (CatelogExCell *c : qAsConst(m_cells)) {
        if (!c->m_hasChildren)
            continue;
        bool any = false;
        bool open = false;
        for (const CatelogExCell *r : qAsConst(m_cells)) {
            if (r == c || !childOf(r, c))
                continue;
            any = true;
            // One child that is not hidden is enough to count the branch as open.
            if (!r->isHidden()) {
                open = true;
                break;
            }
        }
        // a library without catalogues has nothing to say either way
        if (any && c->m_expanded != open) {
            c->m_expanded = open;
            c->update();
        }
    }
}

void CatelogEx::cellClicked()
{
    // A direct call, as from loadRoomCatelog, has no cell as its sender and keeps the current one.
    if (auto *clicked = qobject_cast<CatelogExCell *>(sender()))
        m_current = clicked;
    CatelogExCell *cell = m_current;
    if (!cell)
        return;
    if (mode == 0)
        selectCell(cell);
    else if (mode == 1)
        highlightCell(cell);
    if (cell->m_libraryId == -1)
        emit sCatelogClicked(QString::number(cell->m_id), QString::number(cell->m_sortType));
    // Must come before showBranchMarks, which has the last word and closes the mark of an ancestor
    // whose children are all hidden.
    setBranchState(cell, true);
    showBranchMarks();
    update();
}

// Follows the same path as cellClicked; the state makes a difference only when mode is 0.
void CatelogEx::cellClickedWithState(bool state)
{
    if (auto *clicked = qobject_cast<CatelogExCell *>(sender()))
        m_current = clicked;
    CatelogExCell *cell = m_current;
    if (!cell) {
        qDebug() << "no cell clicked";
        return;
    }
    if (mode == 0)
        selectCellWithState(cell, state);
    else if (mode == 1)
        highlightCell(cell);
    if (cell->m_libraryId == -1)
        emit sCatelogClicked(QString::number(cell->m_id), QString::number(cell->m_sortType));
    setBranchState(cell, true);
    showBranchMarks();
    update();
}

// The press ends here: with neither a call to the base class nor ignore(), the event stays
// accepted and is not passed to the parent widget.
void CatelogEx::mousePressEvent(QMouseEvent *)
{
    qDebug() << "[CatelogEx::mousePressEvent]";
}
