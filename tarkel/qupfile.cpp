/*
 * Streams a head, a file and a tail as one read-only device, so a large file need not be held in
 * memory. openFile() comes first, since reading and seeking fail while the file is closed.
 * m_delivered is the position in the joined stream; readData() picks the section from it, and
 * seek() moves it together with the file's own position.
 */
#include "qupfile.h"

#include <QFile>

#include <cstring>

namespace Tarkel {

QUpFile::QUpFile(const QString &path, const QByteArray &head, const QByteArray &tail, QObject *parent)
    : QIODevice(parent)
    , m_file(new QFile(path, this))
    , m_head(head)
    , m_tail(tail)
{
}

bool QUpFile::openFile()
{
    if (!m_file->open(QIODevice::ReadOnly))
        return false;
    return open(QIODevice::ReadOnly);
}

qint64 QUpFile::size() const
{
    return m_head.size() + m_file->size() + m_tail.size();
}

qint64 QUpFile::sizepart() const
{
    return m_head.size() + m_file->size();
}

bool QUpFile::seek(qint64 pos)
{
    if (!m_file->isOpen() || pos < 0 || pos > size() || !QIODevice::seek(pos))
        return false;
    m_delivered = pos;
    // The file's position is the stream's less the head, kept within the file: with a 10-byte head
    // and a 100-byte file, 50 gives 40, 5 gives 0 and 115 gives 100.
    return m_file->seek(qBound(qint64(0), pos - m_head.size(), m_file->size()));
}

qint64 QUpFile::readData(char *data, qint64 maxSize)
{
    if (!m_file->isOpen())
        return -1;
    qint64 wanted = maxSize;
    qint64 written = 0;
    const qint64 headSize = m_head.size();
    const qint64 part = sizepart();
    const qint64 full = sizefull();

    if (m_delivered < headSize && wanted > 0) {
        const qint64 n = qMin(wanted, headSize - m_delivered);
        std::memcpy(data + written, m_head.constData() + m_delivered, size_t(n));
        written += n;
        m_delivered += n;
        wanted -= n;
    }
    // One call may cross from head to file to tail, so each section tests m_delivered again after
    // the one before.
    if (wanted > 0 && m_delivered >= headSize && m_delivered < part) {
        const qint64 n = m_file->read(data + written, qMin(wanted, part - m_delivered));
        if (n > 0) {
            written += n;
            m_delivered += n;
            wanted -= n;
        }
    }
    if (m_delivered >= part && m_delivered < full && wanted > 0) {
        const qint64 offset = m_delivered - part;
        const qint64 n = qMin(wanted, qint64(m_tail.size()) - offset);
        std::memcpy(data + written, m_tail.constData() + offset, size_t(n));
        written += n;
        m_delivered += n;
    }
    return written;
}

qint64 QUpFile::writeData(const char *, qint64)
{
    return -1;
}

} // namespace Tarkel
