/*
 * Edits a group of four material pictures, each with a horizontal and a vertical mirror flag,
 * together with the group's name and colour cards. setGroup starts a load, and its answer fills
 * the slots if no newer load has begun. The picture buttons carry the material ids, while the
 * records in BomLogic supply thumbnails and stored flags. Choosing, deleting, swapping and ticking
 * change the form alone. doConfirm then sends the flags and the group with a snapshot of the form,
 * and saveDone brings the shared BomLogic maps into line from that snapshot.
 */
#include "bomlabel.h"

#include "bomlabelutil.h"
#include "bomlogic.h"
#include "button.h"
#include "confirmdlg.h"
#include "material.h"
#include "materialresources.h"
#include "photomanager.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vomixconstants.h"
#include "warndlg.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The tables are indexed by slot, 0 to 3. The slots for choosing, deleting and swapping find their
// position by comparing object names with these texts, so the names given in the constructor must
// come from here.
const char *const PictureNames[] = {"btnFirst", "btnSecond", "btnThird", "btnFourth"};
const char *const DeleteNames[] = {"btnFirDel", "btnSecDel", "btnThirdDel", "btnFourDel"};
const char *const HorizontalNames[] = {"ckbFirHori", "ckbSecHori", "ckbThirdHori", "ckbFourHori"};
const char *const VerticalNames[] = {"ckbFirVert", "ckbSecVert", "ckbThirdVert", "ckbFourVert"};
const char *const SwapNames[] = {"btnFirstSwap", "btnMidSwap", "btnLastSwap"};
const char *const SlotCaptions[] = {"第一张", "第二张", "第三张", "第四张"};

// A record keeps its flags per slot under such keys. buildFlagData also spells some of them out in
// full, so the labels and those texts have to agree.
QString hKey(int slot)
{
    return QLatin1Char('h') + QLatin1String(BOM_SLOT_LABELS[slot]);
}

QString vKey(int slot)
{
    return QLatin1Char('v') + QLatin1String(BOM_SLOT_LABELS[slot]);
}

// A missing value, an empty text and "0" count as off. Anything else is on, such as the 2 that a
// ticked box's checkState gives when buildFlagData stores it.
bool flagOn(const QVariant &value)
{
    const QString text = value.toString();
    return !text.isEmpty() && text != QLatin1String("0");
}

// The list taken from the map is a copy, so it has to be put back after the id is added.
void appendOnce(QVariantMap &map, const QString &key, const QString &id)
{
    QStringList list = map.value(key).toStringList();
    if (!list.contains(id))
        list << id;
    map.insert(key, list);
}

} // namespace

