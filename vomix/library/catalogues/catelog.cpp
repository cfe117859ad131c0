/*
 * Shows one kind of category tree as a scrollable column of buttons and carries out its edits.
 * Rows come from the local table, from a server reply or from a plain comma list; each becomes a
 * button through createItem, and activateItem then picks one, folds or opens branches and emits
 * the signals the owner listens to. The order of m_allItems matters throughout: a root stands
 * directly before its sub-categories, and layout, priorities and child lists are kept in step with
 * it. The context menu stores its target in contextItem before an edit runs. Server edits reach
 * the local table through CatelogTable, mostly after a "yes", while a swap is shown at once and
 * rolled back if refused. Set the kind before loading, since it names the table and the commands.
 */
#include "catelog.h"

#include "button.h"
#include "catelogtable.h"
#include "confirmdlg.h"
#include "librarydelcontrol.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "replyenvelope.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <QVariantMap>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;
using Fendal::VSetting;

namespace {
const char *const CatelogSelectedStyle = "background-color:rgb(36,173,245)";
const char *const CatelogLargeSelectedStyle = "background-color:rgb(255,58,0)";
const char *const CatelogTransparentStyle = "background-color:transparent";
} // namespace

// Q_INIT_RESOURCE declares an external function, so it has to be expanded at global scope; inside
// a namespace the name would not link.
static void initCatelogPictures()
{
    Q_INIT_RESOURCE(catalogues);
}

Catelog::Catelog(QWidget *parent, bool largeStyle)
    : QWidget(parent)
    , m_largeStyle(largeStyle)
{
    // A function-local static runs its initialiser once per process, so the pictures are
    // registered by the first column built and later columns skip the call.
    static const bool loaded = [] {
        initCatelogPictures();
        return true;
    }();
    Q_UNUSED(loaded)
    setupUi();
    // Made after setupUi so that it stacks above the scroll area, its sibling. It has no place in
    // a layout; its position is worked out once here, from the starting size: for a width of 120
    // it stands at x = 60 - 50 = 10.
    m_wait = new WaitDlg(this);
    m_wait->resize(100, 50);
    m_wait->move(width() / 2 - 50, height() / 2 - 20);
    m_wait->hide();
    m_addWait = new WaitCursor(WaitCursor::Later);
    createActions();
    connectActions();
}

Catelog::~Catelog()
{
    // The wait cursor has no parent widget, so nothing else frees it.
    delete m_addWait;
    // removeItem hands the spacer back to the caller, so it is taken out first and then deleted;
    // left in the layout it would be deleted a second time along with it.
    m_layout->removeItem(m_endSpacer);
    delete m_endSpacer;
}

// Nests the column from outside in: outer layout, scroll area, content widget, and inside that
// m_layout, which holds the title, then the buttons, then the end spacer. Everything added or
// moved later goes through m_layout.
void Catelog::setupUi()
{
    setObjectName(QStringLiteral("Catelog"));
    resize(120, 449);
    setMinimumWidth(120);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    // it holds only buttons, each a stop of its own
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_scrollArea);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    content->setMinimumWidth(120);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_layout = new QVBoxLayout;
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(0);
    contentLayout->addLayout(m_layout);

    m_title = new QFrame(content);
    m_title->setObjectName(QStringLiteral("frame"));
    m_title->setFrameShape(QFrame::NoFrame);
    auto *titleLayout = new QHBoxLayout(m_title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_lbName = new QLabel(m_title);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setMinimumWidth(70);
    m_lbName->setAlignment(Qt::AlignCenter);
    m_lbName->setFont(QFont(tr("黑体"), 14));
    titleLayout->addWidget(m_lbName);
    titleLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnAdd = new Button(m_title);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setFixedSize(30, 30);
    // Overrides only the width set just before, which leaves a button 50 wide and 30 high.
    m_btnAdd->setFixedWidth(50);
    m_btnAdd->setFont(QFont(tr("微软雅黑"), 10));
    m_btnAdd->setTextColor(QStringLiteral("blue"));
    m_btnAdd->setHoverUnderline();
    m_btnAdd->setText(tr("+添加"));
    titleLayout->addWidget(m_btnAdd);
    if (m_largeStyle) {
        setStyleSheet(QStringLiteral("background-color:transparent"));
        m_title->setFixedHeight(m_brandMode ? 45 : 30);
    } else {
        m_title->setFixedHeight(30);
        m_title->setStyleSheet(QStringLiteral("background-color: rgb(180, 180, 180);"));
    }
    m_layout->addWidget(m_title);

    // The expanding spacer takes up spare height so that a short list stays at the top. It has to
    // remain the last entry, which is why the loaders take it out before appending buttons and put
    // it back afterwards.
    m_endSpacer = new QSpacerItem(20, 100, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_endSpacer);
    // The content widget was made without a parent and belongs to the scroll area from here on.
    // Its layout is already set, which setWidget needs for the content to show.
    m_scrollArea->setWidget(content);
}

// Only records the kind and sets the heading; nothing is loaded. The kind becomes part of the
// table name and of the server commands, so it has to be set before a load or an edit.
void Catelog::setType(const QString &kind)
{
    m_kind = kind;
    m_lbName->setText(tr("目录"));
}

// Reads the kind, so setType comes first: with the kind still empty the add button would be hidden
// for room and case as well. Turning the mode off does not show the button again.
void Catelog::setLocalMode(bool on)
{
    m_localMode = on;
    if (on && m_kind != QLatin1String("room") && m_kind != QLatin1String("case"))
        m_btnAdd->hide();
}

void Catelog::hideTitle()
{
    m_title->hide();
    m_btnAdd->hide();
}

void Catelog::refresh()
{
    contextItem = nullptr;
    loadLocal();
}

// Gives the fixed size of a button and also the width at which captions are cut, so createItem and
// captionFor agree.
QSize Catelog::itemSize() const
{
    if (!m_largeStyle)
        return QSize(119, 30);
    return m_brandMode ? QSize(240, 45) : QSize(205, 50);
}

// Destroys the buttons at once and clears every pointer and name list that refers to them. A
// Button pointer kept across anything that may reload is therefore dangling, which is why the
// edits remember an id and look it up again. m_selectMarker is left alone, because the build that
// follows still needs it.
void Catelog::clearItems()
{
    for (Button *item : qAsConst(m_allItems)) {
        m_layout->removeWidget(item);
        item->close();
        delete item;
    }
    m_allItems.clear();
    m_visibleItems.clear();
    m_names.clear();
    m_rootNames.clear();
    m_subNames.clear();
    m_selected = nullptr;
    m_currentParent = nullptr;
    m_marked = nullptr;
    contextItem = nullptr;
    m_lastCreatedId = 0;
}

