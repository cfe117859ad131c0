#ifndef TARKEL_PARTTRANSFER_H
#define TARKEL_PARTTRANSFER_H

#include <QFile>
#include <QObject>
#include <QString>

class QNetworkReply;

namespace Tarkel {

// What one reply of a ranged download has to keep: the ".part" file, how
// far it got and what the server answered. It is the reply's child, so a
// transfer that runs on after its caller stopped waiting
// (HttpFile::suspendEventLoop) writes into state of its own, and goes with
// the reply.
//
// The head decides. 200: the whole file (the server ignored the range, or
// the validator sent in If-Range no longer matches), written from byte 0.
// 206: taken only when Content-Range starts at the byte asked for, ends
// inside the file it names, and comes with the validator kept for the part
// (a server that ignores If-Range would join a changed file to the old
// bytes). 416 whose Content-Range names the size already held: the file is
// whole already. Another 206 or 416 means starting again from zero: the
// part and its break point are reset and the reply is stopped.
//
// A 206 that ends before the file does leaves a short part: isShort() after
// close(), and the caller resumes from position().
class PartTransfer : public QObject
{
    Q_OBJECT

public:
    enum Outcome {
        Pending, // no head yet
        Writing, // the body goes into the part
        Whole,   // 416: the part holds the whole file already
        Restart, // another range: start again from zero
        Refused  // any other answer
    };

    // `position`: the byte asked for, which the part holds up to.
    PartTransfer(QNetworkReply *reply, const QString &partPath, qint64 position, int id);

    // Opens the part; false when it does not open.
    bool open();

    Outcome outcome() const { return m_outcome; }
    qint64 position() const { return m_position; }
    // Body bytes of this reply written into the part.
    qint64 taken() const { return m_taken; }
    // After close(): the part holds the whole file, as far as the answer
    // tells its size.
    bool isWhole() const;
    // After close(): every byte of the range came, but the range ended
    // before the file does.
    bool isShort() const;

    // Where the validator of the file (its ETag or Last-Modified) is kept,
    // beside its break point.
    static QString validatorKey(int id);
    // "bytes 200-999/1000": 200, 999 and 1000; "bytes */1000": -1, -1 and
    // 1000. -1 for what it does not say.
    static void parseContentRange(const QByteArray &header, qint64 *first, qint64 *last, qint64 *total);

public slots:
    // Reads the head once, then writes what the reply has.
    void take();
    // Takes the rest, cuts off what lies past the last byte taken and
    // closes the part. Once only.
    void close();

private:
    void readHead();
    void startOver();
    void keepValidator();
    QByteArray replyValidator() const;

    QNetworkReply *m_reply;
    QFile m_part;
    qint64 m_asked;
    qint64 m_position;
    qint64 m_taken = 0;
    // where the answer says its bytes end (exclusive) and the file's size;
    // -1 where it does not say
    qint64 m_end = -1;
    qint64 m_total = -1;
    bool m_overrun = false;
    QString m_breakPointKey;
    QString m_validatorKey;
    Outcome m_outcome = Pending;
};

} // namespace Tarkel

#endif // TARKEL_PARTTRANSFER_H
