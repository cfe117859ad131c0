/*
 * Stores queued files in the object store one after another on a worker thread and tells the
 * application server of each. addTask() fills m_incoming, and run() moves the tasks to m_pending
 * through takeIncoming(), where each stays until it is stored, given up or cancelled; m_mutex
 * covers both lists, the current object URL and the batch counters. A server record that has to go
 * again is first kept in the local database, then taken back from the GUI thread, with a limited
 * number of timed resends. Album adds that brought no answer are kept likewise and settled against
 * the album's page list.
 */
#include "uploadthread.h"

#include "bomlogic.h"
#include "httpfile.h"
#include "networkwords.h"
#include "photomanager.h"
#include "replyenvelope.h"
#include "replyfailure.h"
#include "threadjoin.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vomixconstants.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

UploadThread *UploadThread::m_instance = nullptr;

namespace {

// Takings back on their way, by database and record: a resend while one is
// out sends nothing more. GUI thread only.
QSet<QString> &takeBacksOut()
{
    static QSet<QString> out;
    return out;
}

// The timed resends of unanswered takings back. GUI thread only.
struct RetryState
{
    QPointer<QTimer> timer;
    int firstDelayMs = 15000;
    int maxDelayMs = UploadThread::MaxRetryDelayMs;
    // Timed resends since the last reset; it sets how often the delay is doubled and ends the
    // resends at RetryRounds.
    int rounds = 0;
};

RetryState &retryState()
{
    static RetryState state;
    return state;
}

// The path is read at each call, so the same record gives another key once another database is
// open. The reply handler in sendTakeBack() compares keys to notice that.
QString takeBackKey(const QString &table, const QString &id)
{
    return Fendal::VDataBase::getInstance()->path() + QLatin1Char('\n') + table + QLatin1Char(':') + id;
}

// There is no unique key here, unlike in upload_takeback: each row stands for one add, and
// takeBackHalfMadePages() takes back one page at most per row.
bool preparePossiblePageTable(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS album_page_possible("
                                     "id integer PRIMARY KEY autoincrement, albumId varchar(255), "
                                     "listedIds text)"));
}

// Album lists asked for on behalf of kept adds, by database and album.
// GUI thread only.
QSet<QString> &pageListsOut()
{
    static QSet<QString> out;
    return out;
}

bool prepareTakeBackTable(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // The unique pair lets keepTakeBack() insert the same record again without a second row.
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS upload_takeback("
                                     "id integer PRIMARY KEY autoincrement, tableName varchar(255), "
                                     "recordId varchar(255), UNIQUE(tableName, recordId))"));
}

// Why a task could not be stored, as the failed-upload list shows it: a
// short code and the reason, both in words the user reads.
QPair<QString, QString> failureOf(const QString &filename, bool uploaded, const QString &reply,
                                  const HttpFile &file)
{
    const QPair<QString, QString> unreadable{ UploadThread::tr("文件错误"), UploadThread::tr("本地图片无法读取") };
    // The local file is looked at first, because a missing or unreadable one explains the failure
    // whatever the store or the server said.
    if (filename.isEmpty() || !QFileInfo(filename).isReadable())
        return unreadable;
    if (!uploaded) {
        const QString storeCode = file.getErrorCode();
        if (storeCode == QLatin1String("FileError"))
            return unreadable;
        if (storeCode.isEmpty() || storeCode == QLatin1String("NetworkError")) {
            // nothing came back from the store
            const QNetworkReply::NetworkError error = file.uploadError();
            QString words = Fendal::NetworkWords::forError(error);
            if (words.isEmpty())
                words = UploadThread::tr("网络错误");
            if (error == QNetworkReply::TimeoutError)
                return { words, UploadThread::tr("图片服务器没有应答") };
            if (error == QNetworkReply::RemoteHostClosedError)
                return { words, UploadThread::tr("与图片服务器的连接中断") };
            return { words, UploadThread::tr("无法连接图片服务器") };
        }
        QString words = UploadThread::tr("图片服务器拒绝保存");
        if (!file.getErrorMsg().isEmpty())
            words += UploadThread::tr("：") + file.getErrorMsg().left(80);
        return { storeCode, words };
    }
    const QString answer = reply.trimmed();
    // A short plain answer is shown as it is, so "no" stays "no"; one of more than 20 characters
    // or with a "<", as in an HTML page, is replaced by a fixed word. The fuller reason follows in
    // the second part.
    const QString code = answer.isEmpty() ? UploadThread::tr("无应答")
                                          : (answer.size() <= 20 && !answer.contains(QLatin1Char('<'))
                                                     ? answer
                                                     : UploadThread::tr("被拒绝"));
    return { code, UploadThread::tr("图片已保存，服务器未确认：") + ReplyFailure::reason(reply) };
}

} // namespace

