#ifndef GRIDDATAUPDATE_H
#define GRIDDATAUPDATE_H

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

class QNetworkReply;

// Refreshes the grid-bar tables for working off line: the details of every
// grid style used by a material are fetched and written into "grid_style"
// and "grid_bom" (0 to 20 on the progress scale), then every picture the two
// tables name is brought into the picture cache (20 to 100).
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
    void UpdateDataToTable(QByteArray body);
    void DownloadImageResource();

private:
    QStringList loadStyleIds();
    void requestStyleDetails(const QStringList &ids);
    void countPicture(int phase);

    QFutureWatcher<void> m_watcher;
    qint64 m_picturesDone = 0;
    int m_pictureCount = 0;
    int m_phase = 0;
};

#endif // GRIDDATAUPDATE_H
