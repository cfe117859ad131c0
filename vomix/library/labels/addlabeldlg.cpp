/*
 * Keeps two areas of label buttons in step with the server's answers. setType() and then setIds(),
 * which needs the kind, start the loads, and their answers reach fillLabels() through the util's
 * signals. A typed name goes through addAll() to addAllDone(), which clicks the new button, so a
 * new label is bound on the same path as a clicked one: doAdd(), the request, addDone().
 * doDelete() and deleteDone() do the same for unbinding. An answer of "no" undoes what was
 * prepared, and where an add, a bind or an unbind could not be sent, the dialog calls the answer
 * slot with "no" itself.
 */
#include "addlabeldlg.h"

#include "addlabeldlgutil.h"
#include "button.h"
#include "labelflow.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vjson.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

const char *const UpperHint = "加个标签试试吧~";
// an upper button shown once its bind is answered
const char *const PendingBind = "_pendingBind";
const char *const LowerHint = "您还没有添加标签喲~";

// ok is false both for text that does not parse and for a value that is not a list. An empty list
// leaves it true, so callers can tell "no labels" from an unusable answer.
QVariantList labelList(const QString &content, bool *ok)
{
    bool parsed = true;
    const QVariant value = parse(content, parsed);
    *ok = parsed && value.type() == QVariant::List;
    return *ok ? value.toList() : QVariantList();
}

QLabel *hintLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(14);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:#838383;"));
    return label;
}

} // namespace

AddLabelDlg::AddLabelDlg(QWidget *parent)
    : ModalDialog(parent)
    , m_wait(new WaitCursor(WaitCursor::Later))
{
    setupUi();
    m_util = new AddLabelDlgUtil;
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    connect(m_util, &AddLabelDlgUtil::sLoadAllDone, this, &AddLabelDlg::loadAllDone);
    connect(m_util, &AddLabelDlgUtil::sLoadDone, this, &AddLabelDlg::loadDone);
    connect(m_util, &AddLabelDlgUtil::sAddDone, this, &AddLabelDlg::addDone);
    connect(m_util, &AddLabelDlgUtil::sDeleteDone, this, &AddLabelDlg::deleteDone);
    connect(m_util, &AddLabelDlgUtil::sAddAllDone, this, &AddLabelDlg::addAllDone);
    connect(m_btnAdd, &Button::clicked, this, &AddLabelDlg::addAll);
    connect(m_lnAdd, &QLineEdit::returnPressed, this, &AddLabelDlg::addAll);
}

AddLabelDlg::~AddLabelDlg()
{
    // replies still under way die with it and answer nobody
    delete m_util;
}

void AddLabelDlg::setupUi()
{
    setFixedSize(450, 500);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(3, 0, 3, 3);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();
    layout->addWidget(m_title);

    auto *upperRow = new QHBoxLayout;
    upperRow->setContentsMargins(6, -1, 6, -1);
    auto *label2 = new QLabel(tr("已有标签："), this);
    label2->setObjectName(QStringLiteral("label_2"));
    upperRow->addWidget(label2);
    upperRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(upperRow);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // its labels take the keys, not the area that holds them
    scrollArea->setFocusPolicy(Qt::NoFocus);
    // Made without a parent because setWidget() takes the label over. It is both the hint and the
    // parent of the buttons that later fill this area.
    m_lbTop = hintLabel(tr(UpperHint), nullptr);
    m_lbTop->setObjectName(QStringLiteral("lbTop"));
    scrollArea->setWidget(m_lbTop);
    layout->addWidget(scrollArea);

    auto *lowerRow = new QHBoxLayout;
    lowerRow->setContentsMargins(6, -1, 6, -1);
    auto *label = new QLabel(tr("所有标签："), this);
    label->setObjectName(QStringLiteral("label"));
    lowerRow->addWidget(label);
    lowerRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_lnAdd = new QLineEdit(this);
    m_lnAdd->setObjectName(QStringLiteral("lnAdd"));
    lowerRow->addWidget(m_lnAdd);
    m_btnAdd = new Button(this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setFixedSize(49, 29);
    m_btnAdd->setText(tr("添加"));
    m_btnAdd->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                        QStringLiteral(":/images/cancel.png"));
    lowerRow->addWidget(m_btnAdd);
    layout->addLayout(lowerRow);

    auto *scrollArea2 = new QScrollArea(this);
    scrollArea2->setObjectName(QStringLiteral("scrollArea_2"));
    scrollArea2->setFrameShape(QFrame::NoFrame);
    scrollArea2->setWidgetResizable(true);
    scrollArea2->setFocusPolicy(Qt::NoFocus);
    m_lbBottom = hintLabel(tr(LowerHint), nullptr);
    m_lbBottom->setObjectName(QStringLiteral("lbBottom"));
    scrollArea2->setWidget(m_lbBottom);
    layout->addWidget(scrollArea2);

    // The flows need the labels made above. As members they are destroyed before those labels,
    // which go with the dialog's child widgets.
    m_upperFlow.reset(new LabelFlow(m_lbTop));
    m_lowerFlow.reset(new LabelFlow(m_lbBottom));
}

