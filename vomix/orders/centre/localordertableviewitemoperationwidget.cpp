/*
 * Holds the order button and the placed label in one cell and shows one of them at a time. A press
 * is passed on with the row and column given at construction, so the owner must build a new widget
 * when rows change places.
 */
#include "localordertableviewitemoperationwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LocalOrderTableViewItemOperationWidget::LocalOrderTableViewItemOperationWidget(int row, int column, QWidget *parent)
    : QWidget(parent)
    , m_row(row)
    , m_column(column)
{
    auto *layout = new QVBoxLayout(this);
    m_button = new QPushButton(tr("[ 下单 ]"), this);
    m_button->setStyleSheet(QStringLiteral("color: rgb(51, 153, 254);border: none;background-color: transparent"));
    layout->addWidget(m_button);
    m_placed = new QLabel(tr("已下单"), this);
    m_placed->setObjectName(QStringLiteral("labelPlaced"));
    m_placed->setAlignment(Qt::AlignCenter);
    // the page's sheet paints every widget white: the row's own colour shows through
    m_placed->setStyleSheet(QStringLiteral("color: rgb(83, 83, 83); background-color: transparent;"));
    // Starts as not placed; setPlaced() swaps the two.
    m_placed->hide();
    layout->addWidget(m_placed);
    connect(m_button, &QPushButton::pressed, this, &LocalOrderTableViewItemOperationWidget::OnOrderBtnPressed);
}

void LocalOrderTableViewItemOperationWidget::OnOrderBtnPressed()
{
    emit OrderPressed(m_row, m_column);
}

void LocalOrderTableViewItemOperationWidget::setPlaced(bool placed)
{
    // Both are set on each call, so the cell can be switched in either direction.
    m_button->setVisible(!placed);
    m_placed->setVisible(placed);
}
