#ifndef ORDERTHREADHELPER_H
#define ORDERTHREADHELPER_H

#include "workercontrol.h"

#include <QMap>
#include <QString>
#include <QThread>
#include <QVector>

// Fetches the line pictures of an order table off the GUI thread and makes
// sure each is in the picture cache. The owner hands over either a map from
// row number (decimal text) to picture address, reported by row through
// downloadFinished, or an order's lines by id, reported through
// pictureFetched with the order and line they were asked for. Both signals
// are queued. New tasks during a pass make the pass start over with them.
class OrderThreadHelper : public QThread
{
    Q_OBJECT

public:
    // A line of an order and the address of its picture. A picture with no
    // line (an empty id) only goes into the cache.
    struct LinePicture
    {
        QString lineId;
        QString url;
    };

    explicit OrderThreadHelper(QObject *parent = nullptr);
    ~OrderThreadHelper() override;

    void addTasks(const QMap<QString, QString> &tasks);
    // Fetched in the order given.
    void addTasks(const QString &orderId, const QVector<LinePicture> &pictures);
    void startWork();
    // Also breaks off the download under way, so the owner's wait is short.
    // The owner then ends the thread with ThreadJoin::finish(): a running
    // one is never deleted.
    void stopWork();

signals:
    void downloadFinished(int row, QString path);
    void pictureFetched(QString orderId, QString lineId, QString path);
    // Every task handed over has been signalled and the worker leaves; sent
    // on the worker thread.
    void workDone();

protected:
    void run() override;

private:
    struct Task
    {
        QString key; // row number or line id
        QString url;
    };

    void setTasks(const QString &orderId, bool byRow, const QVector<Task> &tasks);
    QString fetch(const QString &url);

    WorkerControl m_control{this};
    // under the control's mutex
    QVector<Task> m_tasks;
    QString m_orderId;
    bool m_byRow = true;
};

#endif // ORDERTHREADHELPER_H
