#include "localordertableviewitemoperationwidget.h"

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
    connect(m_button, &QPushButton::pressed, this, &LocalOrderTableViewItemOperationWidget::OnOrderBtnPressed);
}

void LocalOrderTableViewItemOperationWidget::OnOrderBtnPressed()
{
    emit OrderPressed(m_row, m_column);
}