BomLabel::BomLabel(QWidget *parent)
    : QDialog(parent)
    , m_util(new BomLabelUtil)
{
    MaterialResources::ensureLoaded();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    resize(504, 270);
    setMinimumSize(500, 270);
    setMaximumSize(682, 272);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    auto *nameLabel = new QLabel(tr("名称:"), this);
    nameLabel->setObjectName(QStringLiteral("label_6"));
    m_lnName = new QLineEdit(this);
    m_lnName->setObjectName(QStringLiteral("lnName"));
    auto *colourLabel = new QLabel(tr("色卡:"), this);
    colourLabel->setObjectName(QStringLiteral("label"));
    colourLabel->setFixedSize(40, 20);
    m_btnColor = new Button(this);
    m_btnColor->setObjectName(QStringLiteral("btnColor"));
    m_btnColor->setTextColor(QStringLiteral("blue"));
    m_btnColor->setMinimumWidth(60);
    m_btnColor->setFixedHeight(20);
    m_btnReset = new Button(this);
    m_btnReset->setObjectName(QStringLiteral("btnReset"));
    m_btnReset->setText(tr("重置"));
    m_btnReset->setTextColor(QStringLiteral("blue"));
    m_btnReset->setFixedSize(30, 20);
    auto *top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(m_lnName);
    top->addWidget(colourLabel);
    top->addWidget(m_btnColor);
    top->addWidget(m_btnReset);
    top->addStretch();

    auto *slotRow = new QHBoxLayout;
    for (int slot = 0; slot < 4; ++slot) {
        // Three swap buttons stand between four slots: button slot - 1 sits left of its slot and
        // exchanges it with the one before.
        if (slot > 0) {
            m_swaps[slot - 1] = new Button(this);
            m_swaps[slot - 1]->setObjectName(QLatin1String(SwapNames[slot - 1]));
            m_swaps[slot - 1]->setFixedSize(30, 20);
            m_swaps[slot - 1]->setImage(QStringLiteral("://images/swap.png"));
            slotRow->addWidget(m_swaps[slot - 1]);
        }
        auto *column = new QVBoxLayout;
        auto *captionRow = new QHBoxLayout;
        auto *caption = new QLabel(tr(SlotCaptions[slot]), this);
        caption->setObjectName(QStringLiteral("label_%1").arg(slot + 2));
        m_deletes[slot] = new Button(this);
        m_deletes[slot]->setObjectName(QLatin1String(DeleteNames[slot]));
        m_deletes[slot]->setFixedSize(16, 16);
        m_deletes[slot]->setImage(QStringLiteral(":/images/del.png"));
        captionRow->addWidget(caption);
        captionRow->addWidget(m_deletes[slot]);
        m_pictures[slot] = new Button(this);
        m_pictures[slot]->setObjectName(QLatin1String(PictureNames[slot]));
        m_pictures[slot]->setFixedSize(95, 140);
        m_pictures[slot]->setImage(QStringLiteral(":/images/plus_gray.png"));
        m_pictures[slot]->showFrame();
        auto *boxes = new QHBoxLayout;
        m_horizontal[slot] = new QCheckBox(tr("水平"), this);
        m_horizontal[slot]->setObjectName(QLatin1String(HorizontalNames[slot]));
        m_vertical[slot] = new QCheckBox(tr("垂直"), this);
        m_vertical[slot]->setObjectName(QLatin1String(VerticalNames[slot]));
        boxes->addWidget(m_horizontal[slot]);
        boxes->addWidget(m_vertical[slot]);
        column->addLayout(captionRow);
        column->addWidget(m_pictures[slot]);
        column->addLayout(boxes);
        slotRow->addLayout(column);
    }

    m_btnConfirm = new Button(this);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnCancel = new Button(this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    const QFont font(QStringLiteral("微软雅黑"), 11);
    m_btnConfirm->setFont(font);
    m_btnConfirm->setText(tr("确定"));
    m_btnConfirm->setTextColor(QStringLiteral("white"));
    m_btnConfirm->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                            QStringLiteral(":/images/yes_button_press.png"));
    m_btnConfirm->setFixedSize(69, 29);
    m_btnCancel->setFont(font);
    m_btnCancel->setText(tr("取消"));
    m_btnCancel->setTextColor(QStringLiteral("black"));
    m_btnCancel->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                           QStringLiteral(":/images/cancel_press.png"));
    m_btnCancel->setFixedSize(69, 29);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btnConfirm);
    bottom->addWidget(m_btnCancel);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 0, 3, 3);
    outer->addWidget(m_title);
    outer->addLayout(top);
    outer->addLayout(slotRow);
    outer->addLayout(bottom);

    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();
    setColourCaption(tr("+添加"));
    // never narrower than its rows: at 500 the four pairs of 水平 and 垂直
    // were squeezed and cut
    setMinimumSize(minimumSizeHint().expandedTo(QSize(500, 270)));
    resize(size().expandedTo(minimumSize()));

    connect(m_btnColor, &Button::clicked, this, &BomLabel::addColor);
    for (int slot = 0; slot < 4; ++slot) {
        // The four slots share their handlers, which find out through sender() which slot is
        // meant. Called directly, without a signal, those handlers do nothing.
        connect(m_pictures[slot], &Button::clicked, this, &BomLabel::addOne);
        connect(m_deletes[slot], &Button::clicked, this, &BomLabel::doDel);
        connect(m_horizontal[slot], &QCheckBox::stateChanged, this, &BomLabel::stateChange);
        connect(m_vertical[slot], &QCheckBox::stateChanged, this, &BomLabel::stateChange);
    }
    for (Button *swap : m_swaps)
        connect(swap, &Button::clicked, this, &BomLabel::doSwap);
    connect(m_btnReset, &Button::clicked, this, &BomLabel::doReset);
    connect(m_btnConfirm, &Button::clicked, this, &BomLabel::doConfirm);
    connect(m_btnCancel, &Button::clicked, this, &QWidget::close);
    connect(m_util, &BomLabelUtil::sBomData, this, &BomLabel::groupLoaded);
}

