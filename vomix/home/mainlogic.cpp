#include "mainlogic.h"

#include "accountsdatabase.h"
#include "bomlogic.h"
#include "colorsettingcache.h"
#include "confirmdlg.h"
#include "datainit.h"
#include "dataupdate.h"
#include "downloadcompany.h"
#include "downloadmusic.h"
#include "downloadnewversion.h"
#include "downloadtask.h"
#include "downloadtvphoto.h"
#include "editionconfig.h"
#include "griddataupdate.h"
#include "mainlogicutil.h"
#include "offlinedlg.h"
#include "photomanager.h"
#include "threadjoin.h"
#include "upgradedlg.h"
#include "warndlg.h"

#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vwait.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {

// The lists of the data set that hold library pictures, with their category.
struct PlanList
{
    const char *key;
    int code;
};

const PlanList kPlanLists[] = {
    { "product", 0 }, { "product_detail", 0 }, { "room", 1 },  { "bom", 2 },        { "color_setting", 3 },
    { "color", 3 },   { "album", 4 },          { "case", 5 }, { "case_photo", 5 },
};

// Positions in AccountsDataBase::rates().
enum Rate { Room, Product, Colour, Material, Case, Collection, Music, Video, Company, Album, Tv };

} // namespace

MainLogic::MainLogic(QWidget *offLineDlg, const QString &accountText, QWidget *parent)
    : QWidget(parent), m_offLineDlg(offLineDlg)
{
    m_util = new MainLogicUtil;
    m_util->setAccountText(accountText);
    connect(m_util, &MainLogicUtil::sLoadSqlDone, this, &MainLogic::setupSql);
    connect(m_util, &MainLogicUtil::sCheckUpgradeDone, this, &MainLogic::parseVersion);
    connect(m_util, &MainLogicUtil::sCheckLibDone, this, &MainLogic::checkLibraryDone);

    m_offlineLoader = new DataInit;
    m_offlineLoaderThread = new QThread;
    m_offlineLoader->moveToThread(m_offlineLoaderThread);
    connect(m_offlineLoaderThread, &QThread::started, m_offlineLoader, &DataInit::loadLibOffline);
    connect(m_offlineLoader, &DataInit::sLoadOffLineDone, m_offlineLoaderThread, &QThread::quit);

    m_globalLoader = new DataInit;
    m_globalLoaderThread = new QThread;
    m_globalLoader->moveToThread(m_globalLoaderThread);
    connect(m_globalLoaderThread, &QThread::started, m_globalLoader, &DataInit::loadGlobalData);
    connect(m_globalLoader, &DataInit::sLoadGlobalDone, m_globalLoaderThread, &QThread::quit);

    const VSetting settings;
    if (settings.isFactory()) {
        m_libraryUpdatePending = false;
        if (settings.isOffLine()) {
            m_offlineLoader->offline = true;
            m_offlineLoader->loadDataByCondition();
            m_offlineLoaderThread->start(QThread::InheritPriority);
        } else {
            m_offlineLoader->loadDataByCondition();
            m_util->updateSetting();
        }
    } else {
        m_offlineLoaderThread->start(QThread::InheritPriority);
        m_util->checkLibraryVersion();
        m_util->loadFriends();
    }
    m_globalLoaderThread->start(QThread::InheritPriority);

    if (auto *dialog = qobject_cast<OffLineDlg *>(m_offLineDlg))
        connect(dialog, &OffLineDlg::sRepair, this, &MainLogic::repairLibrary);
}