UploadThread::UploadThread(QObject *parent)
    : QThread(parent)
{
}

// Deleted by releaseInstance() only once its thread has ended.
UploadThread::~UploadThread() = default;

UploadThread *UploadThread::getInstance()
{
    if (!m_instance)
        m_instance = new UploadThread;
    return m_instance;
}

void UploadThread::releaseInstance()
{
    UploadThread *queue = m_instance;
    // Cleared first, so that a reply handler or a new getInstance() call no longer meets the queue
    // that is ending.
    m_instance = nullptr;
    if (!queue)
        return;
    // The upload under way is finished, no further one started. It gets a
    // short while; one that takes longer goes on alone and the queue goes
    // once it has ended. No quit(): the transfers of run() wait in event
    // loops of their own, which a quit would end at once.
    queue->setEnd();
    queue->wait(ThreadJoin::DefaultBoundMs);
    ThreadJoin::whenEnded(queue, QCoreApplication::instance(), [queue] { delete queue; });
}

void UploadThread::addTask(const QString &url, const QString &filename, const QString &table,
                           const QString &id, const QString &serverfile, bool isnew, int flag,
                           const QString &batch)
{
    Q_UNUSED(flag)
    QVariantMap task;
    task.insert(QStringLiteral("url"), url);
    task.insert(QStringLiteral("filename"), filename);
    task.insert(QStringLiteral("id"), id);
    task.insert(QStringLiteral("table"), table);
    task.insert(QStringLiteral("isnew"), isnew);
    task.insert(QStringLiteral("serverfile"), serverfile);
    task.insert(QStringLiteral("batch"), batch);
    {
        QMutexLocker lock(&m_mutex);
        m_incoming.append(task);
        // Counted under the lock that publishes the task, so run() cannot end it before its batch
        // knows of it.
        if (!batch.isEmpty())
            ++m_batches[batch].open;
    }
    emit sAddImage(serverfile, QFileInfo(filename).completeBaseName());
}

void UploadThread::startUpload()
{
    // the service is tried again: what it missed of earlier tasks goes first
    resendTakeBacks();
    // run() collects m_incoming at the top of each pass, so tasks added during an upload join the
    // queue without a restart.
    if (!isRunning())
        start(QThread::InheritPriority);
}

int UploadThread::taskCount()
{
    QMutexLocker lock(&m_mutex);
    // The task being uploaded is included, as it stays in m_pending until it is stored, given up
    // or cancelled.
    return m_pending.size() + m_incoming.size();
}

void UploadThread::setEnd()
{
    QMutexLocker lock(&m_mutex);
    m_end = true;
}

void UploadThread::downloadUpdate(qint64 done, qint64 total, HttpFile *file)
{
    Q_UNUSED(file)
    QString current;
    {
        QMutexLocker lock(&m_mutex);
        current = m_current;
    }
    emit sDownloadProcess(done, total, current);
}

void UploadThread::deleteUploadRow(const QString &serverfile)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);
    // The url column holds the object URL, which tasks carry as "serverfile", not the command
    // address they carry as "url".
    query.prepare(QStringLiteral("DELETE FROM upload WHERE url = ?"));
    query.addBindValue(serverfile);
    if (!query.exec())
        qDebug() << "delete from upload failed";
}

void UploadThread::recordPending(const QList<QVariantMap> &tasks)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    // One transaction for the whole list, so a long one costs a single commit instead of one per
    // task.
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO upload (url,fileName) VALUES(?, ?)"));
    for (const QVariantMap &task : tasks) {
        query.addBindValue(fieldText(task, "serverfile"));
        query.addBindValue(fieldText(task, "filename"));
        query.exec();
    }
    db.commit();
}

