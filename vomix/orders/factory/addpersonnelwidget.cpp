/*
 * Runs one form for two jobs, adding a person and changing an existing one, with m_editMode
 * choosing between them. doSave checks the name, then posts the new entry itself or hands over to
 * doEdit; both build the entry from the fields and post it to the order service. The reply handler
 * either warns and leaves the form open, or emits the finished entry and closes. For a change,
 * setPersonnel has to run first, as it supplies the id and creation time that the form does not
 * show.
 */
#include "addpersonnelwidget.h"

#include "button.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QVBoxLayout>

namespace {

// Both texts are shown in the role box and compared as text. The measuring role is stored as type
// "0", the installing role as "1".
const char *const MeasureRole = "测量人员";
const char *const InstallRole = "安装人员";

// Returns a layout without a parent; the addLayout of the caller takes it over. The fixed caption
// width lines the inputs up across the rows.
QHBoxLayout *personnelFormRow(QWidget *parent, const QString &caption, QWidget *input)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, parent);
    label->setFixedWidth(50);
    input->setFixedHeight(25);
    row->addWidget(label);
    row->addWidget(input);
    return row;
}

} // namespace

AddPersonnelWidget::AddPersonnelWidget(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_letName(new QLineEdit(this))
    , m_letPhone(new QLineEdit(this))
    , m_comboBox(new QComboBox(this))
    , m_letNote(new QLineEdit(this))
    , m_btnSave(new Button(this))
    , m_btnClose(new Button(this))
{
    setObjectName(QStringLiteral("AddPersonnelWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(296, 181);
    setAutoFillBackground(true);
    setWindowFlags(Qt::FramelessWindowHint);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->setTitle(QStringLiteral("添加员工"));
    m_letName->setObjectName(QStringLiteral("letName"));
    m_letPhone->setObjectName(QStringLiteral("letPhone"));
    m_letNote->setObjectName(QStringLiteral("letNote"));
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_comboBox->setEditable(true);
    m_comboBox->addItems({ QString::fromUtf8(MeasureRole), QString::fromUtf8(InstallRole) });

    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setText(QStringLiteral("保存"));
    m_btnSave->setFixedSize(69, 29);
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                         QStringLiteral(":images/yes_button_press.png"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setText(QStringLiteral("取消"));
    m_btnClose->setFixedSize(69, 29);
    m_btnClose->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                          QStringLiteral(":images/cancel_press.png"));

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(m_title);
    column->addLayout(personnelFormRow(this, QStringLiteral("名称："), m_letName));
    column->addLayout(personnelFormRow(this, QStringLiteral("电话："), m_letPhone));
    column->addLayout(personnelFormRow(this, QStringLiteral("角色："), m_comboBox));
    column->addLayout(personnelFormRow(this, QStringLiteral("备注："), m_letNote));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 0, 5, 0);
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    column->addLayout(buttons);
    auto *outer = new QGridLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(3, 0, 3, outer->contentsMargins().bottom());
    outer->addLayout(column, 0, 0);

    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    connect(m_btnSave, &Button::clicked, this, &AddPersonnelWidget::doSave);
}

// Switching on leaves the fields alone, so setPersonnel can run before or after it. Switching off
// empties name, note and phone for a new entry, while the role keeps its last choice; a
// setPersonnel made before that is lost.
void AddPersonnelWidget::setEditMode(bool on)
{
    m_editMode = on;
    if (on) {
        m_title->setTitle(QStringLiteral("修改员工"));
        return;
    }
    m_title->setTitle(QStringLiteral("添加员工"));
    m_letName->clear();
    m_letNote->clear();
    m_letPhone->clear();
}

// Keeps the id and creation time aside for doEdit. A type other than "0" or "1" leaves the role
// box as it was.
void AddPersonnelWidget::setPersonnel(const QVariantMap &entry)
{
    m_id = entry.value(QStringLiteral("id")).toString();
    m_createTime = entry.value(QStringLiteral("create_time")).toString();
    m_letName->setText(entry.value(QStringLiteral("personnel_name")).toString());
    m_letPhone->setText(entry.value(QStringLiteral("telephone")).toString());
    m_letNote->setText(entry.value(QStringLiteral("note")).toString());
    const QString type = entry.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("0"))
        m_comboBox->setCurrentText(QString::fromUtf8(MeasureRole));
    else if (type == QLatin1String("1"))
        m_comboBox->setCurrentText(QString::fromUtf8(InstallRole));
}

// The role box is editable and can hold text outside the two roles; whatever is not the measuring
// role goes out as "1". The id is missing here because a new entry has none yet, and doEdit adds
// it.
QVariantMap AddPersonnelWidget::formEntry() const
{
    QVariantMap entry;
    entry.insert(QStringLiteral("type"),
                 m_comboBox->currentText() == QString::fromUtf8(MeasureRole) ? QStringLiteral("0") : QStringLiteral("1"));
    entry.insert(QStringLiteral("personnel_name"), m_letName->text());
    entry.insert(QStringLiteral("cid"), Fendal::VSetting().value(QStringLiteral("id")).toString());
    entry.insert(QStringLiteral("telephone"), m_letPhone->text());
    entry.insert(QStringLiteral("note"), m_letNote->text());
    return entry;
}

void AddPersonnelWidget::warn(const QString &text)
{
    WarnDlg dialog(window());
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(text);
    dialog.exec();
}

void AddPersonnelWidget::doSave()
{
    // Checked before SendGuard is entered, so a refused form leaves the button free for the next
    // try. A name of spaces counts as empty.
    if (m_letName->text().trimmed().isEmpty()) {
        warn(QStringLiteral("名称不能为空"));
        return;
    }
    if (m_editMode) {
        doEdit();
        return;
    }
    if (!SendGuard::begin(m_btnSave))
        return;
    const QVariantMap entry = formEntry();
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(entry, ok));
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(QStringLiteral("&cmd=add_personnel"), body);
    // The entry is captured by value as it was sent, so typing while the reply is pending does not
    // change what sAddok reports.
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VReply::onFinished(reply, this, [this, entry](QNetworkReply *ended) { doSaveDone(ended, entry); });
    }
    // Runs whether or not there is a reply, since begin has succeeded by this point.
    SendGuard::endWith(m_btnSave, reply);
}