BomLabel::~BomLabel()
{
    if (m_picker)
        m_picker->deleteLater();
    // The helper was made without a parent, so no object tree deletes it.
    delete m_util;
}

QString BomLabel::slotId(int slot) const
{
    return m_pictures[slot]->id();
}

void BomLabel::setColourCaption(const QString &caption)
{
    m_btnColor->setText(caption);
    // The fixed width takes the place of the minimum of 60 set in the constructor, so the button
    // grows and shrinks with the caption.
    m_btnColor->setFixedWidth(QFontMetrics(m_btnColor->font()).horizontalAdvance(caption));
}

// Takes the mirroring from its arguments and not from the record, so that ticks not yet saved can
// be shown. An id without a record ends in an empty picture.
void BomLabel::drawSlot(int slot, bool horizontal, bool vertical)
{
    const QVariantMap record = BomLogic::bomMap().value(slotId(slot)).toMap();
    // nothing is fetched here: a thumbnail missing from the cache shows empty
    QImage picture(PhotoManager::cachePathForUrl(record.value(QStringLiteral("thumb_url")).toString()));
    if (!picture.isNull())
        picture = picture.mirrored(horizontal, vertical);
    m_pictures[slot]->setImage(QPixmap::fromImage(picture));
}

// Puts a material into a slot with the flags its record holds for that very slot. The same
// material may therefore be mirrored in one slot and plain in another.
void BomLabel::showSlot(int slot, const QString &id)
{
    // The id has to be set before drawSlot runs, because drawSlot looks the record up through the
    // button.
    m_pictures[slot]->setId(id);
    const QVariantMap record = BomLogic::bomMap().value(id).toMap();
    const bool horizontal = flagOn(record.value(hKey(slot)));
    const bool vertical = flagOn(record.value(vKey(slot)));
    // Without the blockers each setChecked that changes a box would call stateChange and draw the
    // picture once more, the first time with only one of the two flags in place.
    const QSignalBlocker blockH(m_horizontal[slot]);
    const QSignalBlocker blockV(m_vertical[slot]);
    m_horizontal[slot]->setChecked(horizontal);
    m_vertical[slot]->setChecked(vertical);
    drawSlot(slot, horizontal, vertical);
}

// Forgets what was loaded for the previous material before asking for the new one. Otherwise a
// save made before the answer would take the earlier group's pictures out of their group.
void BomLabel::setGroup(const QString &id, const QString &name)
{
    m_materialId = id;
    m_materialName = name;
    m_colourIds.clear();
    m_loadedColour.clear();
    m_loadedGroupName.clear();
    // Four empty entries are needed, not an empty list, because fillPictures writes to them by
    // slot index.
    m_loadedPictures = QStringList{QString(), QString(), QString(), QString()};
    // the answer of an earlier material fills nothing any more
    const quint64 serial = m_loads.begin();
    if (m_localMode)
        m_util->loadOffline(id, serial);
    else
        m_util->loadData(id, serial);
}

void BomLabel::groupLoaded(quint64 serial, const QString &text)
{
    if (m_loads.isLatest(serial))
        loadDataDone(text);
}

// Fills the form from a group, or, if the answer is no group, puts the material itself into all
// four slots. Only a group that was really loaded is remembered, as saveDone later undoes exactly
// that membership.
void BomLabel::loadDataDone(QString text)
{
    bool ok = false;
    const QVariantMap group = parse(text, ok).toMap();
    QString groupName;
    if (ok && !group.isEmpty() && text != QLatin1String("false")) {
        QString colourName = group.value(QStringLiteral("name")).toString();
        if (colourName.isEmpty())
            colourName = tr("+添加");
        m_colourIds = group.value(QStringLiteral("color_id")).toString();
        groupName = group.value(QStringLiteral("group_name")).toString();
        fillPictures(group.value(QStringLiteral("bids")).toString(), true);
        // "0" and an empty text both mean that no colour card is bound. Clearing the field makes
        // doConfirm ask before it sends.
        if (m_colourIds == QLatin1String("0") || m_colourIds.isEmpty()) {
            m_colourIds.clear();
        } else {
            m_loadedColour = m_colourIds;
            setColourCaption(colourName);
            m_btnColor->setId(m_colourIds);
        }
    } else {
        fillPictures(QLatin1Char(',') + m_materialId + QLatin1Char(','), false);
    }
    if (!groupName.isEmpty() && groupName != QLatin1String("''")) {
        m_loadedGroupName = groupName;
        m_lnName->setText(groupName);
    } else {
        // The material's name is only a suggestion here. m_loadedGroupName stays empty, so a save
        // knows of no old group to leave.
        m_lnName->setText(m_materialName);
    }
}

