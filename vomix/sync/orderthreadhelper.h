#ifndef ORDERTHREADHELPER_H
#define ORDERTHREADHELPER_H

#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>

class HttpFile;

// Fetches the line pictures of an order table off the GUI thread. The owner
// hands over a map from row number (decimal text) to picture address; every
// row is made sure to be in the picture cache and reported with its local
// file through a queued downloadFinished. New tasks during a pass make the
// pass start over with them.
class OrderThreadHelper : public QThread
{
    Q_OBJECT

public:
    explicit OrderThreadHelper(QObject *parent = nullptr);
    ~OrderThreadHelper() override;

    void addTasks(const QMap<QString, QString> &tasks);
    void startWork();
    // Also breaks off the download under way, so the owner's wait is short.
    void stopWork();

signals:
    void downloadFinished(int row, QString path);

protected:
    void run() override;

private:
    QString fetch(const QString &url);

    QMutex m_mutex;
    QMap<QString, QString> m_tasks;
    bool m_pending = false;
    bool m_stop = false;
    HttpFile *m_download = nullptr; // the worker's running download, under the mutex
};

#endif // ORDERTHREADHELPER_H