MainLogic::~MainLogic()
{
    delete m_loadFailureNotice.data();
    m_util->deleteLater();
    qDebug() << "mainLogic logOff";

    if (m_dataUpdateThread && m_dataUpdateThread->isRunning()) {
        m_dataUpdate->doInterrupt();
        m_dataUpdate->blockSignals(true);
    }
    stopWorker(m_companyWorker, m_companyThread);
    stopWorker(m_musicWorker, m_musicThread);
    stopWorker(m_tvWorker, m_tvThread);
    // The loaders only wait for replies once their lists are asked for; a
    // loader whose reply never comes must not outlive its thread object.
    // All are waited for together, a short while: one that does not hear
    // its stop in time finishes on its own and goes then.
    ThreadJoin::finishAll({ { m_dataUpdateThread, m_dataUpdate },
                            { m_companyThread, m_companyWorker },
                            { m_musicThread, m_musicWorker },
                            { m_tvThread, m_tvWorker },
                            { m_offlineLoaderThread, m_offlineLoader },
                            { m_globalLoaderThread, m_globalLoader },
                            { m_newVersionLoaderThread, m_newVersionLoader } });

    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->activeThreadCount() > 0 || m_pictureTask) {
        stopPictureDownload();
        // A run still fetching its last picture after the wait below finishes
        // on its own: it holds the task, and reports nothing to us any more.
        if (m_pictureTask)
            m_pictureTask->forgetOwner();
        qDebug() << "thread pool waitDone start: "
                 << QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        pool->waitForDone(ThreadJoin::DefaultBoundMs);
        qDebug() << "thread pool waitDone end: "
                 << QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    }
    m_pictureTask.reset();

    VDataBase::getInstance()->closeDataBase();
}

void MainLogic::stopWorker(DownloadBase *worker, QThread *thread)
{
    if (!thread || !thread->isRunning())
        return;
    // The flag keeps the run from starting its next item once the
    // transfer in progress has been broken off.
    worker->setStopped(true);
    emit worker->sBreakDown();
    worker->blockSignals(true);
}

// ---------------------------------------------------------------- loads

void MainLogic::runFullLoad()
{
    m_util->loadAllSqlFirst();
}

void MainLogic::setAccountPasswordHash(const QString &hash)
{
    m_accountPasswordHash = hash;
}

void MainLogic::loadAllData()
{
    m_loading = true;
    runFullLoad();
}

void MainLogic::tryToUpdateData()
{
    if (m_loading)
        return;
    m_loading = true;
    runFullLoad();
}

void MainLogic::checkUpgrade()
{
    m_util->checkUpgrade();
}

void MainLogic::checkLibraryDone(QString text)
{
    if (text.isEmpty())
        return;
    if (m_dialogWindow && !m_dialogWindow->isVisible()) {
        // asked over the session's window once it shows, not as a window of
        // its own before it
        m_pendingLibraryVersion = text;
        m_dialogWindow->installEventFilter(this);
        return;
    }
    const QString key = Fendal::VSetting().text(QStringLiteral("telephone")) + text;
    const QString stored = VSetting().getLibVersion();

    bool load = false;
    if (stored.isEmpty()) {
        // 取消 leaves the library unrecorded: the next sign-in offers it again
        ConfirmDlg dialog(dialogParent());
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("首次登陆需要下载资源"));
        load = dialog.exec() == QDialog::Accepted;
    } else if (stored != key) {
        WarnDlg dialog(dialogParent());
        dialog.setText(tr("厂家图库有更新内容，是否更新？"));
        load = dialog.exec() == 1;
    } else {
        m_libraryUpdatePending = false;
        VSetting().setValue(QStringLiteral("library_version"), key);
        return;
    }
    if (!load)
        return;

    m_libraryUpdatePending = true;
    m_loading = true;
    runFullLoad();
    // A load that brought nothing to write leaves the version unrecorded,
    // so the next sign-in asks again.
    if (m_lastLoadComplete)
        VSetting().setValue(QStringLiteral("library_version"), key);
    else
        m_libraryUpdatePending = false;
}