// Spreads a comma-framed id list over the slots and repeats the first id where ids are missing:
// ",7,9," fills them with 7, 9, 7, 7. Ids beyond the fourth are not shown.
void BomLabel::fillPictures(const QString &bids, bool remember)
{
    if (bids.isEmpty()) {
        // The list passed on holds at least its two commas, so this call cannot come back here a
        // second time.
        fillPictures(QLatin1Char(',') + m_materialId + QLatin1Char(','), false);
        return;
    }
    // the outer commas go; a text too short to have them gives one empty id
    const QString inner = bids.size() >= 2 ? bids.mid(1, bids.size() - 2) : QString();
    QStringList ids = inner.split(QLatin1Char(','));
    while (ids.size() < 4)
        ids << ids.first();
    for (int slot = 0; slot < 4; ++slot) {
        showSlot(slot, ids.at(slot));
        if (slot > 0)
            m_swaps[slot - 1]->setEnabled(true);
        if (remember)
            m_loadedPictures[slot] = ids.at(slot);
    }
}

void BomLabel::addOne()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    // The picker reports just the chosen id, so the slot that asked is kept by its button's name
    // for setBomWithId.
    m_activeSlot = button->objectName();
    if (!m_picker) {
        // kept above the label's window, and gone with the label
        m_picker = new Material(this);
        connect(m_picker, qOverload<QString>(&Material::sAdd), this, &BomLabel::setBomWithId);
        m_picker->setSingleSelection(true);
        m_picker->setType(QStringLiteral("bom"));
    }
    // The picker is made once and used again, so the selection and library of its last use are put
    // back first.
    m_picker->clearSelection();
    m_picker->setLibrary(QString());
    m_picker->exec();
}

void BomLabel::setBomWithId(QString id)
{
    // An empty id changes nothing, so the slot keeps its picture.
    if (id.isEmpty())
        return;
    // Only the first three names are compared; whatever matches none of them is the fourth slot.
    int slot = 3;
    for (int s = 0; s < 3; ++s) {
        if (m_activeSlot == QLatin1String(PictureNames[s]))
            slot = s;
    }
    showSlot(slot, id);
    if (slot > 0)
        m_swaps[slot - 1]->setEnabled(true);
}

void BomLabel::doDel()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    int slot = 3;
    for (int s = 0; s < 3; ++s) {
        if (button->objectName() == QLatin1String(DeleteNames[s]))
            slot = s;
    }
    // The id is still the old one while the boxes are cleared, so an unblocked signal would draw
    // the picture being deleted once more.
    const QSignalBlocker blockH(m_horizontal[slot]);
    const QSignalBlocker blockV(m_vertical[slot]);
    m_horizontal[slot]->setChecked(false);
    m_vertical[slot]->setChecked(false);
    // The empty id is what marks the slot as free for doConfirm and buildFlagData; the plus
    // picture is only its look.
    m_pictures[slot]->setId(QString());
    m_pictures[slot]->setImage(QStringLiteral(":/images/plus_gray.png"));
}

void BomLabel::doSwap()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    // The number is the left slot of the pair: the middle button gives 1 and exchanges slots 1 and
    // 2.
    int first = 2;
    if (button->objectName() == QLatin1String(SwapNames[0]))
        first = 0;
    else if (button->objectName() == QLatin1String(SwapNames[1]))
        first = 1;
    // Both ids are read before either slot is written, or the second showSlot would put back the
    // id just placed. Each picture takes the flags its record has for its new slot, not the ticks
    // on screen.
    const QString left = slotId(first);
    const QString right = slotId(first + 1);
    showSlot(first, right);
    showSlot(first + 1, left);
}