// The answer to an add is the new id as plain text. "57" is accepted; "0", an empty answer or a
// message is shown as an error, and the form stays open with its fields for another try.
void AddPersonnelWidget::doSaveDone(QNetworkReply *reply, QVariantMap entry)
{
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok || id < 1) {
        warn(QStringLiteral("保存出错:") + text);
        return;
    }
    entry.insert(QStringLiteral("id"), text.trimmed());
    // The answer carries just the id, so the creation time in the emitted entry comes from this
    // machine's clock.
    entry.insert(QStringLiteral("create_time"),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    emit sAddok(entry);
    close();
}

// Relies on doSave for the check of the name; a direct call has to see to that beforehand.
void AddPersonnelWidget::doEdit()
{
    if (!SendGuard::begin(m_btnSave))
        return;
    QVariantMap entry = formEntry();
    entry.insert(QStringLiteral("id"), m_id);
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(entry, ok));
    // Added after the body is built: the creation time is not sent, but the receiver of sEditOk
    // gets it with the entry.
    entry.insert(QStringLiteral("create_time"), m_createTime);
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(QStringLiteral("&cmd=edit_personnel"), body);
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VReply::onFinished(reply, this, [this, entry](QNetworkReply *ended) { doEditDone(ended, entry); });
    }
    SendGuard::endWith(m_btnSave, reply);
}

void AddPersonnelWidget::doEditDone(QNetworkReply *reply, QVariantMap entry)
{
    const QString text = QString::fromUtf8(reply->readAll());
    // An edit succeeds on the exact text "yes". Other text is shown to the user and the form stays
    // open.
    if (text != QLatin1String("yes")) {
        warn(QStringLiteral("修改出错:") + text);
        return;
    }
    emit sEditOk(entry);
    close();
}
