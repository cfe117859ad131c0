/*
 * Checks record ids and prepares a picture for upload. queue derives the address first, because
 * the notify command, the cache file name and the upload task all depend on it.
 */
#include "quotationphotoupload.h"

#include "photomanager.h"
#include "publicfunc.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vnetwork.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

bool QuotationPhotoUpload::isRecordId(const QString &reply)
{
    bool ok = false;
    const qlonglong id = reply.trimmed().toLongLong(&ok);
    // Comparing with the number written back rejects other spellings: "007" parses as 7 but is not
    // "7".
    return ok && id >= 1 && reply.trimmed() == QString::number(id);
}

QString QuotationPhotoUpload::queue(const QString &recordId, const QString &picture)
{
    const QString id = recordId.trimmed();
    // A cache file has no suffix: the address takes the picture's own format,
    // which also sends it to the picture host.
    QString named = picture;
    // A jpeg file named "ab12" yields "ab12.jpg". An unrecognised format leaves the name without a
    // suffix.
    if (QFileInfo(picture).suffix().isEmpty()) {
        const QByteArray format = QImageReader::imageFormat(picture);
        if (!format.isEmpty())
            named += QLatin1Char('.') + QString::fromLatin1(format == "jpeg" ? QByteArray("jpg") : format);
    }
    const QString address = PublicFunc::uniquePictureName(id, named, QStringLiteral("orderprice"));
    const QString notify = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getServerUrl()
                           + Fendal::VCommand(QStringLiteral("change_order_price_photo"))
                                     .add(QStringLiteral("id"), id)
                                     .add(QStringLiteral("url"), address)
                                     .toString();

    // The picture shows from the cache wherever its address is shown.
    const QString cacheFile = PhotoManager::cachePathForUrl(address);
    // QFile::copy does not overwrite, so an old cache file has to go first.
    QFile::remove(cacheFile);
    QString copy = picture;
    PublicFunc::saveScaledImage(copy);
    // The cache and the upload task both use the picture as it is after saveScaledImage.
    QFile::copy(copy, cacheFile);

    UploadThread::getInstance()->addTask(notify, copy, QStringLiteral("order_price_photo"), id, address, true);
    return address;
}
