/*
 * Writes the hint into the document when focus leaves an empty edit and removes it when focus
 * returns, so toPlainText() yields the hint while it shows.
 */
#include "textedit.h"

TextEdit::TextEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

void TextEdit::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
}

void TextEdit::focusInEvent(QFocusEvent *event)
{
    // A null m_placeholder, its state until setPlaceholderText() is called, switches the hint off.
    if (!m_placeholder.isNull()) {
        const QString text = toPlainText();
        if (text.isEmpty() || text == m_placeholder)
            clear();
    }
    QTextEdit::focusInEvent(event);
}

void TextEdit::focusOutEvent(QFocusEvent *event)
{
    if (!m_placeholder.isNull() && toPlainText().isEmpty())
        setHtml(QStringLiteral("<font color=\"#808080\" size=\"20\">%1</font>").arg(m_placeholder));
    QTextEdit::focusOutEvent(event);
}