void UploadThread::recordError(const QVariantMap &task, const QString &code, const QString &reason)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("INSERT INTO upload_error (tableName,fileName,is_read,error_msg,error_code) "
                                 "VALUES(?, ?, 0, ?, ?)"));
    query.addBindValue(fieldText(task, "table"));
    query.addBindValue(QFileInfo(fieldText(task, "filename")).fileName());
    // Values are bound in column order: error_msg comes before error_code, the reverse of this
    // method's parameters.
    query.addBindValue(reason);
    query.addBindValue(code);
    if (!query.exec())
        qDebug() << "insert into upload_error failed";
}

// Looks the task up by URL instead of dropping the first entry, since cancelTask() may have taken
// it out during the upload. Then nothing matches and the list stays as it is.
void UploadThread::removePending(const QString &serverfile)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_pending.size(); ++i) {
        if (fieldText(m_pending.at(i), "serverfile") == serverfile) {
            m_pending.removeAt(i);
            return;
        }
    }
}

// The next task is copied, not taken out, so a failed one stays first and is tried again. Tasks
// are moved and listed in the upload table even when m_end is set; only the handing out of a next
// one stops.
bool UploadThread::takeIncoming(QVariantMap *next, int *pendingCount, bool *took)
{
    QList<QVariantMap> taken;
    bool more = false;
    {
        QMutexLocker lock(&m_mutex);
        taken = m_incoming;
        m_incoming.clear();
        m_pending.append(taken);
        *pendingCount = m_pending.size();
        more = !m_pending.isEmpty() && !m_end;
        if (more) {
            *next = m_pending.first();
            m_current = fieldText(*next, "serverfile");
        }
    }
    *took = !taken.isEmpty();
    // rows are listed outside the lock so that cancelTask never waits on the disk
    if (*took)
        recordPending(taken);
    return more;
}

void UploadThread::run()
{
    // attempts per object URL, so a failing task cannot hold the queue forever
    QHash<QString, int> attempts;
    for (;;) {
        QVariantMap task;
        int taken = 0;
        bool took = false;
        const bool more = takeIncoming(&task, &taken, &took);
        if (took)
            emit sChangeCount(taken);
        if (!more)
            break;

        const QString url = fieldText(task, "url");
        const QString filename = fieldText(task, "filename");
        const QString serverfile = fieldText(task, "serverfile");
        const QString table = fieldText(task, "table");

        // A new object per pass starts without the error state of an earlier try, and its local
        // event loops run on this thread.
        auto *file = new HttpFile(false);
        // The queue object lives in the thread that created it, not in the one run() works on; a
        // default connection would queue the progress there.
        connect(file, &HttpFile::sDownloadProcess, this, &UploadThread::downloadUpdate,
                Qt::DirectConnection);

        bool uploaded = false;
        if (!filename.isEmpty()) {
            uploaded = file->uploadToObjectStore(filename, serverfile);
            if (uploaded && url != QLatin1String(NO_REQUEST))
                file->sendServerRequest(url);
        }
        // Tasks marked NO_REQUEST have no command to send, so the stored file alone counts as
        // success.
        const QString reply = url == QLatin1String(NO_REQUEST) ? QStringLiteral("yes") : file->getServRet();
        // For these tables a positive number is a good answer too: "42" counts as success, while
        // text that is no number converts to 0 and does not.
        const bool newId = (table == QLatin1String("product") || table == QLatin1String("color_setting"))
                && reply.toInt() > 0;

        if (uploaded && (reply == QLatin1String("yes") || newId)) {
            attempts.remove(serverfile);
            // The task leaves the table and the list before the signals go out, so the count they
            // carry no longer includes it.
            deleteUploadRow(serverfile);
            removePending(serverfile);
            emit sChangeCount(pendingCount());
            emit sUploadDone(serverfile);
            endBatchTask(task, true);
            if (reply == QLatin1String("yes")) {
                if (table == QLatin1String("goods"))
                    emit sAddSuccess(filename);
                else if (table == QLatin1String("nareth"))
                    emit sUpLoadNarethSucess(fieldText(task, "id"));
            } else {
                emit sUploadProductOk(filename, reply);
            }
        } else {
            // a task without a file cannot get better by trying again; a
            // store that stays silent costs a whole time-out per try, so
            // it gets fewer
            const bool silent = !uploaded && file->uploadError() == QNetworkReply::TimeoutError;
            // A missing counter starts at 0, so the first failure makes it 1. Failures of both
            // kinds are counted together, and only the limit depends on the latest one: after a
            // refusal, a silent second try is already measured against MaxSilentAttempts.
            const int tried = filename.isEmpty() ? MaxAttempts : ++attempts[serverfile];
            if (tried >= (silent ? MaxSilentAttempts : MaxAttempts)) {
                attempts.remove(serverfile);
                // The reason is read from the transfer object, so this has to come before it is
                // deleted below.
                const QPair<QString, QString> failure = failureOf(filename, uploaded, reply, *file);
                recordError(task, failure.first, failure.second);
                removePending(serverfile);
                // An album page exists for its picture only: the page the
                // server made for one that never came is taken back, from
                // the GUI thread, whose network manager outlives this run.
                if (table == QLatin1String("album") && task.value(QStringLiteral("isnew")).toBool())
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [task] { deleteOnServer(task); },
                                              Qt::QueuedConnection);
                emit sDeleteOne(serverfile);
                emit sAddFail();
                emit sChangeCount(pendingCount());
                endBatchTask(task, false);
            }
        }

        // The queue's own run() has no event loop: what this task's
        // transfers posted to this thread (the replies' deferred deletes,
        // the network manager's own events) is handed on here, so it does
        // not pile up over a long queue. Only ever off the GUI thread.
        QCoreApplication::processEvents();
        delete file;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_current.clear();
    }
    // Sent whenever the loop is left, so also after setEnd() with tasks still pending.
    emit sUploadOver();
}

