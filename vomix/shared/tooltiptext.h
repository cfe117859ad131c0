#ifndef TOOLTIPTEXT_H
#define TOOLTIPTEXT_H

#include <QString>

// A tooltip (QToolTip, an item view's Qt::ToolTipRole, a graphics item's tip)
// reads its text as rich text as soon as Qt::mightBeRichText says it looks
// like markup: a note "<b>急</b>" would show bold, tags gone. Text from data
// goes through here so that its tooltip shows it as typed. No widgets, so
// that the models below the widgets reach it too.
class ToolTipText
{
public:
    // The tooltip text showing `text` as it is: unchanged where Qt reads it
    // as plain text anyway, else escaped with its spaces and line breaks kept.
    static QString of(const QString &text);
    // `text` as a piece of a rich tooltip of the program's own, shown as it is.
    static QString inHtml(const QString &text);
};

#endif // TOOLTIPTEXT_H