// Clears the name and the colours, keeps the first picture and repeats it in the other three
// slots. Nothing is sent or stored until the form is confirmed.
void BomLabel::doReset()
{
    setColourCaption(tr("+添加"));
    m_btnColor->setId(QString());
    m_colourIds.clear();
    m_lnName->clear();
    for (int slot = 0; slot < 4; ++slot) {
        const QSignalBlocker blockH(m_horizontal[slot]);
        const QSignalBlocker blockV(m_vertical[slot]);
        m_horizontal[slot]->setChecked(false);
        m_vertical[slot]->setChecked(false);
    }
    const QString first = slotId(0);
    for (int slot = 1; slot < 4; ++slot)
        showSlot(slot, first);
}

// Redraws the slot whose box changed, taking the new state for that box and the present one for
// its partner. The records stay as they are until a save.
void BomLabel::stateChange(int state)
{
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box)
        return;
    for (int slot = 0; slot < 4; ++slot) {
        if (box == m_horizontal[slot]) {
            drawSlot(slot, state != 0, m_vertical[slot]->isChecked());
            return;
        }
        if (box == m_vertical[slot]) {
            drawSlot(slot, m_horizontal[slot]->isChecked(), state != 0);
            return;
        }
    }
}

void BomLabel::addColor()
{
    // The present ids go out with the signal so that its receiver can start from them;
    // addColorDone takes the ones that replace them.
    emit sColor(m_colourIds);
}

void BomLabel::addColorDone(QString ids, QString names)
{
    m_colourIds = ids;
    m_btnColor->setId(ids);
    setColourCaption(names.isEmpty() ? tr("重设") : names);
}

void BomLabel::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The event ends here and is not passed on to the dialog's own handling.
        doConfirm();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// Builds the flag text to send, with one record per material however many slots it fills, and
// hands the same records out through the pointer if there is one. For slots 7, 9, 7, 7 the first
// pass writes slots 0, 2 and 3 into the record of 7, a later one writes slot 1 into that of 9, and
// two records are sent.
QString BomLabel::buildFlagData(QMap<QString, QVariantMap> *records) const
{
    QString ids[4];
    int h[4];
    int v[4];
    for (int slot = 0; slot < 4; ++slot) {
        ids[slot] = slotId(slot);
        h[slot] = m_horizontal[slot]->checkState();
        v[slot] = m_vertical[slot]->checkState();
    }
    QVariantMap result;
    // All four positions are kept, so an empty slot leaves an empty place between the commas.
    result.insert(QStringLiteral("bid"), QStringList{ids[0], ids[1], ids[2], ids[3]}.join(QLatin1Char(',')));

    // Later passes read from this working copy. A material met again at a lower slot thus keeps
    // the flags written for it at the higher one.
    QVariantMap work = BomLogic::bomMap();
    QMap<QString, QVariantMap> send;
    for (int k = 3; k >= 0; --k) {
        if (k > 0 && ids[k].isEmpty())
            continue;
        QVariantMap record = work.value(ids[k]).toMap();
        QList<int> same;
        // Gathers the lower slots that show the same material, since their flags belong in the
        // same record.
        for (int j = 0; j < k; ++j) {
            if (ids[j] == ids[k])
                same << j;
        }
        QList<int> touched = same;
        touched << k;
        for (int s : qAsConst(touched)) {
            record.insert(hKey(s), h[s]);
            record.insert(vKey(s), v[s]);
        }
        QList<int> others;
        for (int j = 0; j < 4; ++j) {
            if (j != k && !same.contains(j))
                others << j;
        }
        // Slots this material does not fill are set to 0 only if the sentinel key is empty, so
        // flags stored earlier for them survive. With 7, 9, 7, 7 the first pass leaves only slot 1
        // over and therefore looks at hSecond.
        if (!others.isEmpty()) {
            QString sentinel = QStringLiteral("hFourth");
            if (k == 3) {
                const int highest = others.last();
                sentinel = others == QList<int>{0} ? QStringLiteral("vFirst")
                        : highest == 1             ? QStringLiteral("hSecond")
                                                   : QStringLiteral("hThird");
            }
            if (record.value(sentinel).toString().isEmpty()) {
                for (int s : qAsConst(others)) {
                    record.insert(hKey(s), 0);
                    record.insert(vKey(s), 0);
                }
            }
        }
        work.insert(ids[k], record);
        send.insert(ids[k], record);
        // If every lower slot holds this same material, nothing is left to visit. Four equal
        // pictures end after the first pass with one record.
        if (same.size() == k)
            break;
    }
    // The map is keyed by id, so the records go out sorted by id text and not in slot order.
    QVariantList data;
    for (auto it = send.cbegin(); it != send.cend(); ++it)
        data << it.value();
    result.insert(QStringLiteral("data"), data);
    if (records)
        *records = send;
    bool ok = true;
    return QString::fromUtf8(serialize(result, ok));
}