int UploadThread::pendingCount()
{
    QMutexLocker lock(&m_mutex);
    return m_pending.size();
}

void UploadThread::deleteOnServer(const QVariantMap &task)
{
    const QString table = fieldText(task, "table");
    const QString id = fieldText(task, "id");
    // Nothing is taken back for this table, so a cancelled new record gets no request.
    if (table == QLatin1String("color_setting"))
        return;
    // There is no return here: a bom is also kept and then sent as a delete_upload command.
    if (table == QLatin1String("bom"))
        BomLogic::removeBom(id);
    keepTakeBack(table, id);
}

void UploadThread::keepTakeBack(const QString &table, const QString &id)
{
    // kept before it is sent: a service that is away, or a program that is
    // ended before the answer, leaves it for the next try
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    prepareTakeBackTable(db);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO upload_takeback (tableName, recordId) VALUES(?, ?)"));
    query.addBindValue(table);
    query.addBindValue(id);
    if (!query.exec())
        qDebug() << "keeping a taking back failed" << table << id;
    // a new one gets its own rounds of resends
    retryState().rounds = 0;
    // Sent even when the insert failed; then there may be no row to resend from, and this try is
    // the only one.
    sendTakeBack(table, id);
}

void UploadThread::sendTakeBack(const QString &table, const QString &id)
{
    const QString key = takeBackKey(table, id);
    if (takeBacksOut().contains(key))
        return;
    QString endpoint;
    QString command;
    // the page, room or record the server made for a file that never came
    bool yesOnly = false;
    if (table == QLatin1String("goods")) {
        endpoint = QStringLiteral("store");
        command = Fendal::VCommand(QStringLiteral("delete_goods")).add(QStringLiteral("ids"), id);
    } else if (table == QLatin1String("nareth")) {
        endpoint = QStringLiteral("nareth-admin");
        // This command is put together by hand, so the id has to be encoded or an "&" in it would
        // start another parameter.
        command = QStringLiteral("&a=deletProduct&id=") + Fendal::VCommand::encodeValue(id);
    } else {
        endpoint = QStringLiteral("defalut");
        command = Fendal::VCommand(QStringLiteral("delete_upload"))
                          .add(QStringLiteral("tableName"), table)
                          .add(QStringLiteral("id"), id);
        yesOnly = true;
    }
    QNetworkReply *reply = Fendal::VNetwork::getInstance(endpoint)->getData(command, false, false);
    if (!reply)
        return;
    // Marked only once a request exists, since the reply handler is what clears the mark; set
    // earlier, it would block this record's resends after a null reply.
    takeBacksOut().insert(key);
    Fendal::VReply::onFinished(reply, QCoreApplication::instance(), [key, table, id, yesOnly](QNetworkReply *reply) {
        takeBacksOut().remove(key);
        // Kept in a variable because readAll() empties the reply; the failure text further down is
        // built from it.
        const QString body = QString::fromUtf8(reply->readAll()).trimmed();
        // "delete_upload" says "yes" once the record is gone; the other
        // commands' answers are only read as having come
        const bool taken = reply->error() == QNetworkReply::NoError
                && (!yesOnly || body == QLatin1String("yes"));
        // an answer for another account's database changes nothing here
        if (taken && takeBackKey(table, id) == key) {
            QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
            query.prepare(QStringLiteral("DELETE FROM upload_takeback WHERE tableName = ? AND recordId = ?"));
            query.addBindValue(table);
            query.addBindValue(id);
            if (!query.exec())
                qDebug() << "dropping a taken back record failed" << table << id;
        } else if (!taken) {
            qDebug() << "taking back" << table << id << "not answered, kept:"
                     << ReplyFailure::reason(reply, body);
        }
        if (!taken)
            scheduleRetry();
        else
            retryState().rounds = 0;
        if (m_instance)
            emit m_instance->sTakeBackEnded(table, id, taken);
    });
}

