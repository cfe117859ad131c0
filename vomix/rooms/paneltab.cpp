/*
 * Gives a tab button its active or plain look, image and text colour together, then updates it.
 */
#include "paneltab.h"

#include "button.h"

#include <QPixmap>

void PanelTab::mark(Button *button, bool active)
{
    if (active)
        button->setImage(QStringLiteral(":images/button_enter.png"));
    else
        button->setImage(QPixmap());
    button->setTextColor(active ? QStringLiteral("black") : QStringLiteral("white"));
    button->update();
}
