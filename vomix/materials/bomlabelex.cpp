/*
 * Shows a dialog in which materials are arranged in groups of four picture slots, each slot with
 * two mirror flags and each group with a colour card, and saves the result. setBoms asks the
 * helper for the stored groups, loadDataDone turns the answer into rows, and doConfirm reads the
 * widgets back and sends them. Edits live only in the widgets until then; the shared maps of
 * BomLogic change after the server has answered. Handlers find their row and slot by parsing the
 * sender's object name, and the row number in it is used as an index into m_rows, so rows are only
 * ever appended. Row 0 is special: its mirror boxes set those of every row.
 */
#include "bomlabelex.h"

#include "bomgrouprow.h"
#include "bomlabelexselboms.h"
#include "bomlabelutilex.h"
#include "bomlogic.h"
#include "button.h"
#include "materialresources.h"
#include "photomanager.h"
#include "plaintext.h"
#include "sendguard.h"
#include "thumbnailcache.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vomixconstants.h"
#include "warndlg.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const char *const ExSlotCaptions[] = {"第一张", "第二张", "第三张", "第四张"};
const char *const CountCaptions[] = {"显示一张", "显示两张", "显示三张", "显示四张"};

// Builds the record key of a mirror flag: 'h' for horizontal or 'v' for vertical, followed by the
// slot's label. Loading and saving both go through here, so the keys stay the same on both sides.
QString flagKey(char kind, int slot)
{
    return QLatin1Char(kind) + QLatin1String(BOM_SLOT_LABELS[slot]);
}

void setFixedTextWidth(Button *button, const QString &text)
{
    button->setText(text);
    button->setFixedWidth(QFontMetrics(button->font()).horizontalAdvance(text));
}

// Counts the equal leading characters, which setBomWithId uses as a measure of how alike two names
// are: "Oak-A" and "Oak-B" give 4, and an empty name gives 0.
int commonPrefix(const QString &a, const QString &b)
{
    int n = 0;
    while (n < a.size() && n < b.size() && a.at(n) == b.at(n))
        ++n;
    return n;
}

// Drops the empty parts that splitting a bids text leaves, so ",5,,7,," comes down to 5 and 7. The
// slot positions are lost, so this suits membership questions only.
QStringList nonEmpty(const QStringList &ids)
{
    QStringList kept;
    for (const QString &id : ids) {
        if (!id.isEmpty())
            kept << id;
    }
    return kept;
}

} // namespace

BomLabelEx::BomLabelEx(QWidget *parent)
    : QDialog(parent)
    , m_util(new BomLabelUtilEx)
{
    MaterialResources::ensureLoaded();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(695, 464);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->hideHelpButton();
    m_title->hideMinButton();
    m_title->setDialogMode(1);
    m_lblColors = new QLabel(tr("色卡:"), this);
    m_lblColors->setObjectName(QStringLiteral("lblColors"));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(300);
    // the rows' controls take the keys, not the area that holds them
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *container = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(container);
    scroll->setWidget(container);

    auto *counts = new QGroupBox(tr("图标显示个数"), this);
    auto *countRow = new QHBoxLayout(counts);
    for (int i = 0; i < 4; ++i) {
        m_counts[i] = new QRadioButton(tr(CountCaptions[i]), counts);
        countRow->addWidget(m_counts[i]);
    }
    auto *confirm = new Button(this);
    confirm->setObjectName(QStringLiteral("btnConfirm"));
    auto *cancel = new Button(this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    const QFont font(QStringLiteral("微软雅黑"), 11);
    confirm->setFont(font);
    confirm->setText(tr("确定"));
    confirm->setTextColor(QStringLiteral("white"));
    confirm->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                       QStringLiteral(":/images/yes_button_press.png"));
    confirm->setFixedSize(69, 29);
    cancel->setFont(font);
    cancel->setText(tr("取消"));
    cancel->setTextColor(QStringLiteral("black"));
    cancel->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                      QStringLiteral(":/images/cancel_press.png"));
    cancel->setFixedSize(69, 29);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->setContentsMargins(0, 0, 10, 5);
    bottom->addWidget(counts);
    bottom->addStretch();
    bottom->addWidget(confirm);
    bottom->addWidget(cancel);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_title);
    outer->addWidget(m_lblColors);
    outer->addWidget(scroll);
    outer->addLayout(bottom);

    m_btnConfirm = confirm;
    connect(confirm, &Button::clicked, this, &BomLabelEx::doConfirm);
    // Closing without 确定 drops the edits, since nothing has been written outside the widgets yet.
    connect(cancel, &Button::clicked, this, &QWidget::close);
    connect(m_util, &BomLabelUtilEx::sBomData, this, &BomLabelEx::loadDataDone);
    connect(m_util, &BomLabelUtilEx::sSaveDone, this, &BomLabelEx::saveDone);
}