// A first delay of 0 or less turns the timed resends off. The maximum is never below the first
// delay: 1000 and 200 become 1000 and 1000. A waiting timer is stopped, so the new values hold
// from the next failure.
void UploadThread::setRetryDelay(int msecs, int maxMsecs)
{
    RetryState &state = retryState();
    state.firstDelayMs = qMax(0, msecs);
    state.maxDelayMs = qMax(state.firstDelayMs, maxMsecs);
    state.rounds = 0;
    if (state.timer)
        state.timer->stop();
}

void UploadThread::scheduleRetry()
{
    RetryState &state = retryState();
    if (state.firstDelayMs <= 0 || state.rounds >= RetryRounds)
        return;
    if (!state.timer) {
        state.timer = new QTimer(QCoreApplication::instance());
        state.timer->setSingleShot(true);
        QObject::connect(state.timer, &QTimer::timeout, [] {
            // offline nobody answers: the next online sign-in sends them
            if (!PhotoManager::offline())
                resendTakeBacks();
        });
    }
    // One timer serves all records, as resendTakeBacks() goes through every kept one; failures
    // that come while it waits therefore use up a single step.
    if (state.timer->isActive())
        return;
    qint64 delay = state.firstDelayMs;
    // The delay doubles with each earlier round: 15000 ms gives 15000, 30000, 60000 and so on. The
    // loop stops at the maximum, so the value cannot grow without bound, and the line that starts
    // the timer trims an overshoot.
    for (int i = 0; i < state.rounds && delay < state.maxDelayMs; ++i)
        delay *= 2;
    ++state.rounds;
    state.timer->start(int(qMin<qint64>(delay, state.maxDelayMs)));
}

int UploadThread::retryDelayDue()
{
    const RetryState &state = retryState();
    // Gives the whole delay chosen for the waiting timer, not the time left, and -1 when none is
    // waiting.
    return state.timer && state.timer->isActive() ? state.timer->interval() : -1;
}

void UploadThread::resendTakeBacks()
{
    // the takings back go out through the GUI thread's network manager
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &UploadThread::resendTakeBacks, Qt::QueuedConnection);
        return;
    }
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.isOpen() || !prepareTakeBackTable(db))
        return;
    // All rows are read before the first send, so the list is not changed by what sendTakeBack()
    // and its replies do to the table.
    QList<QPair<QString, QString>> kept;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT tableName, recordId FROM upload_takeback ORDER BY id")))
        return;
    while (query.next())
        kept << qMakePair(query.value(0).toString(), query.value(1).toString());
    for (const auto &record : qAsConst(kept))
        sendTakeBack(record.first, record.second);
    for (const QString &albumId : possiblePageAlbums())
        checkPossiblePages(albumId);
}