void MainLogic::setupSql(const ReplySet &data)
{
    if (EditionConfig::instance()->flag(EditionConfig::ErrorOpen)) {
        ConfirmDlg dialog(dialogParent());
        dialog.setTitle(tr("提示"));
        dialog.setText(QStringLiteral("MainLogic::setupSql enter"));
        dialog.exec();
    }

    if (m_repairLoading) {
        m_repairLoading = false;
        if (!DataUpdate::isComplete(data)) {
            // nothing local has changed yet, and nothing will
            m_loading = false;
            endRepair(false, tr("图库未能从服务器读取（网络错误或请求超时），本地图库没有改动。"));
            return;
        }
        m_lastLoadComplete = true;
        m_data = data;
        rewriteLibrary(data);
        if (auto *offLineDlg = qobject_cast<OffLineDlg *>(m_offLineDlg))
            offLineDlg->setDataCounts(m_data);
        return;
    }

    // A failed or empty reply never replaces the data set the session has;
    // the writer refuses it as well, so the stored library stays.
    m_lastLoadComplete = DataUpdate::isComplete(data);
    if (m_lastLoadComplete || m_data.isEmpty())
        m_data = data;
    else
        qWarning() << "MainLogic: the library load brought no data, the previous library is kept";
    // said once the load has ended, over the window then shown
    if (!m_lastLoadComplete)
        m_loadFailureUnsaid = true;

    if (!m_dataUpdateThread) {
        ensureWriter();
        // A refused set never reaches the writer: it runs without one, keeps
        // the stored library and still reports the load as done.
        if (m_lastLoadComplete) {
            m_writerHasData = true;
            m_dataUpdate->setReplies(data);
        }
        ++m_writesUnderWay;
        m_dataUpdateThread->start(QThread::InheritPriority);
    } else if (m_lastLoadComplete && !m_writerHasData) {
        // the first complete set after a refused one is written at once
        m_writerHasData = true;
        giveWriter(data);
    } else if (m_writesUnderWay == 0) {
        // The session's library is written already and no write is under
        // way, so no end of a write would carry out what this load was
        // asked for (the library check's picture download): it is done now.
        Fendal::VWait::whenQuiet(this, [this] { finishLoadWithoutWrite(); });
    }

    // The offline dialog takes the totals through a plain method; any other
    // receiver offers them as a slot.
    if (auto *offLineDlg = qobject_cast<OffLineDlg *>(m_offLineDlg))
        offLineDlg->setDataCounts(m_data);
    else if (m_offLineDlg)
        QMetaObject::invokeMethod(m_offLineDlg, "setDataCounts", Q_ARG(ReplySet, m_data));
}

void MainLogic::ensureWriter()
{
    if (m_dataUpdateThread)
        return;
    m_dataUpdate = new DataUpdate;
    m_dataUpdateThread = new QThread;
    m_dataUpdate->moveToThread(m_dataUpdateThread);
    if (m_offLineDlg) {
        connect(m_dataUpdate, SIGNAL(sInitData(QList<int>)), m_offLineDlg, SLOT(setAllRate(QList<int>)));
        connect(m_dataUpdate, SIGNAL(sReady(int)), m_offLineDlg, SLOT(setReady(int)));
        connect(m_offLineDlg, SIGNAL(tryToUpdate()), this, SLOT(tryToUpdateData()));
    }
    connect(m_dataUpdate, &DataUpdate::sReady, this, &MainLogic::sReady);
    connect(m_dataUpdateThread, &QThread::started, m_dataUpdate, &DataUpdate::doUpdate);
    connect(m_dataUpdate, &DataUpdate::sLoadFailed, this, &MainLogic::loadFailed);
    // the writer reports from its thread; the screens reload after any quiet wait
    connect(m_dataUpdate, &DataUpdate::sDataBaseDone, this, [this] {
        m_writesUnderWay = qMax(0, m_writesUnderWay - 1);
        Fendal::VWait::whenQuiet(this, [this] { doUpload(); });
    });
    m_dataUpdate->setAccountPasswordHash(m_accountPasswordHash);
}

void MainLogic::repairLibrary()
{
    if (m_repairRunning)
        return;
    if (m_loading || m_pictureDownloadStarted || m_writesUnderWay > 0) {
        // the library is being loaded or written already: one at a time
        tellRepairEnded(false, tr("图库正在更新，请在更新结束后再试。"));
        return;
    }
    m_repairRunning = true;
    m_repairWriteFailed = false;
    // the version first: without it the library could not be recorded, and
    // without an answer there is no service to load from
    VNetwork *network = VNetwork::getInstance(QStringLiteral("defalut"));
    const QString version = network ? network->runCmd(QStringLiteral("&cmd=get_library_version")) : QString();
    if (version.trimmed().isEmpty()) {
        endRepair(false, tr("一键修复需要连接服务器，现在无法连接服务器。本地图库没有改动。"));
        return;
    }
    m_repairVersionKey = VSetting().text(QStringLiteral("telephone")) + version;
    m_repairLoading = true;
    m_loading = true;
    runFullLoad();
}

