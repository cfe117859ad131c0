#ifndef MULTIPARTUPLOAD_H
#define MULTIPARTUPLOAD_H

#include "objectstoreclient.h"

#include <QString>

#include <functional>

// Stores a local file in the object store in parts: initiate, the parts
// (several on their way at once), a listing that must hold every part sent, then completion. A part,
// listing or completion that fails aborts the upload, so the store never
// keeps an object with a part missing. The caller checks the file first.
class MultipartUpload
{
public:
    enum Step { Initiate, Part, List, Complete };

    // Parts sent at once: small parts spend most of their time waiting for
    // the store's answer.
    static constexpr int PartsInFlight = 4;

    // Called after every step that succeeded, with the bytes sent so far;
    // parts are reported in their order.
    using StepDone = std::function<void(Step step, const ObjectStoreStatus &status, qint64 sent, qint64 total)>;

    // The status of the step that failed (named in `failedStep`), or of
    // the completion.
    static ObjectStoreStatus fromFile(ObjectStoreClient &client, const QString &bucket, const QString &key,
                                      const QString &localPath, qint64 partSize, int maxListedParts,
                                      const StepDone &stepDone, Step *failedStep);
};

#endif // MULTIPARTUPLOAD_H
