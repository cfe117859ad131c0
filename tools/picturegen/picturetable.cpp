/*
 * Turns the text of a picture table into checked rows that are looked up by name. load() hands the
 * file's bytes to parse(), which drops the earlier rows and error, then appends a row only after
 * its checks have passed. The first bad line ends the parse with no rows kept, so a failed parse
 * never leaves half a table.
 */
#include "picturetable.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// A file name, or a folder and a file name; never a way out of images/.
bool goodName(const QString &name)
{
    // The split keeps empty parts, so an empty name, "/a.png" and "icons/" are refused below,
    // while "a/b/c.png" gives three parts and fails at once.
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() > 2)
        return false;
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

} // namespace

bool PictureTable::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return parse(file.readAll());
}

bool PictureTable::parse(const QByteArray &content)
{
    static const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    static const QStringList kinds = {QStringLiteral("icon"), QStringLiteral("button"),
                                      QStringLiteral("background"), QStringLiteral("drawn"),
                                      QStringLiteral("panes")};
    m_rows.clear();
    m_error.clear();
    QSet<QString> names;
    const QList<QByteArray> lines = content.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Dropping the carriage return lets tables with CRLF endings parse alike. Only the blank
        // test trims the line: a trailing tab must still count as an empty sixth cell.
        const QString line = QString::fromUtf8(lines.at(i)).remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        const auto fail = [&](const QString &why) {
            m_error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            m_rows.clear();
            return false;
        };
        if (cells.size() < 5 || cells.size() > 6)
            return fail(QStringLiteral("needs 5 or 6 tab-separated cells, has %1").arg(cells.size()));
        PictureRow row;
        row.line = i + 1;
        row.name = cells.at(0).trimmed();
        const QRegularExpressionMatch size = sizePattern.match(cells.at(1).trimmed());
        // toInt() gives 0 for a number too large for int, so this refuses such sizes as well as
        // "0x16".
        if (!size.hasMatch() || size.captured(1).toInt() <= 0 || size.captured(2).toInt() <= 0)
            return fail(QStringLiteral("size \"%1\" is not WxH").arg(cells.at(1)));
        row.size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
        row.kind = cells.at(2).trimmed();
        if (!kinds.contains(row.kind))
            return fail(QStringLiteral("unknown kind \"%1\"").arg(row.kind));
        row.source = cells.at(3).trimmed();
        row.colours = cells.at(4).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cells.size() == 6)
            row.text = cells.at(5).trimmed();
        if (!goodName(row.name))
            return fail(QStringLiteral("bad picture name \"%1\"").arg(row.name));
        if (names.contains(row.name))
            return fail(QStringLiteral("%1 has two rows").arg(row.name));
        names.insert(row.name);
        m_rows.append(row);
    }
    return true;
}

// The result points into m_rows and is good only until the next load() or parse().
const PictureRow *PictureTable::find(const QString &name) const
{
    for (const PictureRow &row : m_rows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}
