/*
 * Covers its parent and turns a mouse press or Escape into dismissed(); it does not hide itself,
 * so whoever listens has to do that.
 */
#include "dismissveil.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

DismissVeil::DismissVeil(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dismissVeil"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(parent->rect());
    // The parent is used unchecked here and must not be null. Its resizes reach the veil only
    // through this filter.
    parent->installEventFilter(this);
}

bool DismissVeil::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DismissVeil::mousePressEvent(QMouseEvent *event)
{
    // a press on the panel itself never reaches here
    event->accept();
    emit dismissed();
}

void DismissVeil::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DismissVeil::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Puts the veil above siblings created or raised since.
    raise();
    setFocus(Qt::PopupFocusReason);
}