// The helper was created without a parent, so Qt's child cleanup does not reach it.
BomLabelEx::~BomLabelEx()
{
    delete m_util;
}

void BomLabelEx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when the window is
    // restored; they must not move the user's focus back to the start.
    if (!event->spontaneous())
        focusFirstField();
}

// Picks the first row's colour button, or, while no row has been built, the checked count button,
// falling back on the first one. The choice is kept in m_openingFocus so that loadDataDone can
// tell whether the user has moved the focus since.
void BomLabelEx::focusFirstField()
{
    QWidget *first = nullptr;
    if (!m_rows.empty() && m_rows.front()->colorBtn) {
        first = m_rows.front()->colorBtn;
    } else {
        first = m_counts[0];
        for (QRadioButton *count : m_counts) {
            if (count->isChecked())
                first = count;
        }
    }
    first->setFocus(Qt::OtherFocusReason);
    m_openingFocus = first;
}

void BomLabelEx::keyPressEvent(QKeyEvent *event)
{
    // Return gives 确定, as a press on it would; a key typed while it was
    // sent comes after it, when the editor is shut
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out here so that it counts as
    // plain Enter. With Ctrl, Shift or Alt held the key goes on to QDialog.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (isVisible() && m_btnConfirm->isEnabled())
            doConfirm();
        // The key is swallowed even when the button is disabled, so QDialog never handles a plain
        // Return itself.
        return;
    }
    QDialog::keyPressEvent(event);
}

// Answers an empty text for a row or slot out of range, so callers can treat "no such slot" like
// "empty slot", as the scoring in setBomWithId does.
QString BomLabelEx::slotId(int row, int slot) const
{
    if (row < 0 || row >= rowCount() || slot < 0 || slot > 3)
        return QString();
    return m_rows.at(row)->slotButtons[slot]->id();
}

QString BomLabelEx::headerText() const
{
    return m_lblColors->text();
}

// Starts the dialog's work; an empty list leaves everything untouched. The family id and the
// preset count come from the first material alone, and a count outside 1 to 4 leaves the radio
// buttons as they are. The helper gets the ids as one text such as "5,7,9".
void BomLabelEx::setBoms(const QVariantList &materials, const QString &title)
{
    if (materials.isEmpty())
        return;
    const QVariantMap first = materials.first().toMap();
    m_familyId = first.value(QStringLiteral("fid")).toInt();
    const int shown = first.value(QStringLiteral("showPicCount")).toInt();
    if (shown >= 1 && shown <= 4)
        m_counts[shown - 1]->setChecked(true);
    setWindowTitle(title);
    m_title->setTitle(title);
    m_materials = materials;
    QStringList ids;
    for (const QVariant &material : materials)
        ids << material.toMap().value(QStringLiteral("id")).toString();
    if (m_localMode)
        m_util->loadOffline(ids.join(QLatin1Char(',')));
    else
        m_util->loadData(ids.join(QLatin1Char(',')));
}

