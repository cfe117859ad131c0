/*
 * Wraps a line edit so that typing is reported together with the cell's position and id. The owner
 * sets these beforehand; until then a change carries row -1, column -1 and id 0. They are plain
 * copies, so a cell that moves needs setRowColumn again.
 */
#include "ordercellitemwgt.h"

#include <QLineEdit>
#include <QVBoxLayout>

OrderCellItemWgt::OrderCellItemWgt(QWidget *parent)
    : QWidget(parent)
{
    m_styleSheet = QStringLiteral("font-family: \"%1\"; font-size: 11pt; border: 1px solid rgb(222, 222, 222);"
                                  " color: rgb(83, 83, 83); padding: 10px;")
                           .arg(tr("微软雅黑"));
    auto *layout = new QVBoxLayout(this);
    m_line = new QLineEdit(this);
    m_line->setStyleSheet(m_styleSheet);
    layout->addWidget(m_line);
    connect(m_line, &QLineEdit::textChanged, this, &OrderCellItemWgt::onTextChanged);
}

void OrderCellItemWgt::setRowColumn(int row, int column)
{
    m_row = row;
    m_column = column;
}

void OrderCellItemWgt::setId(int id)
{
    m_id = id;
}

void OrderCellItemWgt::setText(QString text)
{
    // Restoring the earlier state, not plain false, respects a block set by someone else.
    const bool blocked = m_line->blockSignals(true);
    m_line->setText(text);
    m_line->blockSignals(blocked);
}

QString OrderCellItemWgt::text()
{
    return m_line->text();
}

void OrderCellItemWgt::onTextChanged(QString text)
{
    emit textChanged(m_row, m_column, m_id, text);
}
