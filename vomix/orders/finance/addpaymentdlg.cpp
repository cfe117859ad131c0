/*
 * Runs one form for both adding and editing a payment, with m_editMode choosing the branch. The
 * save button leads to doSavePayment, which checks the amount and then either posts a new record
 * or hands over to doEdit. Both fill m_payment from the fields, post a copy and give that same
 * copy to the reply handler. A good answer emits the record and closes the dialog; a bad one warns
 * and leaves the fields open for another try.
 */
#include "addpaymentdlg.h"

#include "button.h"
#include "money.h"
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

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QLabel *paymentCaption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(40);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void paymentWarn(const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(text);
    dialog.exec();
}

} // namespace

AddPaymentDlg::AddPaymentDlg(QWidget *parent)
    : QDialog(parent)
    , m_title(new TitleBar(this))
    , m_factory(new XLineEdit(this))
    , m_bank(new XLineEdit(this))
    , m_money(new QLineEdit(this))
    , m_date(new QDateTimeEdit(this))
    , m_note(new QTextEdit(this))
    , m_btnSave(new Button(this))
    , m_btnClose(new Button(this))
{
    setObjectName(QStringLiteral("AddPaymentDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(510, 239);
    setAutoFillBackground(true);
    setWindowFlags(Qt::FramelessWindowHint);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_title->setTitle(QStringLiteral("添加付款"));
    m_factory->setObjectName(QStringLiteral("lineEdit_factory"));
    m_bank->setObjectName(QStringLiteral("lineEdit_bank"));
    m_money->setObjectName(QStringLiteral("lineEdit_money"));
    m_date->setObjectName(QStringLiteral("dateTimeEdit"));
    m_note->setObjectName(QStringLiteral("textEdit"));
    for (QWidget *field : { static_cast<QWidget *>(m_factory), static_cast<QWidget *>(m_bank),
                            static_cast<QWidget *>(m_money), static_cast<QWidget *>(m_date) })
        field->setFixedWidth(196);
    // Has to be on before setCalendarWidget(), which Qt ignores while the popup is off.
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarWidget(new QCalendarWidget(m_date));
    // Only the day is displayed, but the field holds a time too. Starting at midnight makes a new
    // payment go out with T00:00:00 behind its day.
    m_date->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));

    // Suggests the one factory name kept in the settings, the same value that fillRecord compares
    // with for is_factory.
    auto *factories = new MyCompleter({ Fendal::VSetting().value(QStringLiteral("factory_name")).toString() }, this);
    factories->setCaseSensitivity(Qt::CaseInsensitive);
    auto *banks = new MyCompleter({ QStringLiteral("工商银行"), QStringLiteral("农业银行"), QStringLiteral("建设银行") }, this);
    banks->setCaseSensitivity(Qt::CaseInsensitive);
    m_factory->setCompleter(factories);
    m_factory->setPlainStyle();
    m_bank->setCompleter(banks);
    m_bank->setPlainStyle();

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

    auto *fields = new QGridLayout;
    fields->addWidget(paymentCaption(this, QStringLiteral("厂名：")), 0, 0);
    fields->addWidget(m_factory, 0, 1);
    fields->addWidget(paymentCaption(this, QStringLiteral("银行：")), 0, 2);
    fields->addWidget(m_bank, 0, 3);
    fields->addWidget(paymentCaption(this, QStringLiteral("金额：")), 1, 0);
    fields->addWidget(m_money, 1, 1);
    fields->addWidget(paymentCaption(this, QStringLiteral("日期：")), 1, 2);
    fields->addWidget(m_date, 1, 3);
    auto *noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("备注："), this));
    noteRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addSpacing(208);
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    buttons->addSpacing(40);
    auto *grid = new QGridLayout(this);
    // The layout is already installed here, so reading its margins gives the style's default
    // bottom, which is kept while the other three are replaced.
    grid->setContentsMargins(3, 0, 3, grid->contentsMargins().bottom());
    grid->addWidget(m_title, 0, 0);
    grid->addLayout(fields, 1, 0);
    grid->addLayout(noteRow, 2, 0);
    grid->addWidget(m_note, 3, 0);
    grid->addLayout(buttons, 4, 0);

    connect(m_btnSave, &Button::clicked, this, &AddPaymentDlg::doSavePayment);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
}

// Any value but 0 means editing. Edit mode leaves the fields to setPayment; add mode empties the
// text fields, so calling it after setPayment would wipe what was filled in. The date is not
// touched.
void AddPaymentDlg::setMode(int mode)
{
    m_editMode = mode != 0;
    if (m_editMode) {
        m_title->setTitle(QStringLiteral("修改付款"));
        return;
    }
    m_factory->clear();
    m_bank->clear();
    m_money->clear();
    m_note->clear();
    m_title->setTitle(QStringLiteral("添加付款"));
}

QDateTime AddPaymentDlg::readPayTime(const QString &text)
{
    // Text with a blank between day and time matches this pattern; text with a T fails here and is
    // read as ISO. If neither fits, the result is invalid and the caller has to test it.
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    return time;
}