// Appends a row holding only the loaded values; its widget pointers stay null until
// buildRowWidgets runs. An empty map gives a row with empty texts. The returned pointer stays
// valid while more rows are added, because each row sits behind its own unique_ptr.
BomGroupRow *BomLabelEx::createRow(const QVariantMap &group)
{
    auto row = std::make_unique<BomGroupRow>();
    row->loadedBids = group.value(QStringLiteral("bids")).toString();
    row->loadedGroup = group.value(QStringLiteral("group_name")).toString();
    row->loadedColourId = group.value(QStringLiteral("color_id")).toString();
    row->loadedColourName = group.value(QStringLiteral("name")).toString();
    row->row = m_nextRowId++;
    row->editor = this;
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

// Turns the reply into rows. A text that does not parse, or is not a list, counts as "no groups":
// one blank row is made and m_hasGroups is not set, which later lets setBomWithId add rows to fit
// the selection.
void BomLabelEx::loadDataDone(QString content)
{
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    if (ok && parsed.type() == QVariant::List) {
        for (const QVariant &group : parsed.toList())
            createRow(group.toMap());
    }
    if (!m_rows.empty())
        m_hasGroups = true;
    else
        createRow(QVariantMap());
    const QString reference = m_materials.value(0).toMap().value(QStringLiteral("id")).toString();
    // All rows already exist here, but only those up to the current one have widgets, so code run
    // from showRow must not touch the other rows.
    for (const auto &row : m_rows) {
        buildRowWidgets(row.get());
        showRow(row.get(), reference);
    }
    // A single row gets a spacer below it; removeSpacer takes it out again when a selection adds
    // more rows.
    if (m_rows.size() == 1) {
        m_spacer = new QSpacerItem(20, 168, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_rowsLayout->addItem(m_spacer);
    }
    updateHeader();
    // rows that come after the opening take the keys, unless the user
    // moved them meanwhile
    if (isVisible() && (!focusWidget() || focusWidget() == m_openingFocus))
        focusFirstField();
}

// Creates the widgets of one row and stores them in it. The object names are part of the logic:
// "addBtn_1_2" is slot 2 of row 1, and the click and box handlers split the name at the
// underscores to get these numbers. Changing a name's form means changing its handler too.
void BomLabelEx::buildRowWidgets(BomGroupRow *row)
{
    QWidget *parent = m_rowsLayout->parentWidget();
    const QString number = QString::number(row->row);
    auto *rowLayout = new QVBoxLayout;
    auto *line1 = new QHBoxLayout;
    auto *nameLabel = new QLabel(tr("名称:"), parent);
    nameLabel->hide();
    row->nameEdit = new QLineEdit(parent);
    row->nameEdit->setObjectName(QStringLiteral("nameInput_") + number);
    // The name field is never shown or editable, yet it must exist: showRow puts the loaded group
    // name there, and doConfirm and refreshRow read it back.
    row->nameEdit->setEnabled(false);
    row->nameEdit->hide();
    row->colorBtn = new Button(parent);
    row->colorBtn->setObjectName(QStringLiteral("colorBtn_") + number);
    row->colorBtn->setTextColor(QStringLiteral("blue"));
    setFixedTextWidth(row->colorBtn, tr("+添加"));
    line1->addWidget(nameLabel);
    line1->addWidget(row->nameEdit);
    line1->addItem(new QSpacerItem(168, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    line1->addWidget(new QLabel(tr("色卡:"), parent));
    line1->addWidget(row->colorBtn);
    line1->addItem(new QSpacerItem(168, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(row->colorBtn, &Button::clicked, this, &BomLabelEx::addColor);

    auto *line2 = new QHBoxLayout;
    line2->setSpacing(5);
    line2->setContentsMargins(3, 0, 3, 3);
    for (int slot = 0; slot < 4; ++slot) {
        // A swap button stands between two slots and carries the number of the right-hand one, so
        // the numbers run from 1 to 3 and swap 1 exchanges slots 0 and 1.
        if (slot > 0) {
            Button *swap = new Button(parent);
            swap->setObjectName(QStringLiteral("swap_%1_%2").arg(row->row).arg(slot));
            swap->setFixedSize(30, 20);
            swap->setImage(QStringLiteral("://images/swap.png"));
            row->swaps[slot - 1] = swap;
            line2->addWidget(swap);
            connect(swap, &Button::clicked, this, &BomLabelEx::doSwap);
        }
        auto *column = new QVBoxLayout;
        Button *button = new Button(parent);
        button->setObjectName(QStringLiteral("addBtn_%1_%2").arg(row->row).arg(slot));
        button->setFixedSize(95, 140);
        button->setImage(QStringLiteral(":/images/plus_gray.png"));
        row->slotButtons[slot] = button;
        connect(button, &Button::clicked, this, &BomLabelEx::addOne);
        auto *caption = new QLabel(tr(ExSlotCaptions[slot]), parent);
        caption->setAlignment(Qt::AlignCenter);
        auto *boxes = new QHBoxLayout;
        // Slot 1 gets boxes 2 and 3: the even one mirrors horizontally, the odd one vertically.
        // stateChange turns the number back into a slot by halving it.
        for (int n = 2 * slot; n <= 2 * slot + 1; ++n) {
            auto *box = new QCheckBox(n % 2 == 0 ? tr("水平") : tr("垂直"), parent);
            box->setObjectName(QStringLiteral("chkBox_%1_%2").arg(row->row).arg(n));
            box->setFixedWidth(50);
            row->boxes[n] = box;
            boxes->addWidget(box);
            connect(box, &QCheckBox::stateChanged, this, &BomLabelEx::stateChange);
        }
        column->addWidget(button);
        column->addWidget(caption);
        column->addLayout(boxes);
        line2->addLayout(column);
    }
    rowLayout->addLayout(line1);
    rowLayout->addLayout(line2);
    m_rowsLayout->addLayout(rowLayout);
}

// Draws the cached thumbnail, mirrored as asked, centred on a slot-sized canvas with its
// proportions kept. When no picture can be read from the cache path, the plain grey canvas comes
// back, so the caller always has something to show.
QPixmap BomLabelEx::slotPicture(const QString &thumbUrl, bool horizontal, bool vertical)
{
    constexpr int W = 95;
    constexpr int H = 140;
    QPixmap canvas(W, H);
    canvas.fill(QColor(212, 208, 200));
    QImage image(PhotoManager::cachePathForUrl(thumbUrl));
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return canvas;
    image = image.mirrored(horizontal, vertical);
    const int iw = image.width();
    const int ih = image.height();
    QRect target;
    // Compares the proportions by cross-multiplying, which avoids fractions. An image of 200 x 400
    // gives 28000 < 38000, so it takes the full height and a width of 140 * 200 / 400 = 70,
    // starting at x = 12. One of 400 x 200 takes the full width and a height of 47, starting at y
    // = 46.
    if (H * iw < W * ih) {
        const int w = H * iw / ih;
        target = QRect(QPoint((W - w) / 2, 0), QPoint((W + w) / 2, H - 1));
    } else {
        const int h = W * ih / iw;
        target = QRect(QPoint(0, (H - h) / 2), QPoint(W - 1, (H + h) / 2));
    }
    QPainter painter(&canvas);
    painter.drawImage(target, image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 93, 138);
    return canvas;
}

// Looks the picture up by the id the button holds now, so setId has to come before this call. The
// flags are passed in, not read from the record, because the boxes may hold changes that are not
// saved yet.
void BomLabelEx::drawSlot(BomGroupRow *row, int slot, bool horizontal, bool vertical)
{
    const QVariantMap record = BomLogic::bomMap().value(row->slotButtons[slot]->id()).toMap();
    row->slotButtons[slot]->setImage(
            slotPicture(record.value(QStringLiteral("thumb_url")).toString(), horizontal, vertical));
}

// Fills one slot from the shared record: boxes, id and picture. It is meant for loading; a choice
// made by the user goes through setBomWithId, which lets the boxes send their signals.
void BomLabelEx::placeInSlot(BomGroupRow *row, int slot, const QString &id, bool download)
{
    const QVariantMap record = BomLogic::bomMap().value(id).toMap();
    const bool horizontal = record.value(flagKey('h', slot)).toInt() > 0;
    const bool vertical = record.value(flagKey('v', slot)).toInt() > 0;
    {
        // Without the blockers a changed box of row 0 would call stateChange, which walks all
        // rows, and during loading the later rows have no boxes yet. It would also copy row 0's
        // flags over the others.
        const QSignalBlocker blockH(row->boxes[2 * slot]);
        const QSignalBlocker blockV(row->boxes[2 * slot + 1]);
        row->boxes[2 * slot]->setChecked(horizontal);
        row->boxes[2 * slot + 1]->setChecked(vertical);
    }
    // This comes before drawSlot, which reads the picture from the cache.
    if (download)
        ThumbnailCache::ensure(record.value(QStringLiteral("thumb_url")).toString(), ThumbnailCache::FileCheck);
    row->slotButtons[slot]->setId(id);
    drawSlot(row, slot, horizontal, vertical);
}

void BomLabelEx::showRow(BomGroupRow *row, const QString &referenceId)
{
    if (!row->loadedBids.isEmpty()) {
        // a short or odd text leaves the slots it does not name empty
        const QStringList items = row->loadedBids.split(QLatin1Char(','));
        for (int slot = 0; slot < 4; ++slot) {
            // The text starts with a comma, so part 0 is empty and slot n is part n + 1.
            // ",5,7,,9," puts 5, 7 and 9 into slots 0, 1 and 3 and leaves slot 2 alone. value()
            // gives an empty text past the end.
            const QString id = items.value(slot + 1);
            if (!id.isEmpty())
                placeInSlot(row, slot, id, true);
        }
        setFixedTextWidth(row->colorBtn, row->loadedColourName);
        row->colorBtn->setId(row->loadedColourId);
        row->nameEdit->setText(row->loadedGroup);
        return;
    }
    // A row without stored members shows the first material in all four slots, as a starting point
    // to change.
    for (int slot = 0; slot < 4; ++slot)
        placeInSlot(row, slot, referenceId, false);
}

void BomLabelEx::updateHeader()
{
    QString text = tr("颜色 ");
    for (const auto &row : m_rows) {
        // Rows count from 0, groups on screen from 1. The colour named is the one loaded with the
        // group.
        text += QStringLiteral("\t第%1组:").arg(row->row + 1);
        text += row->loadedColourName.isEmpty() ? tr("-无-") : row->loadedColourName;
    }
    PlainText::show(m_lblColors, text);
}

void BomLabelEx::removeSpacer()
{
    if (!m_spacer)
        return;
    // removeItem hands the spacer back to the caller, so it has to be deleted here; the null
    // pointer makes a second call harmless.
    m_rowsLayout->removeItem(m_spacer);
    delete m_spacer;
    m_spacer = nullptr;
}

QString BomLabelEx::nameOf(const QString &id) const
{
    for (const QVariant &material : m_materials) {
        const QVariantMap record = material.toMap();
        if (record.value(QStringLiteral("id")).toString() == id)
            return record.value(QStringLiteral("name")).toString();
    }
    return QString();
}

void BomLabelEx::addOne()
{
    // Remembered because the selection arrives as a signal of the dialog, so setBomWithId could
    // not get the pressed button from sender().
    m_activeButton = sender();
    auto *dialog = new bomLabelExSelBoms;
    dialog->setMaterials(m_materials);
    dialog->expectedCount = m_hasGroups ? rowCount() : 0;
    connect(dialog, &bomLabelExSelBoms::sBids, this, &BomLabelEx::setBomWithId);
    dialog->exec();
    dialog->deleteLater();
}

// Spreads the chosen ids over the rows, all into the slot column of the pressed button. It first
// settles a target row for each id and then fills the slots. Without loaded groups the rows grow
// to fit the selection; with groups the rows are fixed and the ids are matched to them by name.
void BomLabelEx::setBomWithId(QString ids)
{
    if (ids.isEmpty() || !m_activeButton)
        return;
    const QStringList parts = m_activeButton->objectName().split(QLatin1Char('_'));
    if (parts.size() < 3 || parts.first() != QLatin1String("addBtn"))
        return;
    const int r = parts.at(1).toInt();
    const int s = parts.at(2).toInt();
    if (r < 0 || r >= rowCount() || s < 0 || s > 3)
        return;
    QStringList chosen = ids.split(QLatin1Char(','));
    QList<int> target;
    if (!m_hasGroups) {
        const QString reference = m_materials.value(0).toMap().value(QStringLiteral("id")).toString();
        if (chosen.size() > 1)
            removeSpacer();
        // Row 0 exists already, so three chosen ids add two rows, and id i then goes to row i
        // whichever button was pressed.
        for (int i = 1; i < chosen.size(); ++i) {
            BomGroupRow *row = createRow(QVariantMap());
            buildRowWidgets(row);
        }
        m_hasGroups = true;
        Q_UNUSED(reference)
        for (int i = 0; i < chosen.size(); ++i)
            target << i;
        updateHeader();
    } else {
        // Only the pressed row and those below it take part. With m_nextRowId at 3 and row 1
        // pressed, three ids are cut to min(3, 3 - 1) = 2 and the last is dropped.
        const int usable = qMin(int(chosen.size()), m_nextRowId - r);
        if (usable <= 0)
            return;
        chosen = chosen.mid(0, usable);
        QList<int> free;
        for (int i = r; i < r + usable; ++i)
            free << i;
        // Each id in turn takes the free row whose other slots have names most like its own, so
        // earlier ids choose first. There are as many free rows as ids, so one is left for each.
        for (const QString &id : qAsConst(chosen)) {
            const QString name = nameOf(id);
            int best = -1;
            int bestScore = -1;
            for (int candidate : qAsConst(free)) {
                int score = -1;
                for (int other = 0; other < 4; ++other) {
                    const QString otherId = slotId(candidate, other);
                    if (other == s || otherId.isEmpty())
                        continue;
                    const int common = commonPrefix(name, nameOf(otherId));
                    // The least alike neighbour decides: "Oak-A" beside "Oak-B" and "Oat" scores
                    // min(4, 2) = 2. The slot being filled is left out, since its content is about
                    // to be replaced.
                    score = score < 0 ? common : qMin(score, common);
                }
                // A row with no other pictures gets the full name length, the highest score a
                // common prefix could reach.
                if (score < 0)
                    score = name.size();
                // The strict comparison gives a tie to the upper row.
                if (score > bestScore) {
                    bestScore = score;
                    best = candidate;
                }
            }
            free.removeOne(best);
            target << best;
        }
    }
    const QVariantMap map = BomLogic::bomMap();
    for (int i = 0; i < chosen.size() && i < target.size(); ++i) {
        BomGroupRow *row = m_rows.at(target.at(i)).get();
        const QString &id = chosen.at(i);
        const QVariantMap record = map.value(id).toMap();
        // The id is set before the boxes, as their signals may redraw the slot through
        // stateChange, which goes by the id.
        row->slotButtons[s]->setId(id);
        // like a click: a box of row 0 speaks for every row
        row->boxes[2 * s]->setChecked(record.value(flagKey('h', s)).toInt() != 0);
        row->boxes[2 * s + 1]->setChecked(record.value(flagKey('v', s)).toInt() != 0);
        // Needed in any case, because a box whose state did not change sends no signal and so
        // causes no redraw.
        drawSlot(row, s, row->boxes[2 * s]->isChecked(), row->boxes[2 * s + 1]->isChecked());
    }
}

void BomLabelEx::doSwap()
{
    const QStringList parts = sender() ? sender()->objectName().split(QLatin1Char('_')) : QStringList();
    if (parts.size() < 3)
        return;
    const int r = parts.at(1).toInt();
    const int k = parts.at(2).toInt();
    if (r < 0 || r >= rowCount() || k < 1 || k > 3)
        return;
    BomGroupRow *row = m_rows.at(r).get();
    // Only the ids change places. The mirror flags belong to the slot and stay, so both pictures
    // are redrawn with the flags of their new position.
    const QString left = row->slotButtons[k - 1]->id();
    row->slotButtons[k - 1]->setId(row->slotButtons[k]->id());
    row->slotButtons[k]->setId(left);
    for (int slot : {k - 1, k})
        drawSlot(row, slot, row->boxes[2 * slot]->isChecked(), row->boxes[2 * slot + 1]->isChecked());
}

void BomLabelEx::doDel()
{
    const QStringList parts = sender() ? sender()->objectName().split(QLatin1Char('_')) : QStringList();
    if (parts.size() < 3)
        return;
    const int r = parts.at(1).toInt();
    const int s = parts.at(2).toInt();
    if (r < 0 || r >= rowCount() || s < 0 || s > 3)
        return;
    BomGroupRow *row = m_rows.at(r).get();
    const QSignalBlocker blockH(row->boxes[2 * s]);
    const QSignalBlocker blockV(row->boxes[2 * s + 1]);
    row->boxes[2 * s]->setChecked(false);
    row->boxes[2 * s + 1]->setChecked(false);
    row->slotButtons[s]->setId(QString());
    row->slotButtons[s]->setImage(QStringLiteral(":/images/plus_gray.png"));
}

// Handles a click on a mirror box. A box of row 0 sets the same box in every row, one of another
// row only its own. Box 5, for example, is the vertical flag of slot 2.
void BomLabelEx::stateChange(int state)
{
    const QStringList parts = sender() ? sender()->objectName().split(QLatin1Char('_')) : QStringList();
    if (parts.size() < 3)
        return;
    const int r = parts.at(1).toInt();
    const int n = parts.at(2).toInt();
    if (r < 0 || r >= rowCount() || n < 0 || n > 7)
        return;
    const int slot = n / 2;
    for (const auto &row : m_rows) {
        if (r != 0 && row->row != r)
            continue;
        {
            // Without the blocker, each box set from row 0 would call this handler again for its
            // own row.
            const QSignalBlocker block(row->boxes[n]);
            row->boxes[n]->setChecked(state > 0);
        }
        // An empty slot takes the flag but keeps its plus picture.
        if (!row->slotButtons[slot]->id().isEmpty())
            drawSlot(row.get(), slot, row->boxes[2 * slot]->isChecked(), row->boxes[2 * slot + 1]->isChecked());
    }
}

void BomLabelEx::addColor()
{
    m_activeButton = sender();
    const QStringList parts = m_activeButton ? m_activeButton->objectName().split(QLatin1Char('_')) : QStringList();
    // The default of -1 makes a missing sender or an odd name fail the range check below.
    const int r = parts.value(1, QStringLiteral("-1")).toInt();
    if (r < 0 || r >= rowCount())
        return;
    // The answer comes back through addColorDone, which finds the row from m_activeButton, so that
    // must still be the same button by then.
    emit sColor(m_rows.at(r)->colorBtn->id());
}

void BomLabelEx::addColorDone(QString cid, QString cName)
{
    const QStringList parts = m_activeButton ? m_activeButton->objectName().split(QLatin1Char('_')) : QStringList();
    if (parts.size() < 2)
        return;
    const int r = parts.at(1).toInt();
    if (r < 0 || r >= rowCount())
        return;
    // Only the button takes the new colour. The row's loaded colour id stays as it was, because
    // refreshRow needs it to take the old members out of the old colour.
    Button *button = m_rows.at(r)->colorBtn;
    button->setId(cid);
    setFixedTextWidth(button, cName);
}

// Writes the slots in the form showRow reads: slots 5, empty, 7, empty give ",5,,7,,". Empty slots
// keep their comma, or later ids would move up a slot.
QString BomLabelEx::rowBids(const BomGroupRow *row)
{
    QString bids = QStringLiteral(",");
    for (Button *button : row->slotButtons)
        bids += button->id() + QLatin1Char(',');
    return bids;
}

// Collects the dialog's state and sends it in three steps: the mirror flags, the groups, then the
// number of pictures shown. Local tables are written only after the matching server call has
// reported success. The dialog closes whatever the outcome.
void BomLabelEx::doConfirm()
{
    // one save at a time: the wait for its answers lets other input in
    SendGuard::Scope guard(m_btnConfirm);
    if (!guard)
        return;
    // Stays at 4 when none of the first three buttons is checked, which covers both the fourth
    // button and no choice at all.
    int count = 4;
    for (int i = 0; i < 3; ++i) {
        if (m_counts[i]->isChecked()) {
            count = i + 1;
            break;
        }
    }
    const QVariantMap shared = BomLogic::bomMap();
    QMap<QString, QVariantMap> records;
    auto take = [&](const QString &id) {
        if (id.isEmpty() || records.contains(id))
            return;
        QVariantMap record = shared.value(id).toMap();
        // A material unknown to the shared map gets a minimal record with all flags off, so each
        // entry sent has an id and a complete set of flags.
        if (!shared.contains(id)) {
            record.insert(QStringLiteral("id"), id);
            for (int slot = 0; slot < 4; ++slot) {
                record.insert(flagKey('h', slot), 0);
                record.insert(flagKey('v', slot), 0);
            }
        }
        records.insert(id, record);
    };
    for (const auto &row : m_rows) {
        for (const QString &id : row->loadedBids.split(QLatin1Char(',')))
            take(id);
        for (Button *button : row->slotButtons)
            take(button->id());
    }
    QStringList members;
    for (const auto &row : m_rows) {
        for (int slot = 0; slot < 4; ++slot) {
            const QString id = row->slotButtons[slot]->id();
            if (id.isEmpty())
                continue;
            if (!members.contains(id))
                members << id;
            // checkState gives 0 or 2, not 0 or 1, so readers of these flags test for non-zero. If
            // a material sits in the same slot of two rows, the later row's flags stand.
            records[id].insert(flagKey('h', slot), int(row->boxes[2 * slot]->checkState()));
            records[id].insert(flagKey('v', slot), int(row->boxes[2 * slot + 1]->checkState()));
        }
    }
    // keys() returns a separate list, so removing entries inside the loop does not disturb it.
    for (const QString &id : records.keys()) {
        if (!members.contains(id))
            records.remove(id);
    }
    // Changes go into a copy, as the shared map must stay as it is until the server has accepted
    // the groups.
    QVariantMap after = shared;
    QVariantList data;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        data << it.value();
        after.insert(it.key(), it.value());
    }
    // The ids come in the map's key order, the same order in which `data` was filled above.
    const QString bidText = QStringList(records.keys()).join(QLatin1Char(','));
    bool ok = true;
    const QByteArray flags = serialize(QVariantMap{{QStringLiteral("bid"), bidText}, {QStringLiteral("data"), data}}, ok);
    m_util->postFlags(Fendal::VCommand::formData(flags));

    Fendal::VCommand command(QStringLiteral("save_bom_relation_ex"));
    QList<QVariantMap> localGroups;
    for (const auto &row : m_rows) {
        // The command's fields are numbered from 1, so row 0 sends cid1, group1 and bids1.
        const QString k = QString::number(row->row + 1);
        const QString bids = rowBids(row.get());
        command.add(QStringLiteral("cid") + k, row->colorBtn->id());
        command.add(QStringLiteral("group") + k, row->nameEdit->text());
        command.add(QStringLiteral("bids") + k, bids);
        for (const QString &id : nonEmpty(bids.split(QLatin1Char(',')))) {
            QVariantMap record = after.value(id).toMap();
            record.insert(QStringLiteral("bids"), bids);
            after.insert(id, record);
        }
        localGroups << QVariantMap{{QStringLiteral("cid"), row->colorBtn->id()},
                                   {QStringLiteral("group"), row->nameEdit->text()},
                                   {QStringLiteral("bids"), bids}};
    }
    // the maps and the local tables take the groups once the server has
    m_pendingMap = after;
    // Marks the time in which saveDone may put m_pendingMap in place; the map has to be complete
    // before the call, since the answer can arrive while saveData is still waiting.
    m_pending = true;
    const bool saved = m_util->saveData(command);
    m_pending = false;
    if (saved) {
        m_util->saveFlagsLocal(bidText, data);
        for (const QVariantMap &group : qAsConst(localGroups))
            m_util->saveLocal(group);
    }
    m_showCountChanged = m_util->saveShowCount(m_familyId, count);
    if (m_showCountChanged) {
        m_util->saveShowCountLocal(m_familyId, count);
        // the count follows its own answer, whatever became of the groups
        const QString familyId = QString::number(m_familyId);
        // Read afresh, because saveDone may have replaced the shared map since `shared` was taken.
        QVariantMap map = BomLogic::bomMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            QVariantMap record = it.value().toMap();
            if (record.value(QStringLiteral("fid")).toString() == familyId) {
                record.insert(QStringLiteral("showPicCount"), QString::number(count));
                it.value() = record;
            }
        }
        BomLogic::setBomMap(map);
    }
    close();
}

// Moves one row's materials from their loaded group and colour to the current ones in the three
// shared maps. In each map the old entries go first and the new ones follow, so a material that
// stays is taken out and put back. With ",5,7,,," loaded and 5 and 9 in the slots now, 7 loses its
// group fields and 9 gains them.
void BomLabelEx::refreshRow(const BomGroupRow *row)
{
    const QStringList oldMembers = nonEmpty(row->loadedBids.split(QLatin1Char(',')));
    QStringList newMembers;
    for (Button *button : row->slotButtons) {
        if (!button->id().isEmpty())
            newMembers << button->id();
    }
    const QString newGroup = row->nameEdit->text();
    const QString newColour = row->colorBtn->id();
    const QString colourName = row->colorBtn->text();
    const QString newBids = rowBids(row);

    QVariantMap byGroup = BomLogic::bomIdsByGroup();
    if (!row->loadedGroup.isEmpty()) {
        QStringList old = byGroup.value(row->loadedGroup).toStringList();
        for (const QString &id : oldMembers)
            old.removeAll(id);
        byGroup.insert(row->loadedGroup, old);
    }
    QStringList group = byGroup.value(newGroup).toStringList();
    // The check keeps a material that fills several slots of the row from being listed more than
    // once.
    for (const QString &id : qAsConst(newMembers)) {
        if (!group.contains(id))
            group << id;
    }
    byGroup.insert(newGroup, group);
    BomLogic::setBomIdsByGroup(byGroup);

    QVariantMap records = BomLogic::bomMap();
    // Clearing has to come before the next loop; the other way round, members that stay would lose
    // the values just written.
    for (const QString &id : oldMembers) {
        QVariantMap record = records.value(id).toMap();
        for (const char *key : {"bids", "color_id", "group_name", "color_name"})
            record.insert(QLatin1String(key), QString());
        records.insert(id, record);
    }
    for (const QString &id : qAsConst(newMembers)) {
        QVariantMap record = records.value(id).toMap();
        record.insert(QStringLiteral("bids"), newBids);
        record.insert(QStringLiteral("color_id"), newColour);
        record.insert(QStringLiteral("group_name"), newGroup);
        record.insert(QStringLiteral("color_name"), colourName);
        records.insert(id, record);
    }
    BomLogic::setBomMap(records);

    QVariantMap byColour = BomLogic::bomIdsByColour();
    if (!row->loadedColourId.isEmpty()) {
        QStringList old = byColour.value(row->loadedColourId).toStringList();
        for (const QString &id : oldMembers)
            old.removeAll(id);
        byColour.insert(row->loadedColourId, old);
    }
    QStringList colour = byColour.value(newColour).toStringList();
    for (const QString &id : qAsConst(newMembers)) {
        if (!colour.contains(id))
            colour << id;
    }
    byColour.insert(newColour, colour);
    BomLogic::setBomIdsByColour(byColour);
}

void BomLabelEx::saveDone(QString content)
{
    m_saved = content == QLatin1String("yes");
    if (content == QLatin1String("yes")) {
        // The pending map goes in first, since refreshRow reads the shared map and builds on it.
        // Outside doConfirm's own save there is no pending map to take.
        if (m_pending)
            BomLogic::setBomMap(m_pendingMap);
        for (const auto &row : m_rows)
            refreshRow(row.get());
        WarnDlg::inform(tr("保存成功."));
    } else if (content == QLatin1String("no")) {
        WarnDlg::inform(tr("保存出错."));
    }
}