// Reads the rows of the current kind from the local database. An unknown kind and a failed query
// both come back as an empty list, so the caller cannot tell them from an empty table.
QList<Catelog::Row> Catelog::readRows() const
{
    QList<Row> rows;
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    const QString table = m_kind + QStringLiteral("_catelog");
    // the kind names a table: only one the schema knows
    if (m_kind.isEmpty() || !db.tables().contains(table))
        return rows;

    QSqlQuery query(db);
    const bool product = m_kind == QLatin1String("product");
    if (product) {
        // own rows and those whose comma list of share ids holds the library
        query.prepare(QStringLiteral(
            "SELECT id, name, priority, f_id, sort_type, share_ids FROM product_catelog"
            " WHERE lid = :lid OR instr(',' || share_ids || ',', :item) > 0"
            " ORDER BY lid, priority, id"));
        query.bindValue(QStringLiteral(":lid"), m_libraryId);
        // The commas on both sides make the match a whole id. With share_ids "3,12" the text
        // searched is ",3,12,": library 12 is found as ",12,", while library 2 looks for ",2," and
        // is not. A NULL share_ids makes this half of the condition NULL, and the row then counts
        // only through its own lid.
        query.bindValue(QStringLiteral(":item"), QLatin1Char(',') + m_libraryId + QLatin1Char(','));
    } else if (m_kind == QLatin1String("case")) {
        query.prepare(QStringLiteral("SELECT * FROM case_catelog WHERE clientId = 0 OR clientId = :client"));
        query.bindValue(QStringLiteral(":client"), VSetting().value(QStringLiteral("client_id")).toString());
    } else {
        // A table name cannot be bound as a parameter, so it is put into the text; the check
        // against db.tables() above is what limits it to existing tables.
        query.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY priority").arg(table));
    }
    if (!query.exec())
        return rows;

    const bool bom = m_kind == QLatin1String("bom");
    while (query.next()) {
        Row row;
        if (product) {
            row.id = query.value(0).toString().toInt();
            row.name = query.value(1).toString();
            row.priority = query.value(2).toString().toInt();
            row.parentId = query.value(3).toString().toInt();
            row.value3 = query.value(4).toString().toInt();
            row.shareIds = query.value(5).toString();
        } else {
            const QSqlRecord record = query.record();
            // The tables of the different kinds do not all have the same columns. A missing
            // column, like a value that is not a number, reads as 0, which for f_id means a root.
            auto number = [&](const char *name) {
                const int at = record.indexOf(QLatin1String(name));
                return at < 0 ? 0 : query.value(at).toString().toInt();
            };
            row.id = number("id");
            row.name = query.value(QStringLiteral("name")).toString();
            row.priority = number("priority");
            row.parentId = number("f_id");
            if (bom) {
                row.value3 = number("is_under");
                row.value4 = number("is_replace");
            }
        }
        rows.append(row);
    }
    return rows;
}

// Rebuilds the column from the local table. The marker set by addCateDone has to survive both the
// build and the selection, so it is cleared only after them; cleared earlier, a new category would
// not be selected.
void Catelog::loadLocal()
{
    // a network load still under way would overwrite what is read here
    m_loads.dropAll();
    clearItems();
    m_layout->removeItem(m_endSpacer);
    buildFromRecords(readRows());
    m_layout->addItem(m_endSpacer);
    selectAfterBuild();
    m_selectMarker = 0;
    m_wait->hide();
}

// Reorders rows so that each root is followed directly by its sub-categories, as createItem needs.
// Take rows 0 (id 5, root), 1 (id 6, root), 2 (id 7, under 5): pass 0 adds row 2, pass 1 adds row
// 1, giving 0, 2, 1. The inner search only looks forward, so apart from row 0 a sub-category is
// picked up only when it comes after its parent.
void Catelog::buildFromRecords(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    QList<int> order{0};
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).parentId == 0 && i > 0)
            order.append(i);
        for (int j = i; j < rows.size(); ++j) {
            if (rows.at(j).parentId == rows.at(i).id && j != i)
                order.append(j);
        }
    }
    for (int index : qAsConst(order))
        createItem(rows.at(index));
}

// Turns one row into a button and enters it in the lists. Calls depend on each other: a
// sub-category finds its parent through m_lastCreatedId and m_currentParent, so rows have to
// arrive with each root directly ahead of its sub-categories.
void Catelog::createItem(const Row &row)
{
    auto *item = new Button;
    item->setObjectName(QStringLiteral("catelogButton"));
    const QSize size = itemSize();
    item->setFixedSize(size);
    item->setFont(QFont(tr("微软雅黑"), m_largeStyle ? 12 : 11));
    item->setId(QString::number(row.id));
    item->setParentId(QString::number(row.parentId));
    item->setPriority(row.priority);
    item->setShareIds(row.shareIds);
    item->setCatalogueText(row.extra);
    item->setLibraryKey(m_libraryId);

    QString caption = row.name;
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(caption) >= size.width())
        caption = metrics.elidedText(row.name, Qt::ElideRight, size.width());
    item->setText(caption);

    if (m_kind == QLatin1String("product")) {
        // value3 has two meanings: sort_type for product, the is_under flag for bom. For the
        // remaining kinds the loaders leave it unfilled.
        item->setUnderValue(QString::number(row.value3));
    } else {
        item->setUnderFlag(row.value3 != 0);
        if (m_kind == QLatin1String("bom"))
            item->setReplaceFlag(row.value4 != 0);
    }

    connect(item, &Button::clicked, this, &Catelog::buttonClick);
    // The target and its level are stored before the menu opens, because the actions run later and
    // read only contextItem and contextIsSub. The button is the sender, so the connection ends
    // when the button is destroyed.
    connect(item, &Button::rightClicked, this, [this, item] {
        if (!m_editMenu)
            return;
        contextItem = item;
        contextIsSub = item->parentId() != QLatin1String("0");
        showContextMenu();
    });
    m_layout->addWidget(item);
    // The caption may have been shortened with an ellipsis, so the whole name is kept by id.
    // fullName reads it back for the rename dialog, the delete question and the name lists.
    m_names.insert(item->id(), row.name);

    if (row.parentId != 0) {
        m_subNames.append(row.name);
        item->setImages(QStringLiteral(":/images/push button_exit3.png"),
                        QStringLiteral(":/images/button_exit.png"),
                        QStringLiteral(":/images/push button_press4.png"));
        // True only for the first sub-category, when the item made just before is its parent. With
        // root 5 followed by 7 and 8: at 7 the last id is 5, so button 5 becomes the current
        // parent and gets the pictures of a branch; at 8 the last id is 7, so the parent simply
        // stays 5.
        if (row.parentId == m_lastCreatedId && !m_allItems.isEmpty()) {
            m_currentParent = m_allItems.last();
            m_currentParent->setImages(QStringLiteral(":/images/push button_exit.png"),
                                       QStringLiteral(":/images/push button_enter.png"),
                                       QStringLiteral(":/images/push button_press.png"));
        }
        if (m_currentParent)
            m_currentParent->addChildButton(item);
        // Sub-categories start folded away; activateItem shows them when their root is chosen.
        item->hide();
    } else {
        m_rootNames.append(row.name);
        m_visibleItems.append(item);
        if (m_largeStyle) {
            item->setTextIndent(20);
            if (m_brandMode)
                item->setStyleSheet(QStringLiteral("background-color:#FBFBFB;"));
        } else {
            item->setStyleSheet(QStringLiteral("background-color:white; border-radius:none"));
        }
        item->show();
    }
    // The marker holds the priority of the category to select after this build, and 0 means there
    // is none. If several rows share that priority, the last one wins.
    if (m_selectMarker != 0 && m_selectMarker == row.priority)
        m_marked = item;
    m_allItems.append(item);
    // Both updates come last: the parent test above needs the previous item and the previous id.
    m_lastCreatedId = row.id;
}