// Checks the form, asks about a missing colour card, then sends the flags and the group. Each
// check returns before anything is sent, so a refused form stays open as it was.
void BomLabel::doConfirm()
{
    QStringList confirmIds;
    QString bids = QStringLiteral(",");
    for (int slot = 0; slot < 4; ++slot) {
        bids += slotId(slot) + QLatin1Char(',');
        // This list names each material once, while bids keeps one place per slot: 7, 9, 7, 7
        // gives 7 and 9 here and ",7,9,7,7," there.
        if (!confirmIds.contains(slotId(slot)))
            confirmIds << slotId(slot);
    }
    // Four empty slots leave just the five commas. One picture with a one-digit id already makes
    // six characters.
    if (bids.size() <= 5) {
        QMessageBox::warning(this, tr("提示"), tr("绑定图片不能为空."), QMessageBox::Ok);
        return;
    }
    const QString name = m_lnName->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("提示"), tr("成组名称不能为空."), QMessageBox::Ok);
        return;
    }
    // the question comes first: a declined group sends nothing at all
    if (m_colourIds.isEmpty()) {
        ConfirmDlg question(this);
        question.setTitle(tr("提示"));
        question.setText(tr("暂未绑定色卡属性，是否确认？"));
        if (question.exec() != QDialog::Accepted)
            return;
    }
    // If the guard refuses, nothing is sent. After it has agreed there is no early return, so
    // endWith is reached on every path; a return added below would break that pairing.
    if (!SendGuard::begin(m_btnConfirm))
        return;
    // the form as sent: its answer changes this group, not what the form
    // shows when the answer comes
    SentGroup sent;
    sent.materialId = m_materialId;
    const QString flags = buildFlagData(&sent.flags);
    sent.bids = bids;
    for (int slot = 0; slot < 4; ++slot)
        sent.slotIds << slotId(slot);
    sent.ids = confirmIds;
    sent.colourIds = m_colourIds;
    sent.colourName = m_btnColor->text();
    sent.name = name;
    sent.loadedGroupName = m_loadedGroupName;
    sent.loadedPictures = m_loadedPictures;
    // The flags travel in a request of their own, ahead of the group. saveDone hears the answer to
    // the group request alone.
    m_util->postFlags(Fendal::VCommand::formData(flags.toUtf8()));
    QNetworkReply *reply =
        m_util->saveData(bids, m_colourIds, name, [this, sent](const QString &answer) { saveDone(sent, answer); });
    SendGuard::endWith(m_btnConfirm, reply);
}

// Enters the sent group into the three shared maps. It works on copies, so the setters at the end
// are what makes the changes count.
void BomLabel::applyConfirmedGroup(const SentGroup &sent)
{
    QVariantMap records = BomLogic::bomMap();
    QVariantMap byColour = BomLogic::bomIdsByColour();
    QVariantMap byGroup = BomLogic::bomIdsByGroup();
    for (auto it = sent.flags.cbegin(); it != sent.flags.cend(); ++it) {
        QVariantMap record = records.value(it.key()).toMap();
        // Only the eight flag keys are copied over. The rest of the record is taken as it stands
        // now, so changes made to it while the request was under way are kept.
        for (int slot = 0; slot < 4; ++slot) {
            record.insert(hKey(slot), it.value().value(hKey(slot)));
            record.insert(vKey(slot), it.value().value(vKey(slot)));
        }
        records.insert(it.key(), record);
    }
    for (const QString &id : sent.ids) {
        if (id.isEmpty())
            continue;
        QVariantMap record = records.value(id).toMap();
        record.insert(QStringLiteral("color_id"), sent.colourIds);
        record.insert(QStringLiteral("bids"), sent.bids);
        record.insert(QStringLiteral("group_name"), sent.name);
        // Each colour gets its own entry: with colours "3,5" the material is listed under 3 and
        // under 5.
        for (const QString &colour : sent.colourIds.split(QLatin1Char(',')))
            appendOnce(byColour, colour, id);
        appendOnce(byGroup, sent.name, id);
        records.insert(id, record);
    }
    BomLogic::setBomMap(records);
    BomLogic::setBomIdsByColour(byColour);
    BomLogic::setBomIdsByGroup(byGroup);
}