void MainLogic::rewriteLibrary(const ReplySet &data)
{
    ensureWriter();
    // the pictures of the new set are fetched once it is written
    m_libraryUpdatePending = true;
    m_writerHasData = true;
    ++m_writesUnderWay;
    QThread *thread = m_dataUpdateThread;
    thread->quit();
    ThreadJoin::whenEnded(thread, this, [this, thread, data] {
        // a screen waiting on a request still holds what goes now
        Fendal::VWait::whenQuiet(this, [this, thread, data] {
            VSetting settings;
            VDataBase::getInstance()->closeDataBase();
            const QString fileName = settings.text(QStringLiteral("folder_name")) + QStringLiteral(".db3");
            // the name comes from the account: the file must stay in the data folder
            QFile::remove(Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), fileName));
            // the new library is recorded once written; its pictures and
            // titles come again with it
            for (const char *key : { "library_version", "loginImage", "loginImageFileUrl", "loginLogo", "mainImage",
                                     "mainLogo", "micro", "logoInfo", "product" })
                settings.setValue(QLatin1String(key), QString());
            settings.setValue(QStringLiteral("loginState"), 2);
            settings.setValue(QStringLiteral("mainState"), 2);
            // every picture is looked at again, the bars start from nothing
            if (m_offLineDlg)
                QMetaObject::invokeMethod(m_offLineDlg, "repairWriting");
            m_dataUpdate->setReplies(data);
            m_dataUpdate->setAccountPasswordHash(m_accountPasswordHash);
            thread->start(QThread::InheritPriority);
        });
    });
}

void MainLogic::endRepair(bool ok, const QString &reason)
{
    m_repairRunning = false;
    m_repairVersionKey.clear();
    tellRepairEnded(ok, reason);
}

void MainLogic::tellRepairEnded(bool ok, const QString &reason)
{
    // after the press that asked for it has returned
    if (m_offLineDlg)
        QMetaObject::invokeMethod(m_offLineDlg, "repairEnded", Qt::QueuedConnection, Q_ARG(bool, ok),
                                  Q_ARG(QString, reason));
}

void MainLogic::giveWriter(const ReplySet &data)
{
    DataUpdate *writer = m_dataUpdate;
    const QString hash = m_accountPasswordHash;
    if (!m_dataUpdateThread->isRunning()) {
        // updateSql() restarts the thread shortly and writes it then
        writer->setReplies(data);
        writer->setAccountPasswordHash(hash);
        return;
    }
    // the writer's own thread takes the set once its current run is over
    ++m_writesUnderWay;
    QMetaObject::invokeMethod(writer, [writer, data, hash] {
        writer->setReplies(data);
        writer->setAccountPasswordHash(hash);
        writer->doUpdate();
    }, Qt::QueuedConnection);
}

void MainLogic::finishLoadWithoutWrite()
{
    // a write asked for meanwhile ends with doUpload, which does the same
    if (m_writesUnderWay > 0)
        return;
    // a failed load brought nothing new: no pictures to fetch for it
    if (m_libraryUpdatePending && m_lastLoadComplete)
        emit sUpdateLibrary();
    m_libraryUpdatePending = false;
    m_loading = false;
    sayLoadFailure();
}

void MainLogic::loadFailed()
{
    // nothing new was written: there are no new pictures to fetch
    m_libraryUpdatePending = false;
    if (m_repairRunning) {
        // said as the repair's end, not as a load that keeps the last library
        m_repairWriteFailed = true;
        return;
    }
    m_loadFailureUnsaid = true;
}

