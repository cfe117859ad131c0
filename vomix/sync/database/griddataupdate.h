#ifndef GRIDDATAUPDATE_H
#define GRIDDATAUPDATE_H

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <functional>

class QNetworkReply;

// Refreshes the grid-bar tables for working off line: the details of every
// grid style used by a material are fetched and written into "grid_style"
// and "grid_bom" (0 to 20 on the progress scale), then every picture the two
// tables name is brought into the picture cache (20 to 100). The tables are
// written on the thread pool, which hands its progress back through its
// future: every signal comes on this object's thread, and nothing waits for
// the writer, which holds none of this object.
class GridDataUpdate : public QObject
{
    Q_OBJECT

public:
    static GridDataUpdate *getInstance();

    void startUpdate();
    // Makes the tables "grid_style" and "grid_bom" when they are missing.
    static bool createTables();

    const int tableShare = 20;
    const int pictureShare = 80;

    GridDataUpdate();
    ~GridDataUpdate() override;

signals:
    void sLoacalDBUpdateDone();
    void sImageResourceDownloadProgress(int value);
    void sImageResourceDownloadDone();

public slots:
    void HandleRemoteData(QNetworkReply *reply);
    // Writes the tables on the calling thread, reporting as it goes.
    void UpdateDataToTable(QByteArray body);
    void DownloadImageResource();

private:
    QStringList loadStyleIds();
    void requestStyleDetails(const QStringList &ids);
    void countPicture(int phase);
    // Writes both tables in one transaction; `share` is the table phase's
    // part of the progress scale.
    static void writeTables(const QByteArray &body, int share, const std::function<void(int)> &progress);

    // The writer's progress values, one result each.
    QFutureWatcher<int> m_watcher;
    qint64 m_picturesDone = 0;
    int m_pictureCount = 0;
    int m_phase = 0;
};

#endif // GRIDDATAUPDATE_H