void AddLabelDlg::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    // each opening starts in the field for a new label
    if (!event->spontaneous())
        m_lnAdd->setFocus(Qt::OtherFocusReason);
}

// The width follows the text. An empty id marks a label the server has not numbered yet:
// addAllDone() finds the button by it, and doAdd() ignores such a button.
Button *AddLabelDlg::makeButton(const QString &name, const QString &id, QWidget *parent) const
{
    auto *button = new Button(parent);
    button->showFrame();
    button->setText(name);
    button->setId(id);
    button->setFixedSize(LabelFlow::buttonWidth(name), LabelFlow::ButtonHeight);
    return button;
}

void AddLabelDlg::setPlainLook(Button *button)
{
    button->setBackgroundColor(QStringLiteral("white"));
    button->setTextColor(QStringLiteral("black"));
    button->setEnabled(true);
}

void AddLabelDlg::setBoundLook(Button *button)
{
    button->setBackgroundColor(QColor(26, 124, 208));
    button->setTextColor(QStringLiteral("white"));
    button->setEnabled(false);
}

void AddLabelDlg::setType(const QString &type)
{
    m_type = type;
    m_util->loadAllLabel(type);
}

// Only the first item's labels are loaded and shown, but all the ids are kept: a bind or unbind
// sends one list of names for all of them. With no ids nothing is requested.
void AddLabelDlg::setIds(const QStringList &ids)
{
    m_ids = ids;
    if (!ids.isEmpty())
        m_util->loadLabelRelate(ids.first(), m_type);
}

// The two loads may be answered in either order. If the lower labels came first, an upper one
// finds its lower button and marks it as bound; if the upper ones came first, m_boundNames lets a
// lower one start out marked.
void AddLabelDlg::fillLabels(const QVariantList &labels, bool upper)
{
    for (const QVariant &entry : labels) {
        const QVariantMap record = entry.toMap();
        const QString name = record.value(QStringLiteral("name")).toString();
        Button *button = makeButton(name, record.value(QStringLiteral("id")).toString(),
                                    upper ? m_lbTop : m_lbBottom);
        setPlainLook(button);
        if (upper) {
            connect(button, &Button::delClicked, this, &AddLabelDlg::doDelete);
            button->setDeletable(true);
            m_upperButtons.append(button);
            m_upperFlow->add(button, button->width());
            m_boundNames.append(name);
            // The position in m_allNames is used as the position in m_lowerButtons, so both lists
            // have to grow in the same order: with names A, B and C, finding B at 1 marks the
            // second button.
            const int at = m_allNames.indexOf(name);
            if (at >= 0)
                setBoundLook(m_lowerButtons.at(at));
        } else {
            connect(button, &Button::clicked, this, &AddLabelDlg::doAdd);
            m_lowerButtons.append(button);
            if (m_boundNames.contains(name))
                setBoundLook(button);
            m_lowerFlow->add(button, button->width());
            m_allNames.append(name);
        }
    }
}

void AddLabelDlg::loadAllDone(QString content)
{
    bool ok = false;
    const QVariantList labels = labelList(content, &ok);
    if (ok)
        fillLabels(labels, false);
}

void AddLabelDlg::loadDone(QString content)
{
    bool ok = false;
    m_itemLabels = labelList(content, &ok);
    if (ok)
        fillLabels(m_itemLabels, true);
}

