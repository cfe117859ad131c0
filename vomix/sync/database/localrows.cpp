/*
 * Gives back single values from the packed rows: m_rowStart tells where a row begins, field()
 * walks over the columns before the wanted one, and value() reads the tag there and builds the
 * QVariant. Row and column must be ones that were kept.
 */
#include "localrows.h"

#include <QString>

#include <cstring>

namespace {

template <typename T>
T readAt(const char *at)
{
    T value;
    // One-byte tags leave the numbers unaligned, so they are copied out rather than read through a
    // cast pointer.
    std::memcpy(&value, at, sizeof(T));
    return value;
}

} // namespace

const char *LocalRows::field(int row, int column) const
{
    const char *at = m_data.constData() + m_rowStart.at(row);
    for (int i = 0; i < column; ++i) {
        switch (*at++) {
        case Integer:
        case Real:
            at += 8;
            break;
        case Latin1Text:
        case Utf16Text:
        case Blob:
            // Size and bytes are skipped together: for "ab", 4 + 2 = 6 bytes.
            at += 4 + readAt<qint32>(at);
            break;
        default:
            break;
        }
    }
    return at;
}

QVariant LocalRows::value(int row, int column) const
{
    const char *at = field(row, column);
    const char tag = *at++;
    switch (tag) {
    case Integer:
        return qlonglong(readAt<qint64>(at));
    case Real:
        return readAt<double>(at);
    case Latin1Text:
        return QString::fromLatin1(at + 4, readAt<qint32>(at));
    case Utf16Text: {
        QString text(readAt<qint32>(at) / int(sizeof(QChar)), Qt::Uninitialized);
        std::memcpy(text.data(), at + 4, size_t(readAt<qint32>(at)));
        return text;
    }
    case Blob:
        // the driver's empty blob is a null array, as SQLite gives no bytes
        return readAt<qint32>(at) > 0 ? QByteArray(at + 4, readAt<qint32>(at)) : QByteArray();
    default:
        return QVariant(QVariant::String);
    }
}
