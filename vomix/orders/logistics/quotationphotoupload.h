#ifndef QUOTATIONPHOTOUPLOAD_H
#define QUOTATIONPHOTOUPLOAD_H

#include <QString>

// Queues one quotation picture for upload once the order service has made
// its picture record: the picture gets its address in the folder
// "orderprice", a copy in the picture cache (so it shows at once, without a
// download) and a task on the process-wide upload queue that stores it and
// then tells the order service where it lies ("change_order_price_photo").
// The caller starts the queue once all pictures of a send are queued.
class QuotationPhotoUpload
{
public:
    // Whether a record request's reply names a new record: only a whole
    // number of 1 or more does (a time-out answers an empty text).
    static bool isRecordId(const QString &reply);

    // Queues `picture` (a local file) for the record `recordId`, which must
    // pass isRecordId. Returns the picture's address, the "file_url" the
    // screens show it under.
    static QString queue(const QString &recordId, const QString &picture);
};

#endif // QUOTATIONPHOTOUPLOAD_H
