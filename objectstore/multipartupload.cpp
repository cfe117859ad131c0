/*
 * Drives one upload through four client calls that must run in this order, all tied together by
 * the upload id from the first. Progress goes out through stepDone, and the first failing step
 * ends the run.
 */
#include "multipartupload.h"

#include <QFileInfo>

ObjectStoreStatus MultipartUpload::fromFile(ObjectStoreClient &client, const QString &bucket, const QString &key,
                                            const QString &localPath, qint64 partSize, int maxListedParts,
                                            const StepDone &stepDone, Step *failedStep)
{
    const auto failed = [failedStep](Step step, const ObjectStoreStatus &status) {
        if (failedStep)
            *failedStep = step;
        return status;
    };
    const auto done = [&stepDone](Step step, const ObjectStoreStatus &status, qint64 sent, qint64 total) {
        if (stepDone)
            stepDone(step, status, sent, total);
    };

    const qint64 size = QFileInfo(localPath).size();
    QString uploadId;
    ObjectStoreStatus status = client.initiateMultipartUpload(bucket, key, &uploadId);
    if (!status.isOk())
        return failed(Initiate, status);
    done(Initiate, status, 0, size);

    QList<QPair<qint64, qint64>> ranges;
    // Each range runs up to but not including its end: 250 bytes in parts of 100 give 0-100,
    // 100-200 and 200-250. partSize must be above zero, or pos never advances. An empty file gives
    // no ranges.
    for (qint64 pos = 0; pos < size; pos += partSize)
        ranges.append(qMakePair(pos, qMin(pos + partSize, size)));
    int sent = 0;
    status = client.uploadPartsFromFile(bucket, key, uploadId, localPath, ranges, PartsInFlight,
                                        [&](int index, const ObjectStoreStatus &partStatus) {
                                            // Runs only for parts that succeeded, in order, so the
                                            // end of this range is also the total of bytes sent so
                                            // far.
                                            ++sent;
                                            done(Part, partStatus, ranges.at(index).second, size);
                                        });
    if (!status.isOk()) {
        // completing without this part would store a file with a hole in it
        client.abortMultipartUpload(bucket, key, uploadId);
        return failed(Part, status);
    }

    QList<ObjectStorePart> parts;
    status = client.listUploadParts(bucket, key, uploadId, maxListedParts, &parts);
    // The listing itself worked here, so the code is reset to 0 to make the status count as a
    // failure below.
    if (status.isOk() && parts.size() != sent) {
        status.code = 0;
        status.errorMessage = QStringLiteral("%1 of %2 parts stored").arg(parts.size()).arg(sent);
    }
    if (!status.isOk()) {
        // The result of the abort is dropped, so the caller sees why the step failed.
        client.abortMultipartUpload(bucket, key, uploadId);
        return failed(List, status);
    }
    done(List, status, size, size);

    status = client.completeMultipartUpload(bucket, key, uploadId, parts);
    if (!status.isOk()) {
        client.abortMultipartUpload(bucket, key, uploadId);
        return failed(Complete, status);
    }
    done(Complete, status, size, size);
    return status;
}