// Selects the marked button if the build met one, otherwise the one at startIndex, and falls back
// to the first button when that index is out of range. An empty column is left without a selection
// and without a signal.
void Catelog::selectAfterBuild(int startIndex)
{
    if (m_allItems.isEmpty())
        return;
    Button *item = m_marked;
    if (!item || m_selectMarker == 0)
        item = m_allItems.value(startIndex, m_allItems.first());
    activateItem(item);
}

// Every selection passes through here, from clicks, loads and edits alike. It folds the branch
// being left, toggles the branch of x, rebuilds m_visibleItems and then emits the signals. A null
// x means there is nothing to select and only reports sNoCatelog.
void Catelog::activateItem(Button *x)
{
    if (!x) {
        emit sNoCatelog();
        return;
    }
    Button *s = m_selected;
    const QString p = x->parentId();

    m_visibleItems.clear();
    x->show();
    for (Button *item : qAsConst(m_allItems))
        item->setStyleSheet(QLatin1String(CatelogTransparentStyle));
    x->setStyleSheet(QLatin1String(m_largeStyle ? CatelogLargeSelectedStyle : CatelogSelectedStyle));

    if (s) {
        // Decides whether the old branch folds. From root 5 to its child 7, p is "5", the id of s,
        // so it stays open; from 7 to its sibling 8 the parents are equal but not "0", so it stays
        // open too. From root 5 to root 6 both parents are "0" and it folds, and from child 7 to
        // another root neither test matches, so it folds as well.
        bool closes = true;
        if (p == s->id() || p == s->parentId())
            closes = s->parentId() == QLatin1String("0") && s->parentId() == p;
        if (closes) {
            // Leaving from a sub-category hides it and its siblings. showOnly switches this off,
            // so that the items it picked stay on view.
            if (s->parentId() != QLatin1String("0") && m_collapseOnLeave) {
                for (Button *item : qAsConst(m_allItems)) {
                    if (item->parentId() == s->parentId())
                        item->hide();
                }
            }
            for (Button *child : s->childButtons())
                child->hide();
        }
    }

    // Was the branch open? The selected root clicked again toggles by the
    // parity of its checks: an odd count of checks left it open.
    const bool wasOpen = x == s ? x->checkParity() == 0 : x->isChecked();
    // Opens a closed branch and closes an open one. This comes after the folding above, so for a
    // root clicked again this line has the final say over its children.
    for (Button *child : x->childButtons())
        child->setHidden(wasOpen);

    if (!x->childButtons().isEmpty()) {
        if (m_largeStyle)
            x->setStyleSheet(QLatin1String(wasOpen ? CatelogTransparentStyle : CatelogLargeSelectedStyle));
        else
            x->setPressedImage(wasOpen ? QStringLiteral(":/images/push button_exit.png")
                                       : QStringLiteral(":/images/push button_press.png"));
    }

    if (s)
        s->setChecked(false);
    // Leaves checked only the parent of x, which marks that branch as open for the next click. A
    // parent stands before its children in m_allItems, so children shown here are already counted
    // as visible when the loop reaches them.
    for (Button *item : qAsConst(m_allItems)) {
        if (m_largeStyle)
            item->setTextColor(0, 0, 0);
        if (item->id() == p) {
            item->setChecked(true);
            if (!keepSiblingsHidden) {
                for (Button *child : item->childButtons())
                    child->show();
            }
        } else {
            item->setChecked(false);
        }
        // isHidden tells whether the button itself was hidden. isVisible would be false for all
        // buttons while the column is not on screen, and the list would come out empty.
        if (!item->isHidden())
            m_visibleItems.append(item);
    }

    x->setChecked(true);
    // The selection is stored before the signals go out, so a slot that asks for currentName or
    // contentHeight gets the new state. x is read again after the first signal, so a directly
    // connected slot must not rebuild the column.
    m_selected = x;
    if (m_largeStyle)
        x->setTextColor(255, 255, 255);

    emit clicked(x->id());
    if (m_kind == QLatin1String("product"))
        emit clickProduct(x->id(), x->underValue());
    emit clickedText(x->text());
}

// Works out the button from sender(), so it has to run as a slot of a Button; with another sender
// the cast gives null and activateItem reports an empty column.
void Catelog::buttonClick()
{
    activateItem(qobject_cast<Button *>(sender()));
}

void Catelog::setBtnEnable(bool enabled)
{
    for (Button *item : qAsConst(m_allItems))
        item->setEnabled(enabled);
}

// Meant to run as a slot of one button, which then keeps its mark while the others lose theirs.
// With no sender all marks are cleared.
void Catelog::resetBtnState()
{
    for (Button *item : qAsConst(m_allItems)) {
        if (item != sender())
            item->setCatalogueMark(false);
    }
}

// Waits for a reply and fills the column from it. The serial ties the answer to this load, so that
// a later load, local or remote, makes this answer void. A null reply is ignored.
void Catelog::loadReply(QNetworkReply *reply)
{
    if (!reply)
        return;
    const quint64 serial = m_loads.begin();
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void Catelog::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    // A stale answer is dropped before it touches anything, including the wait dialog and the
    // marker, which by now belong to the newer load.
    if (!m_loads.isLatest(serial))
        return;
    fillJson(QString::fromUtf8(reply->readAll()));
    m_wait->hide();
    m_selectMarker = 0;
}

void Catelog::loadJson(const QString &json)
{
    m_loads.dropAll();
    fillJson(json);
}

// Replaces the column with a JSON list of categories. The old buttons go before the text is
// parsed, so unusable text leaves an empty column without sNoCatelog; that signal is for a proper
// list that gave no buttons.
void Catelog::fillJson(const QString &json)
{
    clearItems();
    contextItem = nullptr;
    bool ok = true;
    const QVariant value = parse(json, ok);
    // an empty body (a failed reply) reads as no JSON at all, not as an
    // empty list of categories
    if (!ok || value.type() != QVariant::List)
        return;
    const bool bom = m_kind == QLatin1String("bom");
    const bool product = m_kind == QLatin1String("product");
    m_layout->removeItem(m_endSpacer);
    // Entries become buttons in the order sent, without the reordering buildFromRecords does, so
    // the list itself has to place each root directly before its sub-categories. Missing keys read
    // as 0 or as empty text.
    for (const QVariant &entry : value.toList()) {
        const QVariantMap object = entry.toMap();
        Row row;
        row.id = object.value(QStringLiteral("id")).toInt();
        row.name = object.value(QStringLiteral("name")).toString();
        row.priority = object.value(QStringLiteral("priority")).toInt();
        row.parentId = object.value(QStringLiteral("f_id")).toInt();
        if (bom) {
            row.value3 = object.value(QStringLiteral("is_under")).toInt();
            row.value4 = object.value(QStringLiteral("is_replace")).toInt();
        } else if (product) {
            row.value3 = object.value(QStringLiteral("sort_type")).toInt();
        }
        row.shareIds = object.value(QStringLiteral("share_ids")).toString();
        row.extra = object.value(QStringLiteral("l_id")).toString();
        createItem(row);
    }
    m_layout->addItem(m_endSpacer);
    if (m_allItems.isEmpty())
        emit sNoCatelog();
    else
        selectAfterBuild();
    m_selectMarker = 0;
    m_wait->hide();
}

