#ifndef THREADORDERTHUMB_H
#define THREADORDERTHUMB_H

#include "loadserial.h"
#include "workercontrol.h"

#include <QImage>
#include <QMap>
#include <QMetaType>
#include <QPixmap>
#include <QStringList>
#include <QThread>

class COrder;

// The list only hands group records through here; nothing reads them.
Q_DECLARE_OPAQUE_POINTER(COrder *)
Q_DECLARE_METATYPE(COrder *)

// Makes the thumbnails of one page of the order-group list off the GUI
// thread, one group at a time, and hands each back on the GUI thread. A
// newer job breaks off the download under way and replaces the rest of the
// old one; a thumbnail of an older job is never handed back, so the list
// may delete the records of a job as soon as it has given the next one
// (empty maps too).
class ThreadOrderThumb : public QThread
{
    Q_OBJECT

public:
    explicit ThreadOrderThumb(QObject *parent = nullptr);
    ~ThreadOrderThumb() override;

    // From the GUI thread, as are the two below.
    void setOrderImages(const QMap<COrder *, QStringList> &pictures, const QMap<COrder *, bool> &viewed);
    void startThumbs();
    // Also breaks off the download under way, so a wait for the end is short.
    // The owner then ends the thread with ThreadJoin::finish(): a running
    // one is never deleted.
    void stopThumbs();

signals:
    void orderThumbFinished(COrder *group, QPixmap thumb);

protected:
    void run() override;

private:
    bool fetch(const QString &url, const QString &file);
    void deliver(quint64 job, COrder *group, const QImage &thumb);

    WorkerControl m_control{this};
    // the worker's job, then the one given for its next pass; under the
    // control's mutex
    QMap<COrder *, QStringList> m_pictures;
    QMap<COrder *, bool> m_viewed;
    quint64 m_job = 0;
    QMap<COrder *, QStringList> m_pendingPictures;
    QMap<COrder *, bool> m_pendingViewed;
    quint64 m_pendingJob = 0;
    LoadSerial m_jobs; // GUI thread only
};

#endif // THREADORDERTHUMB_H
