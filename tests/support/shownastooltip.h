#ifndef SHOWNASTOOLTIP_H
#define SHOWNASTOOLTIP_H

#include <QString>
#include <QTextDocument>

namespace VomixTest {

// The text a tooltip shows for `tip`, read the way QToolTip reads it: as
// rich text when Qt::mightBeRichText says it looks like markup, else as it is.
inline QString shownAsToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace VomixTest

#endif // SHOWNASTOOLTIP_H
