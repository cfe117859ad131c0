/*
 * Couples a line edit to a separate pop-up list of customers. The list is requested on
 * construction, and the first reply also wires typing to the popup's filter, Enter to
 * confirmCompleter and a pick to fillInfo, which passes it on as signals. Opening the popup moves
 * the keyboard focus into it, so the key and focus handlers here have to work along with it.
 */
#include "customersearchbox.h"

#include "customerpopupview.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QNetworkReply>

CustomerSearchBox::CustomerSearchBox(QWidget *parent)
    : QLineEdit(parent)
    , m_popup(new CustomerPopupView)
{
    m_popup->hide();
    loadCustomers();
    connect(this, &CustomerSearchBox::clicked, this, &CustomerSearchBox::showCompleter);
    connect(this, &QLineEdit::textEdited, this, &CustomerSearchBox::showCompleter);
}

CustomerSearchBox::~CustomerSearchBox()
{
    // The popup was created without a parent, so Qt's object tree does not delete it.
    delete m_popup;
}

void CustomerSearchBox::loadCustomers()
{
    const QString command = Fendal::VCommand(QStringLiteral("load_customer_quick"))
                                .add(QStringLiteral("cid"), Fendal::VSetting().text(QStringLiteral("id")));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getData(command);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &CustomerSearchBox::loadCustomersDone);
}

void CustomerSearchBox::loadCustomersDone(QNetworkReply *reply)
{
    m_popup->setCustomers(QString::fromUtf8(reply->readAll()));
    // loadCustomers can be called again; connecting a second time would run each slot twice per
    // signal.
    if (m_connected)
        return;
    m_connected = true;
    connect(m_popup, &CustomerPopupView::selected, this, &CustomerSearchBox::fillInfo);
    connect(this, &QLineEdit::textEdited, m_popup, &CustomerPopupView::filter);
    connect(this, &QLineEdit::returnPressed, this, &CustomerSearchBox::confirmCompleter);
}

QString CustomerSearchBox::currentTelephone() const
{
    return m_popup->currentText(2).trimmed();
}

QString CustomerSearchBox::currentAddress() const
{
    return m_popup->currentText(3).trimmed();
}

QString CustomerSearchBox::currentQq() const
{
    return m_popup->currentText(4).trimmed();
}

QString CustomerSearchBox::currentWeixin() const
{
    return m_popup->currentText(5).trimmed();
}

QString CustomerSearchBox::idForName(const QString &name) const
{
    return m_popup->idForName(name);
}

void CustomerSearchBox::showCompleter()
{
    // The popup is a window of its own, so it needs the field's lower left corner in screen
    // coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    if (window())
        window()->activateWindow();
    m_popup->setFocus(Qt::OtherFocusReason);
}

void CustomerSearchBox::confirmCompleter()
{
    if (m_popup->isHidden()) {
        showCompleter();
        return;
    }
    m_popup->hide();
}

void CustomerSearchBox::fillInfo(const QString &id, const QString &name, const QString &qq)
{
    setText(name);
    emit sSelected(id, name);
    emit sSelectedCategory(qq);
}

void CustomerSearchBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        showCompleter();
        // The press that opens the list is also handed to it, so no arrow key is lost on opening.
        QApplication::sendEvent(m_popup, event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CustomerSearchBox::mousePressEvent(QMouseEvent *event)
{
    if (!m_popupOpen) {
        showCompleter();
        m_popupOpen = true;
    } else {
        if (m_popup->isVisible())
            m_popup->hide();
        m_popupOpen = false;
    }
    QLineEdit::mousePressEvent(event);
}

void CustomerSearchBox::focusOutEvent(QFocusEvent *event)
{
    // showCompleter itself takes the focus from this field; without the hasFocus test the popup
    // could close as it opens.
    if (m_popup->isVisible() && !m_popup->hasFocus())
        m_popup->hide();
    QLineEdit::focusOutEvent(event);
}