// Fills the column from a comma list of captions that have no server rows, hence the id of -1 for
// all of them. Only the large style honours current: with "a,b,c" and "c" it starts at index 2,
// and a caption not in the list gives -1, raised to 0.
void Catelog::setItems(const QString &items, const QString &current)
{
    const QStringList parts = items.split(QLatin1Char(','));
    const int start = m_largeStyle ? qMax(0, parts.indexOf(current)) : 0;
    m_loads.dropAll();
    clearItems();
    m_layout->removeItem(m_endSpacer);
    for (const QString &part : parts) {
        Row row;
        row.id = -1;
        row.name = part;
        createItem(row);
    }
    m_layout->addItem(m_endSpacer);
    if (!m_allItems.isEmpty() && m_selectMarker == 0)
        activateItem(m_allItems.value(start));
}

// Compares with the caption on the button, which may be the shortened one. The first match is
// selected; without a match the selection stays as it was.
void Catelog::selectItem(const QString &caption)
{
    for (Button *item : qAsConst(m_allItems)) {
        if (item->text() == caption) {
            activateItem(item);
            return;
        }
    }
}

// Limits the column to the given ids, sub-categories included, and reports whether at least one
// was found. The height follows the number of ids asked for, not of those found: three ids at 30
// pixels give 90.
bool Catelog::showOnly(const QStringList &ids, const QString &)
{
    if (ids.isEmpty() || m_allItems.isEmpty())
        return false;
    bool any = false;
    for (Button *item : qAsConst(m_allItems)) {
        const bool shown = ids.contains(item->id());
        item->setVisible(shown);
        any = any || shown;
    }
    const int h = ids.size() * m_allItems.first()->height();
    resize(width(), h);
    emit sMove(width(), h);
    m_collapseOnLeave = false;
    return any;
}

int Catelog::contentHeight() const
{
    if (m_allItems.isEmpty())
        return 0;
    // When no item is recorded as visible, the whole list is counted instead. Four visible buttons
    // of 30 pixels give 120.
    const int count = m_visibleItems.isEmpty() ? m_allItems.size() : m_visibleItems.size();
    return count * m_allItems.first()->height();
}

QString Catelog::currentName() const
{
    return m_selected ? m_selected->text() : QString();
}

// ------------------------------------------------------------------ editing

namespace {

// Only the exact word counts as success, so an empty answer from a request that failed is handled
// as a refusal.
bool isYes(const QString &reply)
{
    return reply == QLatin1String("yes");
}

// The kinds whose deletions the library service keeps a record of.
QString deleteRecordCode(const QString &kind)
{
    // A kind missing from this map gives an empty code, and doDelete then sends no record.
    static const QMap<QString, QString> codes{
        {QStringLiteral("product"), QStringLiteral("1")}, {QStringLiteral("room"), QStringLiteral("3")},
        {QStringLiteral("bom"), QStringLiteral("5")},     {QStringLiteral("color"), QStringLiteral("7")},
        {QStringLiteral("case"), QStringLiteral("9")},    {QStringLiteral("accesso"), QStringLiteral("11")},
    };
    return codes.value(kind);
}

} // namespace

// The menu and its fixed entries are made once; showContextMenu decides at each opening which of
// them show. The last entry is never enabled, because it only carries the offline notice.
void Catelog::createActions()
{
    m_menu = new QMenu(this);
    m_actAdd = m_menu->addAction(tr("添加目录"));
    m_actAddSub = m_menu->addAction(tr("添加子目录"));
    m_actRename = m_menu->addAction(tr("重命名"));
    m_actDelete = m_menu->addAction(tr("删除"));
    m_actUp = m_menu->addAction(tr("上移"));
    m_actDown = m_menu->addAction(tr("下移"));
    m_actBind = m_menu->addAction(tr("绑定产品目录"));
    m_actUnder = m_menu->addAction(tr("型材置底"));
    m_actReplace = m_menu->addAction(tr("型材替换"));
    m_actUnShare = m_menu->addAction(tr("取消共享"));
    m_moveMenu = new QMenu(tr("移动到"), this);
    m_shareMenu = new QMenu(tr("共享到"), this);
    m_menu->addMenu(m_moveMenu);
    m_menu->addMenu(m_shareMenu);
    m_actOffline = m_menu->addAction(tr("离线模式下无法修改，请连接服务器后再试"));
    m_actOffline->setEnabled(false);
}

void Catelog::connectActions()
{
    connect(m_actAdd, &QAction::triggered, this, &Catelog::doAdd);
    connect(m_btnAdd, &Button::clicked, this, &Catelog::doAdd);
    connect(m_actAddSub, &QAction::triggered, this, &Catelog::addSub);
    connect(m_actRename, &QAction::triggered, this, &Catelog::doRename);
    connect(m_actDelete, &QAction::triggered, this, &Catelog::doDelete);
    connect(m_actUp, &QAction::triggered, this, &Catelog::doMoveUp);
    connect(m_actDown, &QAction::triggered, this, &Catelog::doMoveDown);
    connect(m_actBind, &QAction::triggered, this, &Catelog::doBind);
    connect(m_actUnder, &QAction::triggered, this, &Catelog::doUnder);
    connect(m_actReplace, &QAction::triggered, this, &Catelog::doReplace);
    connect(m_actUnShare, &QAction::triggered, this, &Catelog::doUnShare);
}

// Fits the one shared menu to contextItem just before it opens: which entries show, which are
// enabled, and the two library submenus, which are filled anew each time.
void Catelog::showContextMenu()
{
    if (!contextItem)
        return;
    const bool addable = !m_localMode || m_kind == QLatin1String("room") || m_kind == QLatin1String("case");
    // a category made only on this machine has no server id to edit by
    const bool online = !m_localMode && !m_brandMode;
    bool first = false;
    bool last = false;
    if (contextIsSub) {
        Button *root = rootOf(contextItem);
        const QList<Button *> siblings = root ? root->childButtons() : QList<Button *>();
        // An item missing from its siblings has index -1 and so counts as both first and last,
        // which hides both move entries.
        first = siblings.indexOf(contextItem) <= 0;
        last = siblings.indexOf(contextItem) < 0 || siblings.indexOf(contextItem) == siblings.size() - 1;
    } else {
        first = !previousRoot(contextItem);
        last = !nextRoot(contextItem);
    }
    m_actAdd->setVisible(addable);
    m_actAddSub->setVisible(online);
    m_actRename->setVisible(online);
    m_actDelete->setVisible(online);
    // one swap at a time: a refused one is put back from what it replaced
    m_actUp->setVisible(online && !first && !m_swapPending);
    m_actDown->setVisible(online && !last && !m_swapPending);
    m_actBind->setVisible(online && m_kind == QLatin1String("room"));
    m_actUnder->setVisible(online && m_kind == QLatin1String("bom"));
    m_actReplace->setVisible(online && m_kind == QLatin1String("bom"));
    const bool product = m_kind == QLatin1String("product");
    m_actUnShare->setVisible(online && product);

    m_libraries = PublicFunc::libraries();
    // clear() also deletes the entries the submenu owns, and their connections go with them, so
    // repeated openings do not pile up slots.
    m_moveMenu->clear();
    m_shareMenu->clear();
    // signed in offline nothing can move or be shared: the two menus say so
    // rather than send what no one answers
    const bool reachable = Fendal::VSetting().hasNetwork();
    // nor can the other changes, save those of a tree kept only here
    const bool changeable = reachable || m_localMode;
    for (QAction *edit : {m_actAdd, m_actAddSub, m_actRename, m_actDelete, m_actUp, m_actDown, m_actBind, m_actUnder,
                          m_actReplace, m_actUnShare})
        edit->setEnabled(changeable);
    m_actOffline->setVisible(!changeable);
    bool otherLibrary = false;
    for (auto it = m_libraries.constBegin(); it != m_libraries.constEnd(); ++it) {
        if (it.key() == m_libraryId)
            continue;
        otherLibrary = true;
        if (!reachable)
            continue;
        QAction *move = m_moveMenu->addAction(it.value());
        // The entry carries the library id as its data; targetLibrary reads it back when the entry
        // is chosen.
        move->setData(it.key());
        connect(move, &QAction::triggered, this, &Catelog::moveCatelog);
        QAction *share = m_shareMenu->addAction(it.value());
        share->setData(it.key());
        connect(share, &QAction::triggered, this, &Catelog::ShareCatlog);
    }
    if (otherLibrary && !reachable) {
        // The disabled notice also keeps each submenu from being empty, and the visibility tests
        // below would hide an empty one.
        for (QMenu *menu : { m_moveMenu, m_shareMenu })
            menu->addAction(tr("离线模式下无法移动或共享目录，请连接服务器后再试"))->setEnabled(false);
    }
    // a case category belongs to a dealer, not to a library
    m_moveMenu->menuAction()->setVisible(online && !m_moveMenu->isEmpty() && m_kind != QLatin1String("case"));
    m_shareMenu->menuAction()->setVisible(online && product && !m_shareMenu->isEmpty());
    // not exec(): an action may delete the item whose click opened the menu
    m_menu->popup(contextItem->mapToGlobal(contextItem->rect().center()));
}

