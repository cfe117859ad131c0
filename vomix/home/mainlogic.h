#ifndef MAINLOGIC_H
#define MAINLOGIC_H

#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

#include "replyset.h"

class DataInit;
class DataUpdate;
class DownLoadCompany;
class DownLoadMusic;
class DownLoadNewVersion;
class DownLoadTVPhoto;
class DownloadBase;
class DownloadTask;
class MainLogicUtil;
class QThread;

// The background work of one signed-in session: the loaders of the shared
// lists, the library version check, the full data load and its writer, the
// library picture download and the program version check. A widget that is
// never shown, so that its dialogs have a place to hang from.
//
// The offline dialog is reached through its slots and its tryToUpdate()
// signal (setAllRate, setReady, setDownTaskValue, setAll, setVideo,
// setCompany, setMusic, setTV) and its setDataCounts().
class MainLogic : public QWidget
{
    Q_OBJECT

public:
    // The global pool's limit from start-up; a picture run uses twice that.
    static constexpr int BasePoolLimit = 100;

    MainLogic(QWidget *offLineDlg, const QString &accountText, QWidget *parent = nullptr);
    ~MainLogic() override;

    void checkUpgrade();
    // The window the session's dialogs belong to: they lie over it and
    // take its input until answered.
    void setDialogWindow(QWidget *window) { m_dialogWindow = window; }
    void loadAllData();
    // The sign-in's password as the hash the offline sign-in verifies; the
    // writer remembers the account with it. Kept in memory only.
    void setAccountPasswordHash(const QString &hash);
    void stopPictureDownload();
    // Starts a run of the library download; false while one is under way.
    bool downloadLibraryPictures();
    void buildPicturePlan();
    // Sets the offline dialog's picture bars to what of the plan is in the
    // picture cache (after a package was read into it).
    void measureCachedPictures();

    // The session's data set: the replies of its last complete load.
    ReplySet data() const { return m_data; }
    QMap<QString, int> picturePlan() const { return m_picturePlan; }
    bool isLoading() const { return m_loading; }
    int finishedSources() const { return m_finishedSources; }
    MainLogicUtil *util() const { return m_util; }
    const QThread *writerThread() const { return m_dataUpdateThread; }
    // The thread of the last new version's download, null before the first.
    QThread *newVersionThread() const { return m_newVersionLoaderThread; }
    // The library picture download, while a run of it or this session holds it.
    std::weak_ptr<DownloadTask> pictureTask() const { return m_pictureTask; }

signals:
    void sUpdateLibrary();
    void sLoadDone();
    void sUpdateBaseDate();
    void sDataBaseDone();
    void sReady(int percent);
    void sClose();
    // The library download ended with `missing` files not fetched.
    void sLibraryDownloadFailed(int missing);

public slots:
    void loadAllDataDone();
    void updateSql();
    void doUpload();
    void setupSql(const ReplySet &data);
    void parseVersion(QString text);
    void checkLibraryDone(QString text);
    void showErrorMessage(int code);
    void tryToUpdateData();
    // 一键修复: the account's library loaded again from the service and
    // written into a new local database, then its pictures fetched. With
    // the service away, or a load that brings no whole set, nothing local
    // changes; the offline dialog hears how it ended (repairEnded).
    void repairLibrary();
    // The user took the offered version: its installer is fetched.
    void startNewVersionDownload(const QString &version);

private slots:
    void loadFailed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runFullLoad();
    // The writer and its thread, made once, not started.
    void ensureWriter();
    void giveWriter(const ReplySet &data);
    // The repair's set in hand: the writer's thread ends (and with it its
    // connection to the old file), the old database goes, the set is
    // written into a new one.
    void rewriteLibrary(const ReplySet &data);
    void endRepair(bool ok, const QString &reason);
    void tellRepairEnded(bool ok, const QString &reason);
    // The end of a full load whose set is not written again.
    void finishLoadWithoutWrite();
    void startWorker(DownloadBase *worker, QThread *thread);
    // Tells a running download worker to stop; its thread is ended with
    // the others.
    void stopWorker(DownloadBase *worker, QThread *thread);
    bool gridUpdateHasWork() const;
    void callOffLineDlg(const char *slot, int value);
    // Tells, once, that the last load or write failed and the library in
    // use is the last one.
    void sayLoadFailure();
    QWidget *dialogParent() const;

    QWidget *m_offLineDlg;
    QPointer<QWidget> m_dialogWindow;
    // the library question waiting for the session's window to show
    QString m_pendingLibraryVersion;
    ReplySet m_data;
    DataUpdate *m_dataUpdate = nullptr;
    QThread *m_dataUpdateThread = nullptr;
    DownLoadNewVersion *m_newVersionLoader = nullptr;
    QThread *m_newVersionLoaderThread = nullptr;
    DataInit *m_offlineLoader = nullptr;
    QThread *m_offlineLoaderThread = nullptr;
    DataInit *m_globalLoader = nullptr;
    QThread *m_globalLoaderThread = nullptr;
    MainLogicUtil *m_util = nullptr;
    bool m_libraryUpdatePending = false;
    bool m_offlineLoaderStarted = false;
    bool m_loading = false;
    // The last full load handed on a data set worth writing.
    bool m_lastLoadComplete = false;
    // The writer holds the session's first complete data set.
    bool m_writerHasData = false;
    // Runs of the writer asked for whose end has not been reported yet.
    int m_writesUnderWay = 0;
    QString m_accountPasswordHash;
    // 一键修复 from its start until its pictures are in or it failed
    bool m_repairRunning = false;
    // the repair's full load is under way
    bool m_repairLoading = false;
    bool m_repairWriteFailed = false;
    // "library_version" once the repair's set is written
    QString m_repairVersionKey;

    QMap<QString, int> m_picturePlan;
    std::shared_ptr<DownloadTask> m_pictureTask;
    DownLoadCompany *m_companyWorker = nullptr;
    QThread *m_companyThread = nullptr;
    DownLoadMusic *m_musicWorker = nullptr;
    QThread *m_musicThread = nullptr;
    DownLoadTVPhoto *m_tvWorker = nullptr;
    QThread *m_tvThread = nullptr;
    bool m_pictureDownloadStarted = false;
    bool m_loadFailureUnsaid = false;
    QPointer<QWidget> m_loadFailureNotice;
    int m_finishedSources = 0;
};

#endif // MAINLOGIC_H