void AddLabelDlg::addAll()
{
    const QString name = m_lnAdd->text();
    if (name.isEmpty())
        return;
    if (m_allNames.contains(name)) {
        WarnDlg::inform(tr("已经存在该风格！"));
        return;
    }
    // A click and the return key both lead here, so one guard covers both. It begins after the
    // checks above, whose early returns would otherwise leave it begun with nothing to end it.
    if (!SendGuard::begin(m_btnAdd))
        return;
    // shown at once; placed when the server has taken it
    Button *button = makeButton(name, QString(), m_lbBottom);
    setPlainLook(button);
    connect(button, &Button::clicked, this, &AddLabelDlg::doAdd);
    m_lowerButtons.append(button);
    QNetworkReply *reply = m_util->addLabel(name, m_type);
    // Without a reply the util sends no signal, so the refusal is handled here and the button just
    // made is removed again.
    if (!reply)
        addAllDone(name, QStringLiteral("no"));
    SendGuard::endWith(m_btnAdd, reply);
}

void AddLabelDlg::addAllDone(QString name, QString content)
{
    // the new label's button: the one without an id yet
    Button *button = nullptr;
    for (Button *each : qAsConst(m_lowerButtons)) {
        if (each->id().isEmpty() && each->text() == name) {
            button = each;
            break;
        }
    }
    if (content == QLatin1String("no")) {
        if (button) {
            m_lowerButtons.removeAll(button);
            delete button;
        }
        return;
    }
    // the label exists now, whatever the dialog shows meanwhile
    emit sNewOne(name, content);
    if (!button)
        return;
    // Cleared only if the field still holds this name; text typed while waiting stays.
    if (m_lnAdd->text() == name)
        m_lnAdd->clear();
    // The id must be set before the click below, since doAdd() ignores a button without one.
    // Emitting the button's own signal makes it the sender() that doAdd() reads.
    button->setId(content);
    m_lowerFlow->add(button, button->width() + 1);
    m_allNames.append(name);
    // a new label is bound to the items straight away
    emit button->clicked();
}

Button *AddLabelDlg::upperButton(const QString &labelId, bool pending) const
{
    for (Button *each : m_upperButtons) {
        if (each->id() == labelId && each->property(PendingBind).toBool() == pending)
            return each;
    }
    return nullptr;
}

Button *AddLabelDlg::lowerButton(const QString &labelId) const
{
    for (Button *each : m_lowerButtons) {
        if (each->id() == labelId)
            return each;
    }
    return nullptr;
}

void AddLabelDlg::doAdd()
{
    auto *lower = qobject_cast<Button *>(sender());
    // a label the server has not numbered yet cannot be bound
    if (!lower || lower->id().isEmpty())
        return;
    const QString labelId = lower->id();
    const QString name = lower->text();
    lower->setEnabled(false);
    // The upper button is made now but stays hidden and out of the flow until the server agrees,
    // so a refusal leaves nothing to see. Its mark keeps deleteDone() from taking it for a bound
    // one.
    Button *upper = makeButton(name, labelId, m_lbTop);
    upper->setFixedSize(lower->size());
    upper->setDeletable(true);
    upper->setProperty(PendingBind, true);
    upper->hide();
    connect(upper, &Button::delClicked, this, &AddLabelDlg::doDelete);
    m_upperButtons.append(upper);
    m_binding.insert(labelId, Relate{name, m_ids});
    // The request carries the full list of names, not just the new one: with A and B bound,
    // binding C sends "A,B,C". m_boundNames itself grows in addDone(), once the bind is accepted.
    QStringList names = m_boundNames;
    names.append(name);
    QNetworkReply *reply = m_util->updateLabelRelate(m_type, m_ids, names.join(QLatin1Char(',')), labelId);
    // one bind at a time
    for (Button *each : qAsConst(m_lowerButtons))
        each->blockSignals(true);
    // The lower buttons are blocked by now, so this failure too has to go through addDone(), which
    // unblocks them.
    if (!reply) {
        addDone(labelId, QStringLiteral("no"));
        return;
    }
    m_wait->startFor(reply);
}