// Chooses the parent for dialogs. In brand mode it climbs up to two levels above the direct parent
// and stops early at the top of the tree. Without a parent widget the result is null.
QWidget *Catelog::dialogParent() const
{
    QWidget *holder = parentWidget();
    if (m_brandMode) {
        for (int level = 0; level < 2 && holder && holder->parentWidget(); ++level)
            holder = holder->parentWidget();
    }
    return holder;
}

// Returns false on cancel and leaves *name as it was. The text comes back untrimmed, so checking
// it is up to the caller. exec() runs an event loop of its own, so the column may have been
// rebuilt by the time this returns.
bool Catelog::askName(const QString &title, const QString &label, const QString &text, QString *name) const
{
    RenameDlg dialog(dialogParent());
    dialog.setTitle(title);
    dialog.setLabelText(label);
    if (!text.isEmpty())
        dialog.setText(text);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *name = dialog.text();
    return true;
}

void Catelog::warn(const QString &text) const
{
    WarnDlg::inform(text, dialogParent());
}

// Picks the service for the add, rename, delete and swap commands by kind. Moving, sharing and
// unsharing do not ask here; they use "defalut" for each kind.
QString Catelog::endpoint() const
{
    if (m_kind == QLatin1String("type"))
        return QStringLiteral("shape");
    if (m_kind == QLatin1String("case"))
        return QStringLiteral("case");
    if (m_kind == QLatin1String("accesso"))
        return QStringLiteral("product");
    return QStringLiteral("defalut");
}

QString Catelog::fullName(Button *item) const
{
    return m_names.value(item->id(), item->text());
}

QString Catelog::captionFor(const QString &name) const
{
    const int width = itemSize().width();
    const QFontMetrics metrics(font());
    return metrics.horizontalAdvance(name) >= width ? metrics.elidedText(name, Qt::ElideRight, width) : name;
}

void Catelog::doAdd()
{
    contextItem = nullptr;
    // the add button too: signed in offline only a tree kept here changes
    if (!m_localMode && !Fendal::VSetting().hasNetwork()) {
        warn(tr("离线模式下无法修改，请连接服务器后再试"));
        return;
    }
    QString name;
    if (!askName(m_brandMode ? tr("添加品牌") : tr("添加目录"), m_brandMode ? tr("品牌名：") : tr("目录名："),
                 QString(), &name))
        return;
    // simplified() trims the ends and reduces inner runs of blanks to one, so "  a   b " becomes
    // "a b". It comes before the two checks, so a name of blanks counts as empty and extra spaces
    // do not hide a duplicate.
    name = name.simplified();
    if (name.isEmpty()) {
        warn(tr("名称不能为空!"));
        return;
    }
    if (m_rootNames.contains(name)) {
        warn(tr("该名称已存在！"));
        return;
    }
    // A brand is not a row of a category table; the owner creates it in answer to the signal.
    if (m_brandMode) {
        emit sAddBrand(name);
        return;
    }
    if (m_localMode) {
        // The new row goes behind the last button: after priority 7 it gets 8, and in an empty
        // column it gets 1.
        const int priority = m_allItems.isEmpty() ? 1 : m_allItems.last()->priority() + 1;
        CatelogTable(m_kind).insertLocal(m_libraryId, name, priority);
        loadLocal();
        return;
    }
    sendAdd(name, QStringLiteral("0"), m_btnAdd);
}

void Catelog::addSub()
{
    if (!contextItem)
        return;
    const QString underId = contextItem->id();
    QString name;
    if (!askName(tr("添加子目录"), tr("目录名："), QString(), &name))
        return;
    name = name.simplified();
    if (name.isEmpty()) {
        warn(tr("名称不能为空!"));
        return;
    }
    // m_subNames covers the whole column, so a name already used under another root is refused
    // too.
    if (m_subNames.contains(name)) {
        warn(tr("该名称已存在！"));
        return;
    }
    // the dialog let answers in that may have rebuilt the column
    Button *under = itemById(underId);
    if (!under)
        return;
    // sub-categories are made under roots only
    if (under->parentId() != QLatin1String("0")) {
        if (Button *root = rootOf(under))
            under = root;
    }
    sendAdd(name, under->id(), m_actAddSub);
}

// Sends the add command and returns at once; addCateDone finishes the work. The control stays
// guarded until the reply ends, so a second click cannot create the category twice.
void Catelog::sendAdd(const QString &name, const QString &parentId, QObject *control)
{
    if (!SendGuard::begin(control))
        return;
    VCommand command(QStringLiteral("add_") + m_kind + QStringLiteral("_catelog"));
    command.add(QStringLiteral("name"), name);
    if (m_kind == QLatin1String("case"))
        command.add(QStringLiteral("clientName"), VSetting().value(QStringLiteral("nickname")).toString());
    // The new row has no id yet, so -1 is sent; the real id comes back in the answer and is read
    // in addCateDone.
    command.add(QStringLiteral("id"), -1)
        .add(QStringLiteral("lid"), m_libraryId)
        .add(QStringLiteral("f_id"), parentId);
    QNetworkReply *reply = VNetwork::getInstance(endpoint())->getData(command);
    if (!reply) {
        // Without a reply endWith is never reached, so the guard is released by hand; otherwise
        // the control would refuse every later add.
        SendGuard::end(control);
        warn(tr("添加出错"));
        return;
    }
    m_addWait->startFor(reply);
    VNetwork::limitWait(reply);
    // the row goes to the table and library it was made for
    const QString kind = m_kind;
    const QString libraryId = m_libraryId;
    VReply::onFinished(reply, this,
                       [this, kind, libraryId](QNetworkReply *ended) { addCateDone(ended, kind, libraryId); });
    SendGuard::endWith(control, reply);
}

