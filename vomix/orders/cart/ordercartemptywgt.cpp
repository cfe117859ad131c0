/*
 * Builds the page shown for an empty cart: picture, two lines of text and a button, stacked in one
 * column. The stretches above and below the column share the spare height, so the group stays
 * centred at any size. The constructor makes everything once and nothing changes later. It
 * connects nothing to the button's click; whoever holds the page reaches the button through
 * button() and connects it there.
 */
#include "ordercartemptywgt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OrderCartEmptyWgt::OrderCartEmptyWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OrderCartEmptyWgt"));
    resize(650, 483);
    setStyleSheet(QStringLiteral("QWidget#OrderCartEmptyWgt{background-color: rgb(240, 240, 240);}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();

    auto *picture = new QLabel(this);
    // The style below selects by this name; change one without the other and the picture no longer
    // shows.
    picture->setObjectName(QStringLiteral("label"));
    picture->setMinimumSize(220, 220);
    picture->setStyleSheet(QStringLiteral(
            "QLabel#label{background-image: url(:/images/order_shopping_cart.png); background-position: center;"
            " background-repeat: no-repeat;}"));
    layout->addWidget(picture);

    auto *empty = new QLabel(tr("购物车空空如也"), this);
    empty->setObjectName(QStringLiteral("label_2"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("font-size: 24pt; color: rgb(58, 58, 58); padding-top: 30px;"));
    layout->addWidget(empty);

    auto *hint = new QLabel(tr("快去选购心仪的物品吧！"), this);
    hint->setObjectName(QStringLiteral("label_3"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(
            QStringLiteral("font-size: 23pt; color: rgb(153, 153, 153); padding-top: 15px; padding-bottom: 20px;"));
    layout->addWidget(hint);

    auto *buttonRow = new QWidget(this);
    buttonRow->setObjectName(QStringLiteral("buttonLayout"));
    auto *rowLayout = new QHBoxLayout(buttonRow);
    rowLayout->addStretch();
    m_button = new QPushButton(tr("去逛逛"), buttonRow);
    m_button->setObjectName(QStringLiteral("pushButton"));
    m_button->setFixedSize(220, 60);
    m_button->setStyleSheet(QStringLiteral(
            "font-size: 15pt; border: 1px solid rgb(58, 58, 58); border-radius: 5px;"));
    rowLayout->addWidget(m_button);
    rowLayout->addStretch();
    layout->addWidget(buttonRow);
    layout->addStretch();
}

// Kept in a QPointer, so it turns null when the window is destroyed; the page does not own it.
void OrderCartEmptyWgt::setMainWindow(QWidget *window)
{
    m_window = window;
}
