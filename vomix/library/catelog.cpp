/*
 * Shows the catalogues of one kind as a column of buttons, with subitems folded under their root.
 * Rows come from the local table, from a JSON answer or from comma-joined names; each source first
 * clears the old buttons and then passes its rows to createItem, which relies on children coming
 * right after their parent. activateItem then selects an item, folds and unfolds branches and
 * emits the click signals. setType has to come before a load, because the kind names the table and
 * decides which fields are read.
 */
#include "catelog.h"

#include "button.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vsetting.h"
#include "waitdlg.h"

#include <QFontMetrics>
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

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {
const char *const CatelogSelectedStyle = "background-color:rgb(36,173,245)";
const char *const CatelogLargeSelectedStyle = "background-color:rgb(255,58,0)";
const char *const CatelogTransparentStyle = "background-color:transparent";
} // namespace

static void initCatelogPictures()
{
    Q_INIT_RESOURCE(catalogues);
}

Catelog::Catelog(QWidget *parent, bool largeStyle)
    : QWidget(parent)
    , m_largeStyle(largeStyle)
{
    static const bool loaded = [] {
        initCatelogPictures();
        return true;
    }();
    Q_UNUSED(loaded)
    setupUi();
    // Made after setupUi, so it lies above the scroll area and is placed by the size set there:
    // 120 by 449 puts it at x 10, y 204.
    m_wait = new WaitDlg(this);
    m_wait->resize(100, 50);
    m_wait->move(width() / 2 - 50, height() / 2 - 20);
    m_wait->hide();
}

Catelog::~Catelog()
{
    // A layout deletes the items it holds. Taking the spacer out first leaves this destructor as
    // its one owner, so it is not deleted a second time with the layout.
    m_layout->removeItem(m_endSpacer);
    delete m_endSpacer;
}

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

    // Takes up the free height and so keeps the buttons at the top. It has to stay last, which is
    // why each build takes it out before adding buttons and puts it back afterwards.
    m_endSpacer = new QSpacerItem(20, 100, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_endSpacer);
    // The content was made without a parent; the scroll area takes ownership of it here, once its
    // layout is in place.
    m_scrollArea->setWidget(content);
}

void Catelog::setType(const QString &kind)
{
    m_kind = kind;
    m_lbName->setText(tr("目录"));
}

void Catelog::setLocalMode(bool on)
{
    m_localMode = on;
    // Reads the kind, so setType has to run first: with the kind still empty the button is hidden
    // for rooms and cases too.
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
    // The buttons are about to be deleted, and a pointer kept to one of them would dangle.
    contextItem = nullptr;
    loadLocal();
}

