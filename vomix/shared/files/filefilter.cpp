/*
 * Trims the patterns, drops blank ones and joins the rest with spaces; with none left, the
 * parentheses stay but are empty.
 */
#include "filefilter.h"

QString FileFilter::of(const QString &label, const QStringList &patterns)
{
    QStringList kept;
    for (const QString &pattern : patterns) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    const QString list = QLatin1Char('(') + kept.join(QLatin1Char(' ')) + QLatin1Char(')');
    return label.isEmpty() ? list : label + QLatin1Char(' ') + list;
}