void AddPaymentDlg::setPayment(const QVariantMap &payment)
{
    // The whole map is kept, not just the keys shown on the form, because an edit must send back
    // the id that came with it.
    m_payment = payment;
    m_bank->setText(payment.value(QStringLiteral("bank_name")).toString());
    m_factory->setText(payment.value(QStringLiteral("factory_name")).toString());
    m_money->setText(payment.value(QStringLiteral("money")).toString());
    // a payment added since the last load carries the ISO time this dialog sent
    const QDateTime time = readPayTime(payment.value(QStringLiteral("pay_time")).toString());
    // An unreadable time leaves the date field as it was.
    if (time.isValid())
        m_date->setDateTime(time);
    m_note->setPlainText(payment.value(QStringLiteral("note")).toString());
}

// Overwrites only its own keys and leaves the rest of the map alone. doEdit depends on this to
// keep the id, and doSavePayment clears the map first to be rid of it.
void AddPaymentDlg::fillRecord(QVariantMap *record) const
{
    const Fendal::VSetting settings;
    const QString factory = settings.value(QStringLiteral("factory_name")).toString();
    record->insert(QStringLiteral("cid"), settings.value(QStringLiteral("id")).toString());
    // The comparison is exact although the completer ignores case: with "Abc" in the settings, a
    // typed "abc" gives "0".
    record->insert(QStringLiteral("is_factory"), factory == m_factory->text() ? QStringLiteral("1") : QStringLiteral("0"));
    record->insert(QStringLiteral("factory_name"), m_factory->text());
    record->insert(QStringLiteral("bank_name"), m_bank->text());
    // the amount as read, never the text typed beside it ("1,200元")
    record->insert(QStringLiteral("money"), Money::shortText(Money::units(m_money->text().trimmed())));
    // status and is_read go back to "0" at every save, edits included.
    record->insert(QStringLiteral("status"), QStringLiteral("0"));
    record->insert(QStringLiteral("note"), m_note->toPlainText());
    record->insert(QStringLiteral("is_read"), QStringLiteral("0"));
    // Written with a T between day and time, which is why readPayTime has a second format.
    record->insert(QStringLiteral("pay_time"), m_date->dateTime().toString(Qt::ISODate));
    record->insert(QStringLiteral("customer_name"), settings.value(QStringLiteral("nickname")).toString());
}

bool AddPaymentDlg::hasAmount() const
{
    // Both tests are needed: "0" may well parse, yet is no payment. The warning is shown here, so
    // the caller only has to return.
    qint64 cents = 0;
    if (Money::parse(m_money->text().trimmed(), &cents) && cents > 0)
        return true;
    paymentWarn(QStringLiteral("请输入正确的金额！"));
    return false;
}

void AddPaymentDlg::doSavePayment()
{
    // Checked ahead of the branch so that it covers both modes; doEdit makes no check of its own.
    if (!hasAmount())
        return;
    if (m_editMode) {
        doEdit();
        return;
    }
    // From here on every path must reach endWith, or the button's guard would stay taken.
    if (!SendGuard::begin(m_btnSave))
        return;
    // After an earlier save m_payment still holds that payment's id, which must not travel with a
    // new one.
    m_payment.clear();
    fillRecord(&m_payment);
    // The handler gets this copy, so it reports what was sent even if setPayment replaces
    // m_payment before the answer arrives.
    const QVariantMap record = m_payment;
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(record, ok));
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(QStringLiteral("&cmd=save_payment"), body);
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, record](QNetworkReply *ended) { saveDone(ended, record); });
    // Called with a null reply too, when no request was started and saveDone will not run.
    SendGuard::endWith(m_btnSave, reply);
}

void AddPaymentDlg::saveDone(QNetworkReply *reply, QVariantMap record)
{
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    // The answer is the new id as plain text: "17" is accepted, while "", "0", "-1" or an error
    // message is refused.
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok || id <= 0) {
        paymentWarn(QStringLiteral("保存出错:"));
        return;
    }
    // The record gets its id before it is stored and emitted, so a slot can pass it to setPayment
    // for a later edit, and payment() already agrees with it.
    record.insert(QStringLiteral("id"), text.trimmed());
    m_payment = record;
    emit sAddok(record);
    close();
}

void AddPaymentDlg::doEdit()
{
    if (!SendGuard::begin(m_btnSave))
        return;
    // Not cleared first, unlike in doSavePayment: the id from setPayment has to stay in the map.
    fillRecord(&m_payment);
    const QVariantMap record = m_payment;
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(record, ok));
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(QStringLiteral("&cmd=edit_payment"), body);
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, record](QNetworkReply *ended) { doEditDone(ended, record); });
    SendGuard::endWith(m_btnSave, reply);
}

void AddPaymentDlg::doEditDone(QNetworkReply *reply, QVariantMap record)
{
    const QString text = QString::fromUtf8(reply->readAll());
    // The match is exact and untrimmed, so "yes" with a line break counts as a failure. The
    // server's text is shown behind the warning.
    if (text != QLatin1String("yes")) {
        paymentWarn(QStringLiteral("出错:") + text);
        return;
    }
    emit sEditOk(record);
    close();
}
