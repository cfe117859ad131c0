/*
 * Lets the user pick one installer or one measurer by name, or adds the name if it is new. The
 * constructor starts loading the names, which fill one map and one completer per role; setInstall
 * or setMeasure then chooses the role and shows its input. doSave looks the name up and emits it
 * with its id, or posts a new entry, in which case the signal waits for the server's id. Type "0"
 * means measuring and "1" installing throughout, in the replies as in m_mode.
 */
#include "personnelselect.h"

#include "button.h"
#include "mycompleter.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"
#include "xlineedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QVBoxLayout>

namespace {

// The inputs are created without a parent; setParent hands them to the row, which then deletes
// them and hides or shows them together with their caption.
QWidget *personnelRow(QWidget *parent, const QString &name, const QString &caption, XLineEdit *edit)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *grid = new QGridLayout(row);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, row);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, 0, 0);
    edit->setParent(row);
    edit->setFixedWidth(196);
    edit->setPlainStyle();
    grid->addWidget(edit, 0, 1);
    return row;
}

// The reply of an add is the new entry's id: a whole number from 1.
bool isNewPersonnelId(const QString &reply)
{
    bool ok = false;
    // Blanks round the number are allowed: " 12 " passes, while "0", an empty reply and an error
    // text do not.
    const qint64 id = reply.trimmed().toLongLong(&ok);
    return ok && id >= 1;
}

} // namespace