void Catelog::addCateDone(QNetworkReply *reply, const QString &kind, const QString &libraryId)
{
    bool ok = true;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    const QVariantMap object = value.toMap();
    // An answer that is not a JSON object gives 0, the value handled below as a failed add.
    const int id = ok && value.type() == QVariant::Map ? positiveId(object.value(QStringLiteral("id"))) : 0;
    if (id == 0) {
        warn(tr("添加出错"));
        return;
    }
    const int priority = object.value(QStringLiteral("priority")).toInt();
    // The row is stored before the test below, so it is kept even if the column has moved on, and
    // before loadLocal, which rebuilds from this very table.
    CatelogTable(kind).insert(id, object.value(QStringLiteral("name")).toString(), priority,
                              object.value(QStringLiteral("f_id")).toInt(), libraryId);
    // the column shows another kind or library by now: the row waits there
    if (kind != m_kind || libraryId != m_libraryId)
        return;
    // Makes the coming build select the new category by its priority.
    m_selectMarker = priority;
    contextItem = nullptr;
    loadLocal();
}

// Renames the category under the menu in three places in turn: on the server, in the local table,
// then on the button and in the name lists. A refused request ends without a message and changes
// none of them.
void Catelog::doRename()
{
    if (!m_selected)
        return;
    Button *item = contextItem;
    if (!item)
        return;
    m_selected->setChecked(false);
    m_selected = item;
    // The dialog and the request let other answers in, and one of them may
    // rebuild the column: past them the category is looked up by its id.
    const QString id = item->id();
    const QString old = fullName(item);
    const bool root = item->parentId() == QLatin1String("0");
    QString name;
    if (!askName(tr("重命名"), tr("目录名："), old, &name))
        return;
    if (name.isEmpty()) {
        warn(tr("名称不能为空！"));
        return;
    }
    // Only a changed name is checked, since the category's own name is in the list and would
    // otherwise clash with itself. Roots and sub-categories are checked against separate lists, so
    // a root and a sub-category may share a name.
    if (root && name != old && m_rootNames.contains(name)) {
        warn(tr("已存在相同根目录名！"));
        return;
    }
    if (!root && name != old && m_subNames.contains(name)) {
        warn(tr("已存在相同子目录名！"));
        return;
    }
    if (!itemById(id))
        return;
    const QString kind = m_kind;
    QString reply;
    {
        // The block ends the guard and the wait cursor as soon as the request is over, before the
        // screen is updated.
        SendGuard::Scope guard(m_actRename);
        if (!guard)
            return;
        WaitCursor wait;
        reply = VNetwork::getInstance(endpoint())
                    ->runCmd(VCommand(QStringLiteral("rename_") + kind + QStringLiteral("_catelog"))
                                 .add(QStringLiteral("id"), id)
                                 .add(QStringLiteral("name"), name));
    }
    if (!isYes(reply))
        return;
    // the next local load shows the new name too
    CatelogTable(kind).rename(id.toInt(), name);
    item = itemById(id);
    if (!item)
        return;
    // whole names: another name that merely contains the old one stays
    const QString shown = fullName(item);
    // A reference, so that the entry is replaced in the member list itself; the later duplicate
    // checks read that list.
    QStringList &names = item->parentId() == QLatin1String("0") ? m_rootNames : m_subNames;
    const int at = names.indexOf(shown);
    if (at >= 0)
        names[at] = name;
    item->setText(captionFor(name));
    m_names.insert(id, name);
    activateItem(item);
}

// Asks, deletes on the server, then removes the branch from the local table and from the column.
// Of two deletions only one can be under way, since the scope guard turns the second away.
void Catelog::doDelete()
{
    Button *item = contextItem;
    if (!item)
        return;
    if (m_selected)
        m_selected->setChecked(false);
    m_selected = item;
    // known by its id past the question and the request (see doRename)
    const QString id = item->id();
    const QString name = fullName(item);
    ConfirmDlg question(window());
    question.setTitle(tr("确认删除"));
    question.setText(name + tr(" 目录中的图片将无法找回，确认？"));
    if (question.exec() != QDialog::Accepted)
        return;
    if (!itemById(id))
        return;
    const QString kind = m_kind;
    QString reply;
    {
        SendGuard::Scope guard(m_actDelete);
        if (!guard)
            return;
        WaitCursor wait;
        reply = VNetwork::getInstance(endpoint())
                    ->runCmd(VCommand(QStringLiteral("delete_") + kind + QStringLiteral("_catelog"))
                                 .add(QStringLiteral("id"), id));
    }
    // Sent as soon as the request is over, whatever the answer, so a listener cannot take it as
    // proof that something was deleted.
    emit sDeleteOne();
    if (!isYes(reply)) {
        warn(tr("  删除出错！"));
        return;
    }
    CatelogTable(kind).removeBranch(id.toInt());
    const QString code = deleteRecordCode(kind);
    if (!code.isEmpty()) {
        if (LibraryDelControl *records = LibraryDelControl::getInstance(QStringLiteral("del")))
            records->sendDeleteRecord(code, name);
    }
    // The table and the deletion record are already dealt with, so a column rebuilt in the
    // meantime needs nothing more here.
    item = itemById(id);
    if (!item)
        return;
    dropBranch(item);
    m_selected = nullptr;
    // With the last category gone there is nothing to select, and sDelete tells the owner so;
    // otherwise the first button takes over the selection.
    if (m_allItems.isEmpty()) {
        emit sDelete();
        return;
    }
    activateItem(m_allItems.first());
}

Button *Catelog::itemById(const QString &id) const
{
    for (Button *each : m_allItems) {
        if (each->id() == id)
            return each;
    }
    return nullptr;
}

// A root is its own root. The result is null when the parent is not in the column, and callers
// have to allow for that.
Button *Catelog::rootOf(Button *item) const
{
    if (!item || item->parentId() == QLatin1String("0"))
        return item;
    for (Button *each : m_allItems) {
        if (each->id() == item->parentId())
            return each;
    }
    return nullptr;
}

// Walks the column from the top and remembers the last root passed, so sub-categories in between
// are skipped. The first root has none before it and gives null.
Button *Catelog::previousRoot(Button *root) const
{
    Button *found = nullptr;
    for (Button *each : m_allItems) {
        if (each == root)
            return found;
        if (each->parentId() == QLatin1String("0"))
            found = each;
    }
    return nullptr;
}

Button *Catelog::nextRoot(Button *root) const
{
    bool after = false;
    for (Button *each : m_allItems) {
        if (after && each->parentId() == QLatin1String("0"))
            return each;
        after = after || each == root;
    }
    return nullptr;
}