void MainLogic::sayLoadFailure()
{
    if (!m_loadFailureUnsaid)
        return;
    m_loadFailureUnsaid = false;
    qWarning() << "MainLogic: the library could not be updated, the last one is in use";
    // Not waited for: the session goes on with the library it has. The
    // notice belongs to the main window and goes with it; without a window
    // there is no one to tell.
    QWidget *window = dialogParent();
    if (!window || m_loadFailureNotice)
        return;
    auto *notice = new WarnDlg(window);
    m_loadFailureNotice = notice;
    notice->setObjectName(QStringLiteral("loadFailureNotice"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setTitle(tr("提示"));
    // only a library recorded as loaded before is one to go on with
    if (VSetting().getLibVersion().isEmpty())
        notice->setText(tr("图库未能下载（网络错误或请求超时），请稍后在“图库更新”中重试。"));
    else
        notice->setText(tr("图库未能更新（网络错误或请求超时），正在使用上次下载的图库，请稍后重试。"));
    notice->hideCancelButton();
    notice->open();
}

void MainLogic::doUpload()
{
    if (m_repairRunning && !m_repairVersionKey.isEmpty()) {
        if (m_repairWriteFailed) {
            endRepair(false, tr("图库未能写入本地数据库，请重试。"));
        } else {
            VSetting().setValue(QStringLiteral("library_version"), m_repairVersionKey);
            // written: the repair ends with its picture download
            m_repairVersionKey.clear();
        }
    }
    emit sDataBaseDone();
    sayLoadFailure();
    if (!ColorSettingCache::instance()->load())
        qDebug() << "init color setting error";
    if (m_libraryUpdatePending) {
        emit sUpdateLibrary();
        m_libraryUpdatePending = false;
    }
    const QString userType = Fendal::VSetting().text(QStringLiteral("user_type"));
    if (userType == QLatin1String("1"))
        emit sUpdateBaseDate();
    if (!m_offlineLoaderStarted && (VSetting().isOffLine() || userType != QLatin1String("0"))) {
        m_offlineLoaderStarted = true;
        m_offlineLoaderThread->start(QThread::InheritPriority);
    } else if (!VSetting().isOffLine() && userType == QLatin1String("0")) {
        // The library loader, which reads the material catalogue, runs only
        // offline or for a dealer: without this an online factory's
        // composition and matching windows find no material to lay in.
        BomLogic::instance()->reloadBom();
    }
    m_loading = false;
}

void MainLogic::updateSql()
{
    if (!m_dataUpdateThread || !m_writerHasData) {
        // nothing whole is kept to write again: the library is loaded anew,
        // and a failure of that is said
        tryToUpdateData();
        return;
    }
    if (m_dataUpdateThread->isRunning())
        m_dataUpdateThread->quit();
    // a new write of the library waits for a screen that is waiting on a
    // request: it still holds what the write would replace
    QTimer::singleShot(1000, this, [this, thread = m_dataUpdateThread] {
        Fendal::VWait::whenQuiet(this, [this, thread] {
            // a write under way is not waited for here: the thread starts
            // again once it has ended, and the window stays live meanwhile
            ThreadJoin::whenEnded(thread, this, [this, thread] {
                Fendal::VWait::whenQuiet(this, [this, thread] {
                    ++m_writesUnderWay;
                    thread->start(QThread::InheritPriority);
                });
            });
        });
    });
}

// ---------------------------------------------------------------- version

void MainLogic::parseVersion(QString text)
{
    // No answer at all is the service being away, which the load's own
    // failure says: the version check adds nothing to it.
    if (text.trimmed().isEmpty())
        return;
    bool ok = false;
    const QVariant value = parse(text, ok);
    if (!ok || value.userType() != QMetaType::QVariantMap) {
        WarnDlg dialog(dialogParent());
        dialog.setTitle(tr("错误"));
        dialog.setText(tr("登录出错"));
        dialog.exec();
        return;
    }
    const QVariantMap reply = value.toMap();
    const QString version = reply.value(QStringLiteral("version")).toString();
    const QString note = reply.value(QStringLiteral("note")).toString();
    if (version == EditionConfig::instance()->version())
        return;
    UpgradeDlg dialog(dialogParent());
    dialog.setVersion(version);
    dialog.setNotes(note);
    if (dialog.exec() == 1)
        startNewVersionDownload(version);
}

void MainLogic::startNewVersionDownload(const QString &version)
{
    if (m_newVersionLoaderThread && m_newVersionLoaderThread->isRunning())
        return;
    // the last download has ended: its thread and loader go now
    ThreadJoin::finish(m_newVersionLoaderThread, m_newVersionLoader);
    m_newVersionLoader = new DownLoadNewVersion(version);
    m_newVersionLoaderThread = new QThread;
    m_newVersionLoader->moveToThread(m_newVersionLoaderThread);
    connect(m_newVersionLoaderThread, &QThread::started, m_newVersionLoader, &DownLoadNewVersion::downLoad);
    // The download ends its thread either way. Both stay until the next
    // download or the end of the session, which ends a download still
    // running (its transfer waits in a loop of the thread's, which a quit
    // breaks off).
    connect(m_newVersionLoader, &DownLoadNewVersion::sDownloadDone, m_newVersionLoaderThread, &QThread::quit);
    connect(m_newVersionLoader, &DownLoadNewVersion::sDownloadFailed, m_newVersionLoaderThread, &QThread::quit);
    m_newVersionLoaderThread->start(QThread::InheritPriority);
}

void MainLogic::showErrorMessage(int code)
{
    QString text;
    switch (code) {
    case 2:
        text = tr("远程服务器已关闭!");
        break;
    case 4:
        text = tr("网络超时!");
        break;
    case 99:
        text = tr("未知错误!");
        break;
    default:
        return;
    }
    QMessageBox::warning(dialogParent(), tr("提示"), text, QMessageBox::Ok);
}

// ---------------------------------------------------------------- pictures

bool MainLogic::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialogWindow && event->type() == QEvent::Show && !m_pendingLibraryVersion.isEmpty()) {
        m_dialogWindow->removeEventFilter(this);
        const QString text = m_pendingLibraryVersion;
        m_pendingLibraryVersion.clear();
        // after the show has ended, so the question lies over the window
        QMetaObject::invokeMethod(this, [this, text] { checkLibraryDone(text); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *MainLogic::dialogParent() const
{
    return m_dialogWindow ? m_dialogWindow.data() : parentWidget();
}

void MainLogic::callOffLineDlg(const char *slot, int value)
{
    if (m_offLineDlg)
        QMetaObject::invokeMethod(m_offLineDlg, slot, Q_ARG(int, value));
}

void MainLogic::stopPictureDownload()
{
    if (m_pictureTask)
        m_pictureTask->stop();
}

void MainLogic::buildPicturePlan()
{
    m_picturePlan.clear();
    const QString phone = m_data.value(QStringLiteral("phone")).toMap().value(QStringLiteral("phone")).toString();
    if (phone.isEmpty())
        return;
    for (const PlanList &list : kPlanLists) {
        const QString key = QLatin1String(list.key);
        const bool colourSetting = key == QLatin1String("color_setting");
        // a row at a time: a library's lists are never held whole
        m_data.forEach(key, [&](const QVariant &entry) {
            const QVariantMap row = entry.toMap();
            if (colourSetting && row.value(QStringLiteral("is_binding")).toInt() != 0)
                return true;
            m_picturePlan.insert(row.value(QStringLiteral("thumb_url")).toString(), list.code);
            m_picturePlan.insert(row.value(QStringLiteral("file_url")).toString(), list.code);
            return true;
        });
    }
}

bool MainLogic::gridUpdateHasWork() const
{
    if (!VSetting().isOffLine())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    return query.exec(QStringLiteral("SELECT 1 FROM bom WHERE style_id <> '' LIMIT 1")) && query.next();
}

bool MainLogic::downloadLibraryPictures()
{
    // one run at a time; a run that ended, well or not, may be started again
    if (m_pictureDownloadStarted)
        return false;
    m_pictureDownloadStarted = true;
    m_finishedSources = 0;
    m_pictureTask.reset();

    QSqlDatabase users = VDataBase::getInstance()->getUserDataBase();
    AccountsDataBase::createUserInfoTable(users);
    const QList<int> rates = AccountsDataBase::rates(users, Fendal::VSetting().text(QStringLiteral("telephone")));
    buildPicturePlan();

    const int libraryRates = rates[Room] + rates[Product] + rates[Colour] + rates[Material] + rates[Case]
            + rates[Album];
    if (libraryRates == 600 || m_picturePlan.isEmpty()) {
        callOffLineDlg("setDownTaskValue", 100);
        loadAllDataDone();
    } else {
        // Nothing waits for the pool's other work here: the runs queue
        // behind it, and the window stays live meanwhile.
        QThreadPool *pool = QThreadPool::globalInstance();
        if (!m_pictureTask)
            m_pictureTask = std::make_shared<DownloadTask>(this, m_offLineDlg, m_picturePlan);
        // A fixed limit: every other user of the global pool shares it, so
        // it must not grow from one run to the next.
        const int runs = 2 * BasePoolLimit;
        pool->setMaxThreadCount(runs);
        // each run holds the task, so one that outlasts us never meets it deleted
        for (int i = 0; i < runs; ++i)
            pool->start([task = m_pictureTask] { task->run(); }, 0);
    }

    if (rates[Company] == 100 || (m_companyThread && m_companyThread->isFinished())) {
        loadAllDataDone();
    } else if (!m_companyThread) {
        m_companyWorker = new DownLoadCompany;
        m_companyThread = new QThread;
        if (m_offLineDlg) {
            connect(m_companyWorker, SIGNAL(sVideo(int)), m_offLineDlg, SLOT(setVideo(int)));
            connect(m_companyWorker, SIGNAL(sCompany(int)), m_offLineDlg, SLOT(setCompany(int)));
        }
        startWorker(m_companyWorker, m_companyThread);
    }

    if (rates[Music] == 100 || (m_musicThread && m_musicThread->isFinished())) {
        loadAllDataDone();
    } else if (!m_musicThread) {
        m_musicWorker = new DownLoadMusic;
        m_musicThread = new QThread;
        if (m_offLineDlg)
            connect(m_musicWorker, SIGNAL(sMusic(int)), m_offLineDlg, SLOT(setMusic(int)));
        startWorker(m_musicWorker, m_musicThread);
    }

    if (rates[Tv] == 100 || (m_tvThread && m_tvThread->isFinished())) {
        loadAllDataDone();
    } else if (!m_tvThread) {
        m_tvWorker = new DownLoadTVPhoto;
        m_tvThread = new QThread;
        if (m_offLineDlg)
            connect(m_tvWorker, SIGNAL(sTV(int)), m_offLineDlg, SLOT(setTV(int)));
        startWorker(m_tvWorker, m_tvThread);
    }

    // The grid update reports only when it has styles to fetch; without
    // any it is finished as it stands.
    const bool gridWork = gridUpdateHasWork();
    GridDataUpdate *grid = GridDataUpdate::getInstance();
    grid->startUpdate();
    if (gridWork)
        connect(grid, &GridDataUpdate::sImageResourceDownloadDone, this, &MainLogic::loadAllDataDone,
                Qt::UniqueConnection);
    else
        loadAllDataDone();
    return true;
}

void MainLogic::measureCachedPictures()
{
    if (!m_offLineDlg)
        return;
    buildPicturePlan();
    // per category of the plan: pictures asked for, pictures on disk
    QMap<int, QPair<int, int>> counts;
    for (auto entry = m_picturePlan.cbegin(); entry != m_picturePlan.cend(); ++entry) {
        if (entry.key().isEmpty() || entry.key() == QLatin1String("''"))
            continue;
        QPair<int, int> &count = counts[entry.value()];
        ++count.first;
        if (QFileInfo(PhotoManager::cachePathForUrl(entry.key())).size() > 0)
            ++count.second;
    }
    static const char *const setters[] = { "setProduct", "setRoom", "setBom", "setColor", "setAlbum", "setCase" };
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.key() < 0 || count.key() > 5 || count.value().first == 0)
            continue;
        callOffLineDlg(setters[count.key()], count.value().second * 100 / count.value().first);
    }
}

void MainLogic::startWorker(DownloadBase *worker, QThread *thread)
{
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &DownloadBase::doWork);
    connect(worker, &DownloadBase::sLoadDone, this, &MainLogic::loadAllDataDone);
    worker->setData(m_data.members(worker->dataKeys()));
    thread->start(QThread::InheritPriority);
}

void MainLogic::loadAllDataDone()
{
    ++m_finishedSources;
    if (m_finishedSources < 5)
        return;
    m_finishedSources = 0;
    // the run is over: the next start is a new run, with a new task
    const int missing = m_pictureTask ? m_pictureTask->failures() : 0;
    m_pictureTask.reset();
    m_pictureDownloadStarted = false;
    // the sources end on worker threads: the window hears of it, and opens
    // its message, after any quiet wait
    if (m_repairRunning && m_repairVersionKey.isEmpty()) {
        // the repair's pictures ended: how they did is said below
        endRepair(missing == 0, QString());
    }
    Fendal::VWait::whenQuiet(this, [this, missing] {
        if (missing > 0) {
            // a failure is never told as a library ready for use
            emit sLibraryDownloadFailed(missing);
            return;
        }
        callOffLineDlg("setAll", 100);
        emit sLoadDone();
    });
}