// On yes it moves the materials from the old group to the new one in the shared maps and then in
// local storage. Other answers change no data and only tell the user what was refused.
void BomLabel::saveDone(const SentGroup &sent, const QString &reply)
{
    if (reply == QLatin1String("yes")) {
        applyConfirmedGroup(sent);
        const QStringList &current = sent.slotIds;
        const QString &name = sent.name;
        const QString &colourName = sent.colourName;
        const QString &bids = sent.bids;
        QVariantMap byGroup = BomLogic::bomIdsByGroup();
        QVariantMap records = BomLogic::bomMap();
        // The old group's list is cut and put back before the new group's is read. If the name did
        // not change, the reading below starts from the shortened list, and a picture dropped from
        // the group does not linger there.
        if (!sent.loadedGroupName.isEmpty()) {
            QStringList old = byGroup.value(sent.loadedGroupName).toStringList();
            // A picture that filled several slots comes up more than once; removing an id that has
            // already gone does nothing.
            for (const QString &id : sent.loadedPictures)
                old.removeOne(id);
            byGroup.insert(sent.loadedGroupName, old);
        }
        QStringList members = byGroup.value(name).toStringList();
        // empty slotRow hold no material: they name no record and no member
        for (const QString &id : qAsConst(current)) {
            if (!id.isEmpty() && !members.contains(id))
                members << id;
        }
        // Clearing has to come before the writing below. If 7 and 9 were loaded and 7 and 8 sent,
        // 9 ends without a group, while 7 is cleared and then filled again.
        for (const QString &id : sent.loadedPictures) {
            if (id.isEmpty())
                continue;
            QVariantMap record = records.value(id).toMap();
            for (const char *key : {"bids", "color_id", "group_name", "color_name"})
                record.insert(QLatin1String(key), QString());
            records.insert(id, record);
        }
        for (const QString &id : qAsConst(current)) {
            if (id.isEmpty())
                continue;
            QVariantMap record = records.value(id).toMap();
            record.insert(QStringLiteral("bids"), bids);
            record.insert(QStringLiteral("color_id"), sent.colourIds);
            record.insert(QStringLiteral("group_name"), name);
            record.insert(QStringLiteral("color_name"), colourName);
            records.insert(id, record);
        }
        BomLogic::setBomMap(records);
        byGroup.insert(name, members);
        BomLogic::setBomIdsByGroup(byGroup);
        QVariantMap byColour = BomLogic::bomIdsByColour();
        // Here the whole colour text is the key, so "3,5" gets an entry of its own beside those
        // for 3 and 5. With a single colour it is the same entry, and the contains check prevents
        // doubles.
        QStringList colourMembers = byColour.value(sent.colourIds).toStringList();
        for (const QString &id : qAsConst(current)) {
            if (!id.isEmpty() && !colourMembers.contains(id))
                colourMembers << id;
        }
        byColour.insert(sent.colourIds, colourMembers);
        BomLogic::setBomIdsByColour(byColour);
        // Local storage is written only after the server has accepted, and from the sent values
        // rather than the present form.
        m_util->saveLocal(sent.bids, sent.colourIds, sent.name);
    } else if (reply == QLatin1String("no")) {
        WarnDlg::inform(tr("保存出错"));
    } else {
        static const char *const Bound[] = {"第一张已被绑定", "第二张已被绑定", "第三张已被绑定", "第四张已被绑定"};
        bool number = false;
        const int slot = reply.toInt(&number);
        // A number from 1 to 4 names the slot whose picture is already bound, so 2 shows the
        // second text. The range check keeps the index inside the table, and any other answer
        // brings no message.
        if (number && slot >= 1 && slot <= 4)
            WarnDlg::inform(tr(Bound[slot - 1]));
    }
    // the editor may show another material by now: that one stays open
    if (sent.materialId == m_materialId)
        close();
}