// Expects a to be the root directly above b. Updates the priorities, m_allItems and the layout,
// but not the table or the server; sendSwap does that.
void Catelog::exchangeBlocks(Button *a, Button *b)
{
    // a root stands with its sub-categories on consecutive priorities, so
    // the two blocks trade places as wholes
    const int pa = a->priority();
    const int pb = b->priority();
    const QList<Button *> childrenA = a->childButtons();
    const QList<Button *> childrenB = b->childButtons();
    // Block b moves to where a began, and a follows behind it. With a at 1 and two children (2, 3)
    // and b at 4 with one child (5): a gets 4 + 1 - 2 = 3 and its children 4 and 5, while b gets 1
    // and its child 2.
    a->setPriority(pb + childrenB.size() - childrenA.size());
    for (int k = 0; k < childrenA.size(); ++k)
        childrenA.at(k)->setPriority(a->priority() + 1 + k);
    b->setPriority(pa);
    QList<Button *> block{b};
    block += childrenB;
    for (int k = 0; k < childrenB.size(); ++k)
        childrenB.at(k)->setPriority(pa + 1 + k);
    for (Button *each : qAsConst(block))
        m_allItems.removeAll(each);
    // Looked up after block b was taken out, so inserting from this index puts b and its children
    // directly before a.
    const int at = m_allItems.indexOf(a);
    for (int k = 0; k < block.size(); ++k)
        m_allItems.insert(at + k, block.at(k));
    relayout();
}

// Records order, priorities and child lists so that swapDone can restore them; it has to be taken
// before anything moves. The entries are QPointers, since buttons may be destroyed before the
// answer arrives and then read as null.
Catelog::SwapState Catelog::saveSwapState() const
{
    SwapState state;
    for (Button *each : m_allItems) {
        state.order.append(each);
        state.priorities.append({each, each->priority()});
        if (!each->childButtons().isEmpty()) {
            QList<QPointer<Button>> children;
            for (Button *child : each->childButtons())
                children.append(child);
            state.children.append({each, children});
        }
    }
    return state;
}

// Moves the category on screen first and then reports the swap. A root takes its whole block
// along; a sub-category only trades places with the sibling above it, within its root.
void Catelog::doMoveUp()
{
    if (!contextItem || m_swapPending)
        return;
    const SwapState before = saveSwapState();
    if (!contextIsSub) {
        Button *above = previousRoot(contextItem);
        if (!above)
            return;
        exchangeBlocks(above, contextItem);
        sendSwap(above, contextItem, before);
        return;
    }
    Button *root = rootOf(contextItem);
    const int k = root ? root->childButtons().indexOf(contextItem) : -1;
    if (k <= 0)
        return;
    Button *above = root->childButtons().at(k - 1);
    // The child list, m_allItems and the two priorities all change together; if one were missed,
    // folding, column order and stored order would disagree.
    root->moveChildButton(k, k - 1);
    m_allItems.removeAll(contextItem);
    m_allItems.insert(m_allItems.indexOf(above), contextItem);
    const int priority = above->priority();
    above->setPriority(contextItem->priority());
    contextItem->setPriority(priority);
    relayout();
    sendSwap(above, contextItem, before);
}

void Catelog::doMoveDown()
{
    if (!contextItem || m_swapPending)
        return;
    const SwapState before = saveSwapState();
    if (!contextIsSub) {
        Button *below = nextRoot(contextItem);
        if (!below)
            return;
        Button *moved = contextItem;
        exchangeBlocks(moved, below);
        sendSwap(moved, below, before);
        return;
    }
    Button *root = rootOf(contextItem);
    const QList<Button *> siblings = root ? root->childButtons() : QList<Button *>();
    const int k = siblings.indexOf(contextItem);
    if (k < 0 || k + 1 >= siblings.size())
        return;
    Button *below = siblings.at(k + 1);
    root->moveChildButton(k, k + 1);
    m_allItems.removeAll(below);
    // The lower sibling goes in at the index of the moved one: from 7, 8 with 7 moving down, 8 is
    // taken out and put in front, giving 8, 7.
    m_allItems.insert(m_allItems.indexOf(contextItem), below);
    const int priority = below->priority();
    below->setPriority(contextItem->priority());
    contextItem->setPriority(priority);
    relayout();
    sendSwap(below, contextItem, before);
}

void Catelog::sendSwap(Button *other, Button *current, const SwapState &before)
{
    SwapState state = before;
    state.otherId = other->id().toInt();
    state.currentId = current->id().toInt();
    // The buttons already carry their new priorities, so the old ones are taken from the snapshot
    // for a possible rollback.
    for (const auto &entry : before.priorities) {
        if (entry.first == other)
            state.otherPriority = entry.second;
        else if (entry.first == current)
            state.currentPriority = entry.second;
    }
    // not guarded by a control: m_swapPending hides the move actions and
    // refuses another move until this answer is in
    QNetworkReply *reply = VNetwork::getInstance(endpoint())
                               ->getData(VCommand(QStringLiteral("swap_") + m_kind + QStringLiteral("_catelog"))
                                             .add(QStringLiteral("dstId"), other->id())
                                             .add(QStringLiteral("srcId"), current->id())
                                             .add(QStringLiteral("dstSort"), other->priority())
                                             .add(QStringLiteral("srcSort"), current->priority()));
    const CatelogTable table(m_kind);
    // The table is changed ahead of the answer, the second row only if the first one worked.
    // swapDone writes the old priorities back after a refusal.
    if (table.placeAt(state.otherId, other->priority()))
        table.placeAt(state.currentId, current->priority());
    activateItem(current);
    update();
    if (!reply) {
        // No request went out, so the rollback runs at once; a null reply reads as an empty
        // answer, which is not a "yes".
        swapDone(nullptr, state);
        return;
    }
    // Only swapDone clears this flag, so moves stay locked until the reply ends one way or
    // another.
    m_swapPending = true;
    VNetwork::limitWait(reply);
    VReply::onFinished(reply, this, [this, state](QNetworkReply *ended) { swapDone(ended, state); });
}

// A "yes" leaves everything as already shown. Any other answer restores table, priorities, child
// lists and column order from the snapshot, passing over buttons that are gone by now.
void Catelog::swapDone(QNetworkReply *reply, const SwapState &before)
{
    m_swapPending = false;
    const QString answer = reply ? QString::fromUtf8(reply->readAll()) : QString();
    if (isYes(answer))
        return;
    // refused: the blocks go back, on screen and in the table
    const CatelogTable table(m_kind);
    table.placeAt(before.otherId, before.otherPriority);
    table.placeAt(before.currentId, before.currentPriority);
    for (const auto &entry : before.priorities) {
        if (entry.first)
            entry.first->setPriority(entry.second);
    }
    for (const auto &entry : before.children) {
        if (!entry.first)
            continue;
        const QList<Button *> now = entry.first->childButtons();
        int at = 0;
        for (const QPointer<Button> &child : entry.second) {
            if (!child || !now.contains(child))
                continue;
            // Placing the surviving children at 0, 1, 2 and so on rebuilds the saved order: with
            // 7, 8, 9 saved and 8, 7, 9 now, moving 7 to 0 is enough and the rest already fit.
            entry.first->moveChildButton(entry.first->childButtons().indexOf(child), at++);
        }
    }
    QList<Button *> order;
    for (const QPointer<Button> &each : before.order) {
        if (each && m_allItems.contains(each))
            order.append(each);
    }
    // Buttons that were not in the snapshot are kept and go to the end.
    for (Button *each : qAsConst(m_allItems)) {
        if (!order.contains(each))
            order.append(each);
    }
    m_allItems = order;
    relayout();
    refreshVisible();
    warn(tr("移动出错:") + answer);
}

