/*
 * Shows a kind's labels as buttons and keeps three lists in step: m_labels holds the records,
 * m_names the names checked for duplicates, m_buttons the widgets. An add shows its button at once
 * with an empty id; addDone then either gives it the id and places it, or removes it. A delete
 * removes nothing until the server answers "yes", when the rows are rebuilt from the remaining
 * records. A send that yields no reply is passed to the same handlers as an empty answer, so
 * failure has one path.
 */
#include "labelmanage.h"

#include "button.h"
#include "labelflow.h"
#include "labelmanageutil.h"
#include "replyenvelope.h"
#include "sendguard.h"
#include "vjson.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantMap>

LabelManage::LabelManage(const QString &type, const QVariantList &labels, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_type(type)
{
    setWindowTitle(tr("标签管理"));
    resize(420, 300);
    auto *layout = new QVBoxLayout(this);
    auto *addRow = new QHBoxLayout;
    m_lnAdd = new QLineEdit(this);
    m_lnAdd->setObjectName(QStringLiteral("lnAdd"));
    addRow->addWidget(m_lnAdd);
    m_btnAdd = new Button(this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setFixedSize(49, 29);
    m_btnAdd->setText(tr("添加"));
    m_btnAdd->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                        QStringLiteral(":/images/cancel.png"));
    addRow->addWidget(m_btnAdd);
    layout->addLayout(addRow);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_area = new QLabel;
    m_area->setObjectName(QStringLiteral("lbLabels"));
    scroll->setWidget(m_area);
    layout->addWidget(scroll);
    m_flow.reset(new LabelFlow(m_area));

    m_util = new LabelManageUtil;
    connect(m_util, &LabelManageUtil::sLoadDone, this, &LabelManage::loadDone);
    connect(m_util, &LabelManageUtil::sAddDone, this, &LabelManage::addDone);
    connect(m_util, &LabelManageUtil::sDeleteDone, this, &LabelManage::deleteDone);
    connect(m_btnAdd, &Button::clicked, this, &LabelManage::doAdd);
    connect(m_lnAdd, &QLineEdit::returnPressed, this, &LabelManage::doAdd);
    rebuild(labels);
}

LabelManage::~LabelManage()
{
    // m_util has no parent widget to delete it. m_flow goes after this body but before the base
    // class deletes m_area, whose layout it still has to take apart.
    delete m_util;
}

Button *LabelManage::makeButton(const QString &name, const QString &id)
{
    auto *button = new Button(m_area);
    button->showFrame();
    button->setBackgroundColor(QStringLiteral("white"));
    button->setDeletable(true);
    button->setText(name);
    button->setId(id);
    button->setFixedSize(LabelFlow::buttonWidth(name), LabelFlow::ButtonHeight);
    connect(button, &Button::delClicked, this, &LabelManage::doDelete);
    return button;
}

// Replaces the list with `labels`. Buttons with an id are made anew; those waiting for one are in
// neither m_names nor the flow, and stay in m_buttons so that addDone can find and place them.
void LabelManage::rebuild(const QVariantList &labels)
{
    m_labels = labels;
    m_flow->clear();
    // a label still waiting for its id stays, at the end
    QList<Button *> adding;
    for (Button *button : qAsConst(m_buttons)) {
        if (button->id().isEmpty())
            adding.append(button);
        else
            button->deleteLater();
    }
    m_buttons.clear();
    m_names.clear();
    for (const QVariant &entry : labels) {
        const QVariantMap record = entry.toMap();
        const QString name = record.value(QStringLiteral("name")).toString();
        Button *button = makeButton(name, record.value(QStringLiteral("id")).toString());
        connect(button, &Button::clicked, this, &LabelManage::doClick);
        m_names.append(name);
        m_buttons.append(button);
        m_flow->add(button, button->width());
    }
    m_buttons += adding;
}

void LabelManage::loadDone(QString content)
{
    bool ok = true;
    const QVariant value = parse(content, ok);
    if (ok && value.type() == QVariant::List)
        rebuild(value.toList());
    else
        m_labels.clear();
}

void LabelManage::doAdd()
{
    const QString name = m_lnAdd->text();
    if (name.isEmpty())
        return;
    if (m_names.contains(name)) {
        WarnDlg::inform(tr("已经存在该风格！"));
        return;
    }
    if (!SendGuard::begin(m_btnAdd))
        return;
    // shown at once; placed when the server has taken it
    Button *button = makeButton(name, QString());
    // Joined to m_buttons before the request, because without a reply addDone runs at once and
    // looks the button up there.
    m_buttons.append(button);
    QNetworkReply *reply = m_util->addLabel(name, m_type);
    if (!reply)
        addDone(name, QString());
    SendGuard::endWith(m_btnAdd, reply);
}

void LabelManage::addDone(QString name, QString content)
{
    // the new label's button: the one without an id yet
    Button *button = nullptr;
    for (Button *each : qAsConst(m_buttons)) {
        if (each->id().isEmpty() && each->text() == name) {
            button = each;
            break;
        }
    }
    // only an id names the new label
    if (positiveId(content) == 0) {
        if (button) {
            m_buttons.removeAll(button);
            delete button;
        }
        return;
    }
    // No waiting button was found, yet the answer carries an id: the label exists on the server,
    // so it gets a button all the same.
    if (!button) {
        button = makeButton(name, QString());
        m_buttons.append(button);
    }
    // Text typed since the request was sent is kept.
    if (m_lnAdd->text() == name)
        m_lnAdd->clear();
    button->setId(content);
    // Connected only now: doClick hands the id to the owner, and before the answer there was none.
    connect(button, &Button::clicked, this, &LabelManage::doClick);
    // One pixel more than in rebuild: eight labels of 48 pixels count 392 here and wrap at the
    // eighth, while rebuild's 384 fit one row.
    m_flow->add(button, button->width() + 1);
    QVariantMap record;
    record.insert(QStringLiteral("id"), content);
    record.insert(QStringLiteral("name"), name);
    m_labels.append(record);
    emit sNewOne(name, content);
    m_names.append(name);
}

void LabelManage::doDelete()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    // the mark has silenced the button until the answer
    const QString id = button->id();
    // Without a reply no signal will come, so the empty answer that lifts the mark's silence is
    // given here.
    if (!m_util->deleteLabel(id, m_type))
        deleteDone(id, QString());
}

void LabelManage::deleteDone(QString id, QString content)
{
    Button *button = nullptr;
    for (Button *each : qAsConst(m_buttons)) {
        if (each->id() == id) {
            button = each;
            break;
        }
    }
    if (content != QLatin1String("yes")) {
        // the mark silenced the button for its removal: it stays, and works
        if (button)
            button->blockSignals(false);
        return;
    }
    // A copy: m_labels itself changes in rebuild, after the signal has gone out.
    QVariantList labels = m_labels;
    QString name;
    for (int i = 0; i < labels.size(); ++i) {
        const QVariantMap record = labels.at(i).toMap();
        if (record.value(QStringLiteral("id")).toString() == id) {
            name = record.value(QStringLiteral("name")).toString();
            labels.removeAt(i);
            break;
        }
    }
    // a label no longer listed has nothing left to remove
    if (name.isEmpty() && !button)
        return;
    // The record's name goes first; the button's text serves when the record is missing. Emitted
    // before rebuild, which hands the button over for deletion.
    emit sRemoveOne(name.isEmpty() ? button->text() : name);
    // no gap is left where it stood
    rebuild(labels);
}

void LabelManage::doClick()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    emit sLabelClick(button->text(), button->id());
    close();
}
