/*
 * Switches labels to plain text and leaves tooltip text to ToolTipText.
 */
#include "plaintext.h"

#include "tooltiptext.h"

#include <QLabel>

QLabel *PlainText::keep(QLabel *label)
{
    if (label)
        label->setTextFormat(Qt::PlainText);
    return label;
}

void PlainText::show(QLabel *label, const QString &text)
{
    if (!label)
        return;
    // Set before the text, so that it is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString PlainText::toolTip(const QString &text)
{
    return ToolTipText::of(text);
}