void UploadThread::keepPossiblePage(const QString &albumId, const QStringList &listedIds)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.isOpen() || !preparePossiblePageTable(db))
        return;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO album_page_possible (albumId, listedIds) VALUES(?, ?)"));
    query.addBindValue(albumId);
    // Ids 3 and 7 become "3,7"; an album without pages gives an empty text, which is split back
    // into an empty set.
    query.addBindValue(listedIds.join(QLatin1Char(',')));
    if (!query.exec())
        qDebug() << "keeping a possible album page failed" << albumId;
    // the service is looked at again once it may answer
    retryState().rounds = 0;
    scheduleRetry();
}

QStringList UploadThread::possiblePageAlbums()
{
    QStringList albums;
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.isOpen() || !preparePossiblePageTable(db))
        return albums;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT albumId FROM album_page_possible ORDER BY id")))
        return albums;
    while (query.next()) {
        const QString albumId = query.value(0).toString();
        // One page list settles every add of an album, so an album with several rows is named
        // once, in the order of its first row.
        if (!albums.contains(albumId))
            albums << albumId;
    }
    return albums;
}

QStringList UploadThread::takeBackHalfMadePages(const QString &albumId, const QVariantList &pages)
{
    QStringList taken;
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.isOpen() || !preparePossiblePageTable(db))
        return taken;
    QList<QSet<QString>> adds;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT listedIds FROM album_page_possible WHERE albumId = ? ORDER BY id"));
    query.addBindValue(albumId);
    if (!query.exec())
        return taken;
    while (query.next()) {
        const QStringList listed = query.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        adds << QSet<QString>(listed.begin(), listed.end());
    }
    if (adds.isEmpty())
        return taken;

    // a page an upload of this program is still storing is no stray one,
    // and one already being taken back is counted for its own add
    QSet<QString> filling = m_instance ? m_instance->openTaskIds(QStringLiteral("album")) : QSet<QString>();
    filling.unite(keptTakeBackIds(QStringLiteral("album")));
    QList<qlonglong> blank;
    for (const QVariant &page : pages) {
        const QVariantMap map = page.toMap();
        bool number = false;
        // Read through text, so an id given as a JSON number and one given as a string are treated
        // alike; anything that is no positive number is skipped.
        const qlonglong id = map.value(QStringLiteral("id")).toString().toLongLong(&number);
        if (!number || id <= 0 || filling.contains(QString::number(id)))
            continue;
        if (map.value(QStringLiteral("file_url")).toString().trimmed().isEmpty()
            && map.value(QStringLiteral("thumb_url")).toString().trimmed().isEmpty())
            blank << id;
    }
    std::sort(blank.begin(), blank.end());
    // each kept add made one page at most, one its album did not list then
    for (const QSet<QString> &listed : qAsConst(adds)) {
        // Takes the lowest blank page this add did not list. With adds that listed {1,2} and
        // {1,2,5} and blank pages 2, 5, 6 and 7, the first add skips 2 and takes 5, the second
        // skips 2 and takes 6. Pages 2 and 7 stay: 2 was there before, and 7 has no add left to
        // explain it.
        for (int i = 0; i < blank.size(); ++i) {
            const QString id = QString::number(blank.at(i));
            if (listed.contains(id))
                continue;
            taken << id;
            blank.removeAt(i);
            break;
        }
    }
    // the list has answered: what it did not show was never made
    QSqlQuery forget(db);
    forget.prepare(QStringLiteral("DELETE FROM album_page_possible WHERE albumId = ?"));
    forget.addBindValue(albumId);
    if (!forget.exec())
        qDebug() << "forgetting possible album pages failed" << albumId;
    for (const QString &id : qAsConst(taken)) {
        qDebug() << "album" << albumId << "page" << id << "was made by an add that brought no answer: taken back";
        keepTakeBack(QStringLiteral("album"), id);
    }
    return taken;
}