QSize Catelog::itemSize() const
{
    if (!m_largeStyle)
        return QSize(119, 30);
    return m_brandMode ? QSize(240, 45) : QSize(205, 50);
}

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
    // These three point at buttons just deleted and must not outlive them.
    m_selected = nullptr;
    m_currentParent = nullptr;
    m_marked = nullptr;
    // createItem compares this with non-zero parent ids only, so 0 keeps the first row of a new
    // build from matching an item of the old one.
    m_lastCreatedId = 0;
}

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
        // Commas on both sides make whole ids match: library 5 looks for ",5," and finds it in
        // ",12,5,30," but not in ",15,50,". A NULL share list matches nothing, and then lid alone
        // decides.
        query.bindValue(QStringLiteral(":item"), QLatin1Char(',') + m_libraryId + QLatin1Char(','));
    } else if (m_kind == QLatin1String("case")) {
        // Rows with client 0 are read whatever client the settings name; the others have to match
        // it.
        query.prepare(QStringLiteral("SELECT * FROM case_catelog WHERE clientId = 0 OR clientId = :client"));
        query.bindValue(QStringLiteral(":client"), VSetting().value(QStringLiteral("client_id")).toString());
    } else {
        // A table name cannot be bound as a parameter, so it goes into the text; the check against
        // tables() above limits what can get here.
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
            // A column the table lacks gives 0, as does a NULL or a text that is no number. A row
            // without a usable f_id therefore becomes a root.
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

void Catelog::loadLocal()
{
    clearItems();
    // New buttons are appended to the layout, so with the spacer still in place they would end up
    // below it.
    m_layout->removeItem(m_endSpacer);
    buildFromRecords(readRows());
    m_layout->addItem(m_endSpacer);
    selectAfterBuild();
    // Reset only now, since createItem and selectAfterBuild both read it; left set, it would steer
    // the next build as well.
    m_selectMarker = 0;
    m_wait->hide();
}

void Catelog::buildFromRecords(const QList<Row> &rows)
{
    // The order below starts with index 0, which needs at least one row.
    if (rows.isEmpty())
        return;
    // Puts children behind their parent, as createItem needs. Ids 1, 2, 3 and 4 with parents 0, 0,
    // 1 and 2 are created as 1, 3, 2, 4. The search for children runs from the parent's row
    // onwards, so a child has to be listed after its parent.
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

    // A name too wide for the button is shortened with an ellipsis. m_names and the name lists
    // keep the full name, while text() of the button gives the shortened one.
    QString caption = row.name;
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(caption) >= size.width())
        caption = metrics.elidedText(row.name, Qt::ElideRight, size.width());
    item->setText(caption);

    // value3 carries the sort type for products and the is_under flag for bom, so it is kept as
    // text for the one and as a yes or no for the other.
    if (m_kind == QLatin1String("product")) {
        item->setUnderValue(QString::number(row.value3));
    } else {
        item->setUnderFlag(row.value3 != 0);
        if (m_kind == QLatin1String("bom"))
            item->setReplaceFlag(row.value4 != 0);
    }

    connect(item, &Button::clicked, this, &Catelog::buttonClick);
    // The button was made without a parent; the layout gives it the content widget as its parent.
    m_layout->addWidget(item);
    m_names.insert(item->id(), row.name);

    if (row.parentId != 0) {
        m_subNames.append(row.name);
        item->setImages(QStringLiteral(":/images/push button_exit3.png"),
                        QStringLiteral(":/images/button_exit.png"),
                        QStringLiteral(":/images/push button_press4.png"));
        // A row whose parent was created just before it makes that item the current parent. With
        // 1, then 3 and 5 both under 1, row 3 meets last id 1 and makes 1 the parent; row 5 meets
        // last id 3 and joins the parent already set.
        if (row.parentId == m_lastCreatedId && !m_allItems.isEmpty()) {
            m_currentParent = m_allItems.last();
            m_currentParent->setImages(QStringLiteral(":/images/push button_exit.png"),
                                       QStringLiteral(":/images/push button_enter.png"),
                                       QStringLiteral(":/images/push button_press.png"));
        }
        if (m_currentParent)
            m_currentParent->addChildButton(item);
        // Children start folded; activateItem shows them once their root is opened.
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
    // The marker is compared with the priority, not with the id. 0 means that none is wanted, and
    // of several matches the last one stays.
    if (m_selectMarker != 0 && m_selectMarker == row.priority)
        m_marked = item;
    m_allItems.append(item);
    m_lastCreatedId = row.id;
}

void Catelog::selectAfterBuild(int startIndex)
{
    if (m_allItems.isEmpty())
        return;
    Button *item = m_marked;
    // A start index out of range falls back to the first item. first() is evaluated in either
    // case, hence the test for an empty list above.
    if (!item || m_selectMarker == 0)
        item = m_allItems.value(startIndex, m_allItems.first());
    activateItem(item);
}

// Makes x the selected item. It closes the branch of the former selection if x lies outside it,
// toggles the children of x, then sets the checks and the visible list anew and emits the signals.
// A null x only emits sNoCatelog.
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
        bool closes = true;
        // Going from root 1 to its child (p is "1", the id of s), or from one child to another of
        // the same parent, keeps the branch open. Two roots share the parent "0" too, but moving
        // between them closes the old one.
        if (p == s->id() || p == s->parentId())
            closes = s->parentId() == QLatin1String("0") && s->parentId() == p;
        if (closes) {
            // When a child is left for another branch its siblings are hidden as well, unless
            // showOnly has turned that off.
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
    for (Button *child : x->childButtons())
        child->setHidden(wasOpen);

    if (!x->childButtons().isEmpty()) {
        // A root with children shows its state: closed again, it loses the highlight in the large
        // style and gets the closed picture in the small one.
        if (m_largeStyle)
            x->setStyleSheet(QLatin1String(wasOpen ? CatelogTransparentStyle : CatelogLargeSelectedStyle));
        else
            x->setPressedImage(wasOpen ? QStringLiteral(":/images/push button_exit.png")
                                       : QStringLiteral(":/images/push button_press.png"));
    }

    // The checks may change only from here on, because wasOpen was read from those the last
    // selection left.
    if (s)
        s->setChecked(false);
    for (Button *item : qAsConst(m_allItems)) {
        if (m_largeStyle)
            item->setTextColor(0, 0, 0);
        if (item->id() == p) {
            // The parent of the selected child counts as open, so a later click on it finds the
            // check set and folds the branch.
            item->setChecked(true);
            if (!keepSiblingsHidden) {
                for (Button *child : item->childButtons())
                    child->show();
            }
        } else {
            item->setChecked(false);
        }
        // isHidden reads the item's own flag. isVisible would be false for each item while the
        // window is not shown yet, and the list would stay empty.
        if (!item->isHidden())
            m_visibleItems.append(item);
    }

    x->setChecked(true);
    m_selected = x;
    if (m_largeStyle)
        x->setTextColor(255, 255, 255);

    // Emitted last, so a slot that asks for currentName or contentHeight gets the new selection.
    emit clicked(x->id());
    if (m_kind == QLatin1String("product"))
        emit clickProduct(x->id(), x->underValue());
    emit clickedText(x->text());
}

void Catelog::buttonClick()
{
    // Without a button as the sender the cast gives null, and activateItem answers with
    // sNoCatelog.
    activateItem(qobject_cast<Button *>(sender()));
}

void Catelog::setBtnEnable(bool enabled)
{
    for (Button *item : qAsConst(m_allItems))
        item->setEnabled(enabled);
}

void Catelog::resetBtnState()
{
    for (Button *item : qAsConst(m_allItems)) {
        // The item whose signal led here keeps its mark; called in another way, all of them lose
        // it.
        if (item != sender())
            item->setCatalogueMark(false);
    }
}

void Catelog::loadDataDone()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender())) {
        loadJson(QString::fromUtf8(reply->readAll()));
        // The reply may still be emitting the signal that runs this slot, so it is deleted later
        // from the event loop.
        reply->deleteLater();
    }
    m_wait->hide();
    m_selectMarker = 0;
}