void AddLabelDlg::addDone(QString labelId, QString content)
{
    // Done before the outcome is looked at, because a refusal returns early and must not leave the
    // lower buttons blocked.
    for (Button *each : qAsConst(m_lowerButtons))
        each->blockSignals(false);
    const Relate asked = m_binding.take(labelId);
    Button *upper = upperButton(labelId, true);
    if (content == QLatin1String("no")) {
        if (Button *lower = lowerButton(labelId))
            lower->setEnabled(true);
        if (upper) {
            // Taken out of the list before it is deleted, since clearLabels() deletes every button
            // in the list and would delete this one a second time.
            m_upperButtons.removeAll(upper);
            upper->close();
            delete upper;
        }
        return;
    }
    if (upper) {
        // An invalid QVariant removes the property. An unset property reads as false, so from here
        // on upperButton() finds this button as a bound one.
        upper->setProperty(PendingBind, QVariant());
        if (Button *lower = lowerButton(labelId))
            setBoundLook(lower);
        m_upperFlow->add(upper, upper->width() + 1);
        m_boundNames.append(asked.name);
        QVariantMap record;
        record.insert(QStringLiteral("name"), asked.name);
        record.insert(QStringLiteral("id"), content);
        m_itemLabels.append(record);
    }
    if (!asked.name.isEmpty())
        emit sAddOne(asked.name, asked.ids);
}

void AddLabelDlg::doDelete()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    const QString labelId = button->id();
    const QString name = button->text();
    m_unbinding.insert(labelId, Relate{name, m_ids});
    // The name leaves the list before the request, so that the names sent are the ones to keep.
    // With A and B bound and C still on its way, deleting A sends B and C.
    m_boundNames.removeOne(name);
    // a bind still on its way stays in the list the server gets
    QStringList names = m_boundNames;
    for (const Relate &bind : qAsConst(m_binding)) {
        if (!names.contains(bind.name))
            names.append(bind.name);
    }
    // not guarded: the label's delete mark sends no further clicks once
    // pressed, and the label goes on the answer
    if (!m_util->updateLabelRelate(m_type, m_ids, names, labelId))
        deleteDone(labelId, QStringLiteral("no"));
}

void AddLabelDlg::deleteDone(QString labelId, QString content)
{
    const Relate asked = m_unbinding.take(labelId);
    Button *button = upperButton(labelId, false);
    if (content == QLatin1String("no")) {
        if (!button)
            return;
        // still bound: the name goes back and the mark works again
        const int at = m_upperButtons.indexOf(button);
        // The index comes from m_upperButtons, which can be longer than m_boundNames, so it is
        // clamped. With A, B and C shown and both A and C being unbound, only B is left in the
        // names; if C is refused, its index 2 becomes 1 and the names read B, C.
        if (!m_boundNames.contains(asked.name))
            m_boundNames.insert(qMin(qMax(at, 0), m_boundNames.size()), asked.name);
        button->blockSignals(false);
        return;
    }
    if (button) {
        for (int i = 0; i < m_itemLabels.size(); ++i) {
            if (m_itemLabels.at(i).toMap().value(QStringLiteral("name")).toString() == asked.name) {
                m_itemLabels.removeAt(i);
                break;
            }
        }
        m_upperButtons.removeAll(button);
        if (Button *lower = lowerButton(labelId))
            setPlainLook(lower);
        m_upperFlow->remove(button);
        button->close();
        button->deleteLater();
    }
    if (!asked.name.isEmpty())
        emit sDeleteOne(asked.name, asked.ids);
}

// The flows are cleared while their buttons still exist. m_binding and m_unbinding keep their
// entries, so a late acceptance is still announced for the items it was asked for, even with its
// buttons gone.
void AddLabelDlg::clearLabels()
{
    const bool hadUpper = m_upperFlow->hasColumn();
    m_upperFlow->clear();
    m_lowerFlow->clear();
    qDeleteAll(m_upperButtons);
    qDeleteAll(m_lowerButtons);
    m_upperButtons.clear();
    m_lowerButtons.clear();
    if (hadUpper)
        m_lbTop->setText(tr(UpperHint));
    m_boundNames.clear();
    m_allNames.clear();
}
