/*
 * Steers a separate list window from a line edit: typed text and the Up and Down keys go to the
 * list, and showCompleter() puts it under the box and gives it the focus. Filtering and Return
 * take effect only after connectPopupOnce() has run.
 */
#include "popupsearchbox.h"

#include "searchpopupview.h"

#include <QApplication>
#include <QKeyEvent>

PopupSearchBox::PopupSearchBox(SearchPopupView *popup, QWidget *parent)
    : QLineEdit(parent)
    , m_popup(popup)
{
    m_popup->hide();
    connect(this, &PopupSearchBox::clicked, this, &PopupSearchBox::showCompleter);
    connect(this, &QLineEdit::textEdited, this, &PopupSearchBox::showCompleter);
}

PopupSearchBox::~PopupSearchBox()
{
    delete m_popup;
}

bool PopupSearchBox::connectPopupOnce()
{
    // Rows may be loaded repeatedly; connecting again would filter twice per edit and confirm
    // twice per Return.
    if (m_connected)
        return false;
    m_connected = true;
    connect(this, &QLineEdit::textEdited, m_popup, &SearchPopupView::filter);
    connect(this, &QLineEdit::returnPressed, this, &PopupSearchBox::confirmCompleter);
    return true;
}

void PopupSearchBox::showCompleter()
{
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    if (window())
        window()->activateWindow();
    m_popup->setFocus(Qt::OtherFocusReason);
}

void PopupSearchBox::confirmCompleter()
{
    // Return on a hidden list only opens it, so nothing is taken from a list the user cannot see.
    if (m_popup->isHidden()) {
        showCompleter();
        return;
    }
    takeCurrent();
    m_popup->hide();
}

void PopupSearchBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        showCompleter();
        QApplication::sendEvent(m_popup, event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PopupSearchBox::mousePressEvent(QMouseEvent *event)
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

void PopupSearchBox::focusOutEvent(QFocusEvent *event)
{
    // The list stays open when the focus has moved into it, as showCompleter() arranges.
    if (m_popup->isVisible() && !m_popup->hasFocus())
        m_popup->hide();
    QLineEdit::focusOutEvent(event);
}