void UploadThread::checkPossiblePages(const QString &albumId)
{
    const QString key = Fendal::VDataBase::getInstance()->path() + QLatin1Char('\n') + albumId;
    if (pageListsOut().contains(key))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("album"))
                                   ->getData(Fendal::VCommand(QStringLiteral("load_album"))
                                                     .add(QStringLiteral("aid"), albumId));
    if (!reply)
        return;
    pageListsOut().insert(key);
    Fendal::VReply::onFinished(reply, QCoreApplication::instance(), [key, albumId](QNetworkReply *reply) {
        pageListsOut().remove(key);
        const QByteArray body = reply->readAll();
        const QJsonValue pages = QJsonDocument::fromJson(body).object().value(QStringLiteral("album"));
        // an answer for another account's database changes nothing here
        const bool here = key == Fendal::VDataBase::getInstance()->path() + QLatin1Char('\n') + albumId;
        // A body that is no JSON gives an undefined value, so it is treated as a failed request;
        // an empty array is a real answer and settles the album's rows.
        if (reply->error() == QNetworkReply::NoError && pages.isArray()) {
            // Otherwise the rows belong to the other database and stay there for a later check.
            if (here)
                takeBackHalfMadePages(albumId, pages.toArray().toVariantList());
        } else {
            qDebug() << "album" << albumId << "list not read for a possible page:"
                     << ReplyFailure::reason(reply, QString::fromUtf8(body));
            scheduleRetry();
        }
    });
}

QSet<QString> UploadThread::openTaskIds(const QString &table)
{
    QSet<QString> ids;
    QMutexLocker lock(&m_mutex);
    // Both lists are read under one lock, because takeIncoming() moves tasks between them and one
    // in transit would otherwise be missed.
    for (const QList<QVariantMap> *list : {&m_pending, &m_incoming}) {
        for (const QVariantMap &task : *list) {
            if (fieldText(task, "table") == table)
                ids.insert(fieldText(task, "id"));
        }
    }
    return ids;
}

QSet<QString> UploadThread::keptTakeBackIds(const QString &table)
{
    QSet<QString> ids;
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.isOpen() || !prepareTakeBackTable(db))
        return ids;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT recordId FROM upload_takeback WHERE tableName = ?"));
    query.addBindValue(table);
    if (query.exec()) {
        while (query.next())
            ids.insert(query.value(0).toString());
    }
    return ids;
}

QStringList UploadThread::keptTakeBacks()
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    QStringList kept;
    if (!db.isOpen() || !prepareTakeBackTable(db))
        return kept;
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT tableName, recordId FROM upload_takeback ORDER BY id"));
    while (query.next())
        kept << query.value(0).toString() + QLatin1Char(':') + query.value(1).toString();
    return kept;
}

void UploadThread::cancelTask(const QString &objectUrl)
{
    // Done before the search, so a row whose task is no longer queued goes as well.
    deleteUploadRow(objectUrl);

    QVariantMap task;
    {
        QMutexLocker lock(&m_mutex);
        bool found = false;
        for (QList<QVariantMap> *list : {&m_pending, &m_incoming}) {
            for (int i = 0; i < list->size() && !found; ++i) {
                if (fieldText(list->at(i), "serverfile") == objectUrl) {
                    task = list->takeAt(i);
                    found = true;
                }
            }
        }
        if (!found)
            return;
    }
    // Only records made for this upload are taken back; one that existed before stays. The sets
    // behind the taking back belong to the GUI thread, so a new task has to be cancelled from
    // there.
    if (task.value(QStringLiteral("isnew")).toBool())
        deleteOnServer(task);
    endBatchTask(task, false);
}

void UploadThread::endBatchTask(const QVariantMap &task, bool stored)
{
    const QString batch = fieldText(task, "batch");
    if (batch.isEmpty())
        return;
    Batch over;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_batches.find(batch);
        if (it == m_batches.end())
            return;
        (stored ? it->stored : it->failed).append(fieldText(task, "serverfile"));
        // `open` counts the batch's tasks not yet ended: with three tasks it goes 3, 2, 1, 0, and
        // only the last call goes on to the signal.
        if (--it->open > 0)
            return;
        // Copied and erased under the lock, sent after it, so a slot may add tasks under the same
        // batch name, which start a new count.
        over = *it;
        m_batches.erase(it);
    }
    emit sBatchOver(batch, over.stored, over.failed);
}

void UploadThread::cancelAll()
{
    for (;;) {
        QString objectUrl;
        {
            // The lock covers the look-up only, since cancelTask() takes it again itself. Each
            // round takes the entry it found off its list, which brings the loop to its end.
            QMutexLocker lock(&m_mutex);
            if (!m_pending.isEmpty())
                objectUrl = fieldText(m_pending.first(), "serverfile");
            else if (!m_incoming.isEmpty())
                objectUrl = fieldText(m_incoming.first(), "serverfile");
            else
                return;
        }
        cancelTask(objectUrl);
    }
}
