/*
 * Builds the strip and its parts as children of the given screen and returns plain pointers to
 * them, which Qt's parent ownership makes invalid once the screen is deleted.
 */
#include "factoryscreenhead.h"

#include "backonescape.h"
#include "button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QWidget>

FactoryScreenHead makeFactoryScreenHead(QWidget *parent, const QString &caption)
{
    FactoryScreenHead head;
    head.strip = new QWidget(parent);
    head.strip->setObjectName(QStringLiteral("titleWidget"));
    head.strip->setFixedHeight(42);
    // The selector names the strip, so the picture is not applied to the button and caption inside
    // it.
    head.strip->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    head.row = new QHBoxLayout(head.strip);
    head.row->setContentsMargins(0, 0, 0, 0);
    head.back = new Button(head.strip);
    head.back->setObjectName(QStringLiteral("btnBack"));
    head.back->setFixedSize(40, 40);
    head.back->setImages(QStringLiteral(":/images/retreat_exit.png"), QStringLiteral(":/images/retreat_enter.png"),
                         QStringLiteral(":/images/retreat_press.png"));
    head.row->addWidget(head.back);
    head.caption = new QLabel(caption, head.strip);
    head.caption->setObjectName(QStringLiteral("label"));
    head.caption->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    head.row->addWidget(head.caption);
    // Escape in the screen presses its back button, whatever the screen
    // connected to it
    QPointer<Button> back = head.back;
    // The callback holds a guarded pointer because it may run after the button is gone. A button
    // that is disabled or hidden within its window ignores Escape.
    BackOnEscape::install(parent, [back] {
        if (back && back->isVisibleTo(back->window()) && back->isEnabled())
            emit back->clicked();
    });
    return head;
}