PersonnelSelect::PersonnelSelect(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_lineEditInstall(new XLineEdit)
    , m_lineEditMeasure(new XLineEdit)
    , m_btnSave(new Button(this))
    , m_btnClose(new Button(this))
{
    setObjectName(QStringLiteral("PersonnelSelect"));
    setWindowTitle(QStringLiteral("Form"));
    resize(302, 145);
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_lineEditInstall->setObjectName(QStringLiteral("lineEdit_install"));
    m_lineEditMeasure->setObjectName(QStringLiteral("lineEdit_measure"));
    m_widgetInstall = personnelRow(this, QStringLiteral("widget_install"), QStringLiteral("安装人员："), m_lineEditInstall);
    m_widgetMeasure = personnelRow(this, QStringLiteral("widget_measure"), QStringLiteral("测量人员："), m_lineEditMeasure);

    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setText(QStringLiteral("确认"));
    m_btnSave->setFixedSize(69, 29);
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setText(QStringLiteral("取消"));
    m_btnClose->setFixedSize(69, 29);
    m_btnClose->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                          QStringLiteral(":/images/cancel_press.png"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    buttons->addSpacing(20);
    auto *column = new QVBoxLayout;
    column->addWidget(m_title);
    column->addWidget(m_widgetInstall);
    column->addWidget(m_widgetMeasure);
    column->addLayout(buttons);
    auto *outer = new QGridLayout(this);
    // Replaces three margins and keeps the bottom one the style has set.
    outer->setContentsMargins(3, 0, 3, outer->contentsMargins().bottom());
    outer->addLayout(column, 0, 0);

    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    connect(m_btnSave, &Button::clicked, this, &PersonnelSelect::doSave);
    // Enter does the same as the button. Both inputs may share the slot because m_mode, not the
    // sender, decides which one is read.
    connect(m_lineEditInstall, &QLineEdit::returnPressed, this, &PersonnelSelect::doSave);
    connect(m_lineEditMeasure, &QLineEdit::returnPressed, this, &PersonnelSelect::doSave);

    // Comes last, when the inputs that receive the completers exist.
    loadPersonnel();
}

void PersonnelSelect::loadPersonnel()
{
    // Kept in a member because addPersonnel sends the same cid with a new entry.
    m_cid = Fendal::VSetting().value(QStringLiteral("id")).toString();
    const QString command = Fendal::VCommand(QStringLiteral("load_personnel_select")).add(QStringLiteral("cid"), m_cid);
    // Numbers this load, and the lambda carries the number by value. If a second load begins
    // before the first has answered, the first reply no longer holds the latest number and
    // loadDataDone drops it.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getData(command);
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void PersonnelSelect::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_loads.isLatest(serial))
        return;
    fillPersonnel(QString::fromUtf8(reply->readAll()));
}

// Sorts the entries by type into the two roles; one with another type is ignored. The maps are
// keyed by name, so when a name occurs twice within a role, the later entry supplies the id.
void PersonnelSelect::fillPersonnel(const QString &json)
{
    m_measureEntries.clear();
    m_installEntries.clear();
    bool ok = false;
    const QVariant value = parse(json, ok);
    if (!ok)
        return;
    m_measureNames.clear();
    m_installNames.clear();
    for (const QVariant &item : value.toList()) {
        const QVariantMap entry = item.toMap();
        const QString type = entry.value(QStringLiteral("type")).toString();
        const QString name = entry.value(QStringLiteral("personnel_name")).toString();
        if (type == QLatin1String("0")) {
            m_measureEntries.insert(name, entry);
            m_measureNames << name;
        } else if (type == QLatin1String("1")) {
            m_installEntries.insert(name, entry);
            m_installNames << name;
        }
    }
    attachCompleter(QStringLiteral("1"));
    attachCompleter(QStringLiteral("0"));
}

// Gives one role's input a new completer made from the current name list, so it has to be called
// again whenever that list has changed.
void PersonnelSelect::attachCompleter(const QString &type)
{
    const bool measure = type == QLatin1String("0");
    // A reference to the member pointer, so the delete and the assignment below act on the member
    // itself and not on a local copy.
    MyCompleter *&completer = measure ? m_measureCompleter : m_installCompleter;
    XLineEdit *edit = measure ? m_lineEditMeasure : m_lineEditInstall;
    // the edit does not own its completer: detach before the old one goes
    edit->setCompleter(nullptr);
    // Deleting a null pointer does nothing, so a role without a completer yet needs no special
    // case.
    delete completer;
    completer = new MyCompleter(measure ? m_measureNames : m_installNames, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit->setCompleter(completer);
}

// Call this or setMeasure before showing the window: it fills the input, sets the role for doSave
// and hides the other row. The name "无" stands for nobody and gives an empty input.
void PersonnelSelect::setInstall(const QString &name)
{
    m_lineEditInstall->setText(name == QStringLiteral("无") ? QString() : name);
    m_mode = QStringLiteral("1");
    m_title->setTitle(QStringLiteral("安装人员"));
    m_widgetInstall->show();
    m_widgetMeasure->hide();
}

void PersonnelSelect::setMeasure(const QString &name)
{
    m_lineEditMeasure->setText(name == QStringLiteral("无") ? QString() : name);
    // Has to match the type value of the measuring entries, because doSave passes the mode on as
    // the type of a new entry.
    m_mode = QStringLiteral("0");
    m_title->setTitle(QStringLiteral("测试人员"));
    m_widgetInstall->hide();
    m_widgetMeasure->show();
}

// Ends in one of four ways: without a role it just closes, a blank name brings a warning and
// leaves the window open, a known name is emitted, and an unknown one goes to addPersonnel.
void PersonnelSelect::doSave()
{
    const bool measure = m_mode == QLatin1String("0");
    if (!measure && m_mode != QLatin1String("1")) {
        close();
        return;
    }
    const QString name = (measure ? m_lineEditMeasure : m_lineEditInstall)->text();
    if (name.trimmed().isEmpty()) {
        WarnDlg warn(window());
        warn.setTitle(QStringLiteral("提示"));
        warn.setText(measure ? QStringLiteral("请选择测量人员") : QStringLiteral("请选择安装人员"));
        warn.exec();
        return;
    }
    // Binds to the chosen map without copying it.
    const QMap<QString, QVariantMap> &entries = measure ? m_measureEntries : m_installEntries;
    // The lookup takes the text exactly as typed, blanks and case included, although the completer
    // ignores case.
    if (entries.contains(name)) {
        const QString id = entries.value(name).value(QStringLiteral("id")).toString();
        if (measure)
            emit sMeasureSelect(name, id);
        else
            emit sInstallSelect(name, id);
        close();
        return;
    }
    addPersonnel(m_mode, name);
}

// Posts the new person and returns before the answer is there; the window stays open until
// addPersonnelDone has seen a valid id.
void PersonnelSelect::addPersonnel(const QString &type, const QString &name)
{
    if (!SendGuard::begin(m_btnSave))
        return;
    QVariantMap entry;
    entry.insert(QStringLiteral("type"), type);
    entry.insert(QStringLiteral("personnel_name"), name);
    entry.insert(QStringLiteral("cid"), m_cid);
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(entry, ok));
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(QStringLiteral("&cmd=add_personnel"), body);
    if (reply) {
        m_wait.startFor(reply);
        // Type and name are captured by value, since the role and the input can change while the
        // request is under way.
        Fendal::VReply::onFinished(reply, this, [this, type, name](QNetworkReply *ended) {
            addPersonnelDone(ended, type, name);
        });
    }
    // Runs with a null reply too, so the guard begun above is passed on in either case.
    SendGuard::endWith(m_btnSave, reply);
}

// On failure the window stays open with the typed name, so the user can try again. On success the
// new entry joins the map and the names of its role, so picking it again finds the id instead of
// adding it a second time.
void PersonnelSelect::addPersonnelDone(QNetworkReply *reply, const QString &type, const QString &name)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (!isNewPersonnelId(text)) {
        WarnDlg warn(window());
        warn.setTitle(QStringLiteral("提示"));
        warn.setText(QStringLiteral("保存出错:") + text);
        warn.exec();
        return;
    }
    close();
    // the name that was sent, not what the input holds by now
    QVariantMap entry;
    entry.insert(QStringLiteral("id"), text);
    entry.insert(QStringLiteral("personnel_name"), name);
    entry.insert(QStringLiteral("cid"), m_cid);
    // Goes by the type that was sent, not by m_mode, so the entry lands in the right role and the
    // matching signal is emitted.
    if (type == QLatin1String("0")) {
        m_measureEntries.insert(name, entry);
        m_measureNames << name;
        emit sMeasureSelect(name, text);
    } else {
        m_installEntries.insert(name, entry);
        m_installNames << name;
        emit sInstallSelect(name, text);
    }
    // Only this role's names have changed, so the other completer stays as it is.
    attachCompleter(type);
}