void Catelog::loadJson(const QString &json)
{
    // Cleared before parsing: an unreadable answer leaves the column empty and returns without
    // sNoCatelog, which a valid empty list does emit. That return comes before the spacer is taken
    // out, so the layout stays whole.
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
    // Entries are created in the order received, without the sorting of buildFromRecords, so the
    // answer has to list children right after their parent. A missing number reads as 0.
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

void Catelog::setItems(const QString &items, const QString &current)
{
    const QStringList parts = items.split(QLatin1Char(','));
    // `current` counts in the large style only; a name not in the list gives -1, which qMax turns
    // into the first item. An empty text still splits into one empty part and makes one button.
    const int start = m_largeStyle ? qMax(0, parts.indexOf(current)) : 0;
    clearItems();
    m_layout->removeItem(m_endSpacer);
    for (const QString &part : parts) {
        Row row;
        // The entries share this id, so a listener has to tell them apart by clickedText.
        row.id = -1;
        row.name = part;
        createItem(row);
    }
    m_layout->addItem(m_endSpacer);
    if (!m_allItems.isEmpty() && m_selectMarker == 0)
        activateItem(m_allItems.value(start));
}

void Catelog::selectItem(const QString &caption)
{
    for (Button *item : qAsConst(m_allItems)) {
        // Compares with the caption as shown, which may be shortened; the first match is taken.
        if (item->text() == caption) {
            activateItem(item);
            return;
        }
    }
}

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
    // The height follows the number of ids given: 3 ids at 30 each make 90.
    const int h = ids.size() * m_allItems.first()->height();
    resize(width(), h);
    emit sMove(width(), h);
    // Later selections then leave the siblings of a left child showing.
    m_collapseOnLeave = false;
    return any;
}

int Catelog::contentHeight() const
{
    if (m_allItems.isEmpty())
        return 0;
    // The visible list is empty until the first activation, and all items count until then. Each
    // item gets the same fixed size, so the first stands for all: 4 items of 30 give 120.
    const int count = m_visibleItems.isEmpty() ? m_allItems.size() : m_visibleItems.size();
    return count * m_allItems.first()->height();
}

QString Catelog::currentName() const
{
    return m_selected ? m_selected->text() : QString();
}
