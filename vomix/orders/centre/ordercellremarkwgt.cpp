/*
 * Gives an order line a multi-line remark editor and sends its whole plain text, with the stored
 * row and column, whenever it changes.
 */
#include "ordercellremarkwgt.h"

#include <QTextEdit>
#include <QVBoxLayout>

OrderCellRemarkWgt::OrderCellRemarkWgt(QWidget *parent)
    : QWidget(parent)
{
    m_style = QStringLiteral("QTextEdit{font-family: \"微软雅黑\"; font-size: 11pt; color: rgb(56, 56, 56);"
                             " border: 1px solid rgb(222, 222, 222); padding: 10px;}");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    m_remark = new QTextEdit(this);
    m_remark->setObjectName(QStringLiteral("remarkEdit"));
    // Formatted text pasted in loses its formatting, so what is seen matches the plain text
    // reported.
    m_remark->setAcceptRichText(false);
    m_remark->setStyleSheet(m_style);
    layout->addWidget(m_remark);
    connect(m_remark, &QTextEdit::textChanged, this, &OrderCellRemarkWgt::onTextChanged);
}

void OrderCellRemarkWgt::setRowColumn(int row, int column)
{
    m_row = row;
    m_column = column;
}

void OrderCellRemarkWgt::setPlaceholderText(QString placeHolderText)
{
    m_remark->setPlaceholderText(placeHolderText);
}

// Setting the text fires textChanged too, so filling the cell emits remarkChanged; call
// setRowColumn first or it carries -1, -1.
void OrderCellRemarkWgt::setText(QString text)
{
    m_remark->setPlainText(text);
}

void OrderCellRemarkWgt::onTextChanged()
{
    emit remarkChanged(m_row, m_column, m_remark->toPlainText());
}
