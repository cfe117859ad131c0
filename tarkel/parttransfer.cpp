#include "parttransfer.h"

#include "httpfile.h"
#include "setting.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace Tarkel {

PartTransfer::PartTransfer(QNetworkReply *reply, const QString &partPath, qint64 position, int id)
    : QObject(reply)
    , m_reply(reply)
    , m_part(partPath)
    , m_asked(position)
    , m_position(position)
    , m_breakPointKey(HttpFile::breakPointKey(id))
    , m_validatorKey(validatorKey(id))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &PartTransfer::readHead);
    connect(reply, &QNetworkReply::readyRead, this, &PartTransfer::take);
    // a transfer nobody waits for any more still ends its file
    connect(reply, &QNetworkReply::finished, this, &PartTransfer::close);
}

bool PartTransfer::open()
{
    return m_part.open(QIODevice::ReadWrite);
}

QString PartTransfer::validatorKey(int id)
{
    return HttpFile::breakPointKey(id) + QStringLiteral("_Validator");
}

void PartTransfer::parseContentRange(const QByteArray &header, qint64 *first, qint64 *last, qint64 *total)
{
    *first = -1;
    *last = -1;
    *total = -1;
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes "))
        return;
    const QByteArray spec = text.mid(6).trimmed();
    const int slash = spec.indexOf('/');
    if (slash < 0)
        return;
    bool ok = false;
    const qint64 size = spec.mid(slash + 1).trimmed().toLongLong(&ok);
    if (ok && size >= 0)
        *total = size;
    const QByteArray range = spec.left(slash).trimmed();
    const int dash = range.indexOf('-');
    if (range == "*" || dash <= 0)
        return;
    const qint64 from = range.left(dash).toLongLong(&ok);
    if (!ok || from < 0)
        return;
    const qint64 to = range.mid(dash + 1).trimmed().toLongLong(&ok);
    *first = from;
    if (ok && to >= from)
        *last = to;
}

void PartTransfer::readHead()
{
    if (m_outcome != Pending || !m_part.isOpen())
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;
    parseContentRange(m_reply->rawHeader("Content-Range"), &first, &last, &total);
    switch (status.toInt()) {
    case 200: {
        // the whole file again: what the part held is of no use
        m_position = 0;
        m_part.resize(0);
        keepValidator();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && m_reply->rawHeader("Content-Encoding").isEmpty())
            m_end = m_total = length.toLongLong();
        m_outcome = Writing;
        break;
    }
    case 206:
        // another range, or one that ends past the file it names
        if (first != m_asked || last < 0 || (total >= 0 && last >= total)) {
            startOver();
            return;
        }
        if (m_asked == 0) {
            keepValidator();
        } else {
            // If-Range ignored: bytes of another file must not go after ours
            const QString kept = Setting().value(m_validatorKey).toString();
            if (!kept.isEmpty() && replyValidator() != kept.toLatin1()) {
                startOver();
                return;
            }
        }
        m_end = last + 1;
        m_total = total;
        m_outcome = Writing;
        break;
    case 416:
        // a break point at the full size: the last byte came, the rename
        // after it did not
        if (total >= 0 && total == m_asked && m_part.size() == m_asked) {
            m_outcome = Whole;
            return;
        }
        startOver();
        return;
    default:
        m_outcome = Refused;
        return;
    }
    m_part.seek(m_position);
}

void PartTransfer::startOver()
{
    m_outcome = Restart;
    m_position = 0;
    m_part.resize(0);
    Setting setting;
    setting.setValue(m_breakPointKey, 0);
    setting.remove(m_validatorKey);
    // its bytes are of no use; stopped after this signal, not inside it
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

QByteArray PartTransfer::replyValidator() const
{
    // a weak tag may not be used in If-Range
    QByteArray validator = m_reply->rawHeader("ETag").trimmed();
    if (validator.isEmpty() || validator.startsWith("W/"))
        validator = m_reply->rawHeader("Last-Modified").trimmed();
    return validator;
}

void PartTransfer::keepValidator()
{
    const QByteArray validator = replyValidator();
    Setting setting;
    if (validator.isEmpty())
        setting.remove(m_validatorKey);
    else
        setting.setValue(m_validatorKey, QString::fromLatin1(validator));
}

void PartTransfer::take()
{
    if (m_outcome == Pending)
        readHead();
    if (m_outcome != Writing || !m_part.isOpen())
        return;
    bool wrote = false;
    while (m_reply->bytesAvailable() > 0) {
        // nothing past the end the answer named: such a part is no file
        if (m_end >= 0 && m_position >= m_end) {
            m_overrun = true;
            m_reply->readAll();
            break;
        }
        const qint64 room = m_end >= 0 ? qMin<qint64>(65536, m_end - m_position) : 65536;
        const QByteArray block = m_reply->read(room);
        if (block.isEmpty() || m_part.write(block) != block.size())
            break;
        m_position += block.size();
        m_taken += block.size();
        wrote = true;
    }
    if (wrote) {
        m_part.flush();
        Setting().setValue(m_breakPointKey, m_position);
    }
}

void PartTransfer::close()
{
    if (!m_part.isOpen())
        return;
    take();
    // what lies past the last byte taken belongs to no download
    if (m_outcome == Writing)
        m_part.resize(m_position);
    m_part.close();
}

bool PartTransfer::isWhole() const
{
    if (m_outcome != Writing || m_overrun)
        return false;
    if (m_end >= 0 && m_position != m_end)
        return false;
    return m_total < 0 || m_position == m_total;
}

bool PartTransfer::isShort() const
{
    return m_outcome == Writing && !m_overrun && m_end >= 0 && m_position == m_end && m_total > m_end;
}

} // namespace Tarkel
