/*
 * Builds the title bar from a coloured strip, a caption and a close button and returns pointers to
 * all three. The panel owns the bar and the bar owns its children, so the caller deletes none of
 * them but has to put the bar into a layout and connect the close button.
 */
#include "orderplaceheader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

OrderPlaceHeader makeOrderPlaceHeader(QWidget *panel, const QString &title, const QString &font)
{
    OrderPlaceHeader header;
    header.bar = new QWidget(panel);
    header.bar->setAttribute(Qt::WA_StyledBackground);
    // The width equals the 365 pixels of the information dialog's panel; a change to one needs the
    // other changed as well.
    header.bar->setFixedSize(365, 45);
    header.bar->setStyleSheet(QStringLiteral(
            "background-color: rgb(255,68,0);border-top-left-radius: 3px;border-top-right-radius: 3px;"));
    auto *layout = new QHBoxLayout(header.bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header.caption = new QLabel(title, header.bar);
    header.caption->setStyleSheet(QStringLiteral("color: white;font-size: 15px; font-family: \"%1\";").arg(font));
    header.close = new QPushButton(header.bar);
    header.close->setStyleSheet(QStringLiteral("border: 0px;color: white;width: 18px;height: 18px;"
                                               "background-image: url(:/images/order_close_white.png)"));
    layout->addSpacing(10);
    layout->addWidget(header.caption, 0, Qt::AlignVCenter);
    // The stretch takes up the free width, which keeps the caption at the left edge and the button
    // at the right.
    layout->addStretch();
    layout->addWidget(header.close, 0, Qt::AlignVCenter);
    layout->addSpacing(10);
    return header;
}
