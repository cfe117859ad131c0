#ifndef DOWNLOADBASE_H
#define DOWNLOADBASE_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

class HttpFile;

// A media download that runs on a thread of its own over the account's full
// data set: the owner hands it the data, starts its thread (started() to
// doWork()) and may break it off with sBreakDown(), which reaches the
// transfer in progress. Every run ends by asking its thread to quit.
class DownloadBase : public QObject
{
    Q_OBJECT

public:
    explicit DownloadBase(QObject *parent = nullptr);

    void setData(const QVariantMap &data);
    QVariantMap data() const { return m_data; }
    // The members of the data set the worker reads; the owner hands it
    // those only.
    virtual QStringList dataKeys() const;

    // Read by the worker's thread before every item, set by the owner's.
    void setStopped(bool stopped) { m_stopped.store(stopped); }
    bool isStopped() const { return m_stopped.load(); }

    // Addresses the workers leave alone (they still count for the progress).
    static bool isSkippedUrl(const QString &url);

signals:
    void sBreakDown();
    void sLoadDone();

public slots:
    virtual void doWork();

protected:
    // The account's phone text of the data set; nothing is fetched without it.
    QString phoneText() const;
    // The company's file address followed by "/".
    QString baseUrl() const;
    // A transfer object that the owner's sBreakDown() breaks off.
    HttpFile *newFile();
    // Ends a run: sLoadDone() when the list was handled, then the thread quits.
    void finish(bool listHandled);

    QVariantMap m_data;
    std::atomic<bool> m_stopped { false };
};

#endif // DOWNLOADBASE_H
