#include "tooltiptext.h"

#include <QTextDocument>

namespace {

// Whether HTML would fold some of the text's white space: a line break, a
// tab, a run of spaces, a space at either end.
bool foldsWhiteSpace(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSpace())
            continue;
        if (c != QLatin1Char(' ') || i == 0 || i == text.size() - 1 || text.at(i + 1).isSpace())
            return true;
    }
    return false;
}

// An inline span rather than a paragraph: a block drops a line break at
// its start and end.
QString keepingWhiteSpace(const QString &escaped)
{
    return QStringLiteral("<span style='white-space:pre-wrap'>") + escaped + QStringLiteral("</span>");
}

} // namespace

QString ToolTipText::of(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return keepingWhiteSpace(text.toHtmlEscaped());
}

QString ToolTipText::inHtml(const QString &text)
{
    const QString escaped = text.toHtmlEscaped();
    return foldsWhiteSpace(text) ? keepingWhiteSpace(escaped) : escaped;
}
