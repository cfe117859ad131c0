#ifndef QUPFILE_H
#define QUPFILE_H

#include "tarkel_global.h"

#include <QByteArray>
#include <QIODevice>

class QFile;
class TestQUpFile;

namespace Tarkel {

// The body of a form upload: head bytes, the file as it is on disk and tail
// bytes, read front to back as one stream without loading the file.
class TARKEL_EXPORT QUpFile : public QIODevice
{
    Q_OBJECT

public:
    QUpFile(const QString &path, const QByteArray &head, const QByteArray &tail, QObject *parent = nullptr);

    // Opens the file, then the stream; false (and closed) when the file
    // cannot be read.
    bool openFile();

    qint64 size() const override;
    // The network layer rewinds the body to send it again (a redirect, a
    // connection that closed before the answer).
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    qint64 sizefull() const { return size(); }
    // Where the tail begins.
    qint64 sizepart() const;

    QFile *m_file;
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_delivered = 0;

    friend class ::TestQUpFile;
};

} // namespace Tarkel

#endif // QUPFILE_H