// Makes the layout follow m_allItems. Taking a button out of the layout neither hides nor deletes
// it, and inserting from just below the title keeps the end spacer last.
void Catelog::relayout()
{
    for (Button *each : qAsConst(m_allItems))
        m_layout->removeWidget(each);
    int at = m_layout->indexOf(m_title) + 1;
    for (Button *each : qAsConst(m_allItems))
        m_layout->insertWidget(at++, each);
}

void Catelog::refreshVisible()
{
    m_visibleItems.clear();
    for (Button *each : qAsConst(m_allItems)) {
        if (!each->isHidden())
            m_visibleItems.append(each);
    }
}

// Takes one button out of every list and pointer that may hold it, since it lives on until the
// event loop deletes it. The root and sub name lists are left to dropBranch, which needs the name
// before m_names loses it here.
void Catelog::dropItem(Button *item)
{
    m_layout->removeWidget(item);
    m_allItems.removeAll(item);
    m_visibleItems.removeAll(item);
    m_names.remove(item->id());
    for (Button *each : qAsConst(m_allItems))
        each->removeChildButton(item);
    if (m_selected == item)
        m_selected = nullptr;
    if (m_currentParent == item)
        m_currentParent = nullptr;
    if (m_marked == item)
        m_marked = nullptr;
    if (contextItem == item)
        contextItem = nullptr;
    item->hide();
    // a click of this very item may still be on the stack
    item->deleteLater();
}

// Removes a category from the screen only; the table is the caller's task. A root takes its
// sub-categories along, and a root that loses its last sub-category goes back to the pictures of a
// plain item.
void Catelog::dropBranch(Button *item)
{
    const QString name = fullName(item);
    if (item->parentId() != QLatin1String("0")) {
        m_subNames.removeOne(name);
        Button *root = rootOf(item);
        if (root) {
            root->removeChildButton(item);
            if (root->childButtons().isEmpty())
                root->setImages(QStringLiteral(":/images/push button_exit3.png"),
                                QStringLiteral(":/images/button_exit.png"),
                                QStringLiteral(":/images/push button_press3.png"));
        }
    } else {
        m_rootNames.removeOne(name);
        for (Button *child : item->childButtons()) {
            m_subNames.removeOne(fullName(child));
            dropItem(child);
        }
    }
    dropItem(item);
}

// Has to be called in the slot the library entry triggers, because it relies on sender(). An entry
// without an id is looked up by its text, and without an action the result is empty.
QString Catelog::targetLibrary() const
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return QString();
    // the id the entry was made for: two libraries may share a name
    const QString id = action->data().toString();
    return !id.isEmpty() ? id : m_libraries.key(action->text());
}

// Hands a category to another library, on the server first and then in the local table, and takes
// its branch out of this column.
void Catelog::moveCatelog()
{
    Button *item = contextItem;
    if (!item)
        return;
    const QString target = targetLibrary();
    // known by its id past the request (see doRename)
    const QString id = item->id();
    const QString kind = m_kind;
    QString reply;
    {
        SendGuard::Scope guard(m_moveMenu->menuAction());
        if (!guard)
            return;
        WaitCursor wait;
        reply = VNetwork::getInstance(QStringLiteral("defalut"))
                    ->runCmd(VCommand(QStringLiteral("move_") + kind + QStringLiteral("_catelog"))
                                 .add(QStringLiteral("id"), id)
                                 .add(QStringLiteral("lid"), target));
    }
    if (!isYes(reply)) {
        warn(tr("移动出错:") + reply);
        return;
    }
    CatelogTable(kind).moveBranch(id.toInt(), target.toInt());
    item = itemById(id);
    if (!item)
        return;
    // A selected sub-category leaves with its root, so it counts as well.
    const bool wasSelected = m_selected == item || item->hasChildButton(m_selected);
    Button *next = nullptr;
    if (wasSelected) {
        const int at = m_visibleItems.indexOf(item);
        // The successor is chosen while the branch is still listed. With 5, 7, 6 visible and root
        // 5 moving with its child 7, 7 is skipped and 6 is taken. If nothing follows, the first
        // visible item is used, unless that is the one leaving.
        for (int i = at + 1; i < m_visibleItems.size() && !next; ++i) {
            if (!item->hasChildButton(m_visibleItems.at(i)))
                next = m_visibleItems.at(i);
        }
        if (!next && !m_visibleItems.isEmpty() && m_visibleItems.first() != item)
            next = m_visibleItems.first();
    }
    // its sub-categories went to the other library with it
    dropBranch(item);
    if (wasSelected && next)
        activateItem(next);
}

// Sharing leaves this column as it is; the target library is noted in the local table once the
// server agrees.
void Catelog::ShareCatlog()
{
    Button *item = contextItem;
    if (!item)
        return;
    const QString target = targetLibrary();
    // known by its id past the question and the request (see doRename)
    const QString id = item->id();
    const QString kind = m_kind;
    ConfirmDlg question(dialogParent());
    question.setText(tr("是否共享该目录？"));
    if (question.exec() != QDialog::Accepted)
        return;
    if (!itemById(id))
        return;
    QString reply;
    {
        SendGuard::Scope guard(m_shareMenu->menuAction());
        if (!guard)
            return;
        WaitCursor wait;
        reply = VNetwork::getInstance(QStringLiteral("defalut"))
                    ->runCmd(VCommand(QStringLiteral("share_") + kind + QStringLiteral("_lib"))
                                 .add(QStringLiteral("id"), id)
                                 .add(QStringLiteral("lid"), target));
    }
    if (!isYes(reply)) {
        warn(tr("共享出错:") + reply);
        return;
    }
    CatelogTable(kind).share(id.toInt(), target);
}

// The command exists for product alone, as does the menu entry. A refusal passes without a message
// and leaves the table as it was.
void Catelog::doUnShare()
{
    Button *item = contextItem;
    if (!item)
        return;
    const QString id = item->id();
    QString reply;
    {
        SendGuard::Scope guard(m_actUnShare);
        if (!guard)
            return;
        WaitCursor wait;
        reply = VNetwork::getInstance(QStringLiteral("defalut"))
                    ->runCmd(VCommand(QStringLiteral("un_share_product_Lib")).add(QStringLiteral("id"), id));
    }
    if (isYes(reply))
        CatelogTable(QStringLiteral("product")).unshare(id.toInt());
}

// Makes the category the current one and leaves the binding itself to whoever receives the signal.
void Catelog::doBind()
{
    if (!m_selected)
        return;
    Button *item = contextItem;
    if (!item)
        return;
    m_selected->setChecked(false);
    m_selected = item;
    emit sBind(item->id());
}

void Catelog::doUnder()
{
    if (!m_selected)
        return;
    Button *item = contextItem;
    if (!item)
        return;
    m_selected->setChecked(false);
    m_selected = item;
    // The flag flips on the button right away, and the signal carries the new value, "1" for on
    // and "0" for off. Nothing is written to the table or sent to the server here.
    item->setUnderFlag(!item->underFlag());
    emit sUnder(item->id(), item->underFlag() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Works like doUnder for the replace flag, but also runs when nothing is selected yet.
void Catelog::doReplace()
{
    Button *item = contextItem;
    if (!item)
        return;
    if (m_selected)
        m_selected->setChecked(false);
    m_selected = item;
    item->setReplaceFlag(!item->replaceFlag());
    emit sReplace(item->id(), item->replaceFlag() ? QStringLiteral("1") : QStringLiteral("0"));
}
