#ifndef RANDOMBYTES_H
#define RANDOMBYTES_H

#include <QByteArray>
#include <QRandomGenerator>

namespace VomixTest {

// Bytes no compression or text handling leaves alone, so a transfer that
// comes back equal moved every byte.
inline QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

} // namespace VomixTest

#endif // RANDOMBYTES_H
