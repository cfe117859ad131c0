/*
 * Joins a line edit to a ClientPopupView that hangs below it. The constructor asks the server for
 * the recent clients, and the first reply fills the list and connects filtering and picking. After
 * that, typed text narrows the list, and a pick comes back through fillInfo as the box's text and
 * the sSelected signal.
 */
#include "clientsearchbox.h"

#include "clientpopupview.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QNetworkReply>

ClientSearchBox::ClientSearchBox(QWidget *parent)
    : QLineEdit(parent)
    , m_popup(new ClientPopupView)
{
    m_popup->hide();
    const QString command = Fendal::VCommand(QStringLiteral("load_all_recent_clients"))
                                .add(QStringLiteral("fid"), Fendal::VSetting().text(QStringLiteral("id")));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))->getData(command);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &ClientSearchBox::loadCustomersDone);
    connect(this, &ClientSearchBox::clicked, this, &ClientSearchBox::showCompleter);
    // textEdited comes from the user's typing and not from setText, so filling in a picked name
    // does not open the list again.
    connect(this, &QLineEdit::textEdited, this, &ClientSearchBox::showCompleter);
}

ClientSearchBox::~ClientSearchBox()
{
    // The popup is made without a parent, so no Qt parent deletes it.
    delete m_popup;
}

void ClientSearchBox::loadCustomersDone(QNetworkReply *reply)
{
    m_popup->setClients(QString::fromUtf8(reply->readAll()));
    // The connections are made once; a second set would run each slot twice per signal.
    if (m_connected)
        return;
    m_connected = true;
    connect(m_popup, &ClientPopupView::selected, this, &ClientSearchBox::fillInfo);
    connect(this, &QLineEdit::textEdited, m_popup, &ClientPopupView::filter);
    connect(this, &QLineEdit::returnPressed, this, &ClientSearchBox::confirmCompleter);
}

QString ClientSearchBox::currentColumn1Text() const
{
    return m_popup->currentText(1);
}

QString ClientSearchBox::currentColumn2Text() const
{
    return m_popup->currentText(2).trimmed();
}

void ClientSearchBox::showCompleter()
{
    // The list's top left corner goes to the box's bottom left: a box 30 high at (100, 200) on the
    // screen puts it at (100, 230).
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    if (window())
        window()->activateWindow();
    m_popup->setFocus(Qt::OtherFocusReason);
}

void ClientSearchBox::confirmCompleter()
{
    // With the list hidden, Return just opens it; with the list showing, it takes the current
    // row's name.
    if (m_popup->isHidden()) {
        showCompleter();
        return;
    }
    setText(m_popup->currentText(2).trimmed());
    m_popup->hide();
}

void ClientSearchBox::fillInfo(const QString &uid, const QString &, const QString &username)
{
    setText(username);
    emit sSelected(uid, username);
}

void ClientSearchBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        showCompleter();
        // The same key press goes on to the list, which moves its current row; the line edit does
        // not get it.
        QApplication::sendEvent(m_popup, event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ClientSearchBox::mousePressEvent(QMouseEvent *event)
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

void ClientSearchBox::focusOutEvent(QFocusEvent *event)
{
    // The list stays when it is the one that took the focus.
    if (m_popup->isVisible() && !m_popup->hasFocus())
        m_popup->hide();
    QLineEdit::focusOutEvent(event);
}
