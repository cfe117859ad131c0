/*
 * Sends upload tasks through the manager's pool to a fake object store and compares what the store
 * received, which signals arrived and what the task's row shows. The upload tests go through
 * run(), which connects recorders, hands the task over and returns an Outcome once the task has
 * deleted itself. Directory, store, settings and the manager with its window are shared, so rows
 * and counters add up from test to test, and a test that changes a setting has to undo it. The
 * test that releases the manager must stay the last slot, because instance() gives null
 * afterwards.
 */
#include "testmain.h"

#include "button.h"
#include "fakeobjectstore.h"
#include "objectstoresettings.h"
#include "threadjoin.h"
#include "titlebar.h"
#include "vsetting.h"
#include "vxtaskdlg.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"
#include "vxuploadview.h"
#include "vxuploadviewdelegate.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using Fendal::VSetting;
using VomixTest::FakeObjectStore;

namespace {

// What reached the GUI thread from one task, in arrival order.
struct Outcome
{
    // One label for each finished or error signal. Progress is kept in its own list, so a failed
    // upload that had already sent a part still has "error" as its single event.
    QStringList events;
    QList<QVariantList> finished;
    QList<QVariantList> progress;
    QStringList error;
    // Starts true and is only ever cleared, so one handler running on another thread is enough to
    // fail the check.
    bool allOnGuiThread = true;
};

// Guards capturedLog: the handler runs on whichever thread logs, which can be a pool thread and
// the GUI thread at once.
QMutex logMutex;
QStringList capturedLog;
QtMessageHandler previousHandler = nullptr;

// Passes each message on to the handler it replaced, so the test's normal output is still written
// while the text is collected.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&logMutex);
    capturedLog.append(text);
    previousHandler(type, context, text);
}

} // namespace

// The uploader: a task stores its file in parts through the manager's pool,
// its row in the task window follows, and every failed step ends in an
// error without any report of success.
class TestVXUploadManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void taskTakesPublicPrefix_data();
    void taskTakesPublicPrefix();
    void fileReachesStoreInParts_data();
    void fileReachesStoreInParts();
    void keyPairComesFromSettingsAndStaysOutOfTheLog();
    void failedStepEndsInError_data();
    void failedStepEndsInError();
    void rowPaintsItsState_data();
    void rowPaintsItsState();
    void longStateIsElidedNotCut();
    void stateTooltipShowsTheWordsAsTheyAre();
    void closeButtonHidesWindow();
    void hiddenWindowStillListsTask();
    void taskWindowStaysOverTheProgramWindow();
    void aNewUploadBringsTheTaskWindowForward_data();
    void aNewUploadBringsTheTaskWindowForward();
    void managerIsGoneAfterRelease();

private:
    QString writeFile(const QString &name, int size);
    static QByteArray contents(const QString &path);
    // Hands the task to the manager and waits until it has deleted itself,
    // which is queued behind everything it sent to the GUI thread.
    Outcome run(VXUploadTask *task);
    static QModelIndex rowOf(const QString &uuid);
    void useStore(FakeObjectStore *store);

    QTemporaryDir m_dir;
    // Made in initTestCase() and used by every later upload test, so its counters never start from
    // zero; tests compare with a count taken beforehand.
    std::unique_ptr<FakeObjectStore> m_store;
};

void TestVXUploadManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The store has to be up before the data functions run: taskTakesPublicPrefix_data() already
    // builds its expected addresses from baseUrl().
    m_store.reset(new FakeObjectStore);
    useStore(m_store.get());
}

void TestVXUploadManager::useStore(FakeObjectStore *store)
{
    // Uploads find their store through this setting. A test that points it elsewhere has to call
    // useStore(m_store.get()) again before it ends, or the tests after it would talk to the wrong
    // address.
    VSetting().setValue(QStringLiteral("oss_picture_host"), store->baseUrl());
}

QString TestVXUploadManager::writeFile(const QString &name, int size)
{
    // The buffer starts uninitialised, and the loop fills every byte with a random value. With
    // random contents, parts that were swapped, repeated or cut would show when the stored object
    // is compared with the file.
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Ends the whole run, since without the file the upload checks that follow would say nothing
    // about the uploader.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != size)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray TestVXUploadManager::contents(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

Outcome TestVXUploadManager::run(VXUploadTask *task)
{
    // Declared before receiver and so destroyed after it: the connections end before the lists
    // their lambdas write to are gone.
    Outcome outcome;
    // Context object of all the connections below. It lives on the calling thread, so a signal
    // emitted on a pool thread is queued to this one, and the lambdas are disconnected when run()
    // returns.
    QObject receiver;
    auto onGui = [&outcome] {
        if (QThread::currentThread() != qApp->thread())
            outcome.allOnGuiThread = false;
    };
    connect(task, &VXUploadTask::uploadFinished, &receiver, [&](const QString &name, const QString &url) {
        onGui();
        outcome.events << QStringLiteral("name,url");
        outcome.finished << QVariantList{name, url};
    });
    // Three signals share this name and differ only in their arguments, so qOverload picks one at
    // a time. The label added to events tells later which of them fired, and in what order.
    connect(task, qOverload<const QVariant &>(&VXUploadTask::uploadFinishedWithVariant), &receiver,
            [&](const QVariant &var) {
                onGui();
                outcome.events << QStringLiteral("var");
                outcome.finished << QVariantList{var};
            });
    connect(task, qOverload<const QString &, const QVariant &>(&VXUploadTask::uploadFinishedWithVariant),
            &receiver, [&](const QString &url, const QVariant &var) {
                onGui();
                outcome.events << QStringLiteral("url,var");
                outcome.finished << QVariantList{url, var};
            });
    connect(task,
            qOverload<const QString &, const QString &, const QVariant &>(&VXUploadTask::uploadFinishedWithVariant),
            &receiver, [&](const QString &remote, const QString &local, const QVariant &var) {
                onGui();
                outcome.events << QStringLiteral("remote,local,var");
                outcome.finished << QVariantList{remote, local, var};
            });
    connect(task, &VXUploadTask::uploadFinishedNameUrlVar, &receiver,
            [&](const QString &name, const QString &url, const QVariant &var) {
                onGui();
                outcome.events << QStringLiteral("name,url,var");
                outcome.finished << QVariantList{name, url, var};
            });
    connect(task, &VXUploadTask::uploadProgress, &receiver, [&](qlonglong sent, qlonglong total, const QString &uuid) {
        onGui();
        outcome.progress << QVariantList{sent, total, uuid};
    });
    connect(task, &VXUploadTask::uploadError, &receiver, [&](const QString &code, const QString &msg) {
        onGui();
        outcome.events << QStringLiteral("error");
        outcome.error << code << msg;
    });
    // The spy must be connected before the task is handed over. After the wait the pointer is
    // dead, because the task deletes itself; callers therefore copy url() and uuid() before they
    // call run().
    QSignalSpy gone(task, &QObject::destroyed);
    VXUploadManager::instance()->addTask(task);
    // Running out of the 60 seconds only warns. The Outcome then holds whatever had arrived, and
    // the caller's comparisons report the rest.
    if (!gone.wait(60000))
        qWarning("the task did not end");
    return outcome;
}

// Looks a row up by the task's uuid, since the same file name could be listed more than once.
// Gives an invalid index when no row matches, which tests also use to show that a row is gone.
// Needs a living manager, so it cannot be called after release().
QModelIndex TestVXUploadManager::rowOf(const QString &uuid)
{
    QStandardItemModel *rows = VXUploadManager::instance()->taskDialog()->view()->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->item(row)->data(VXUploadView::UuidRole).toString() == uuid)
            return rows->index(row, 0);
    }
    return QModelIndex();
}

void TestVXUploadManager::taskTakesPublicPrefix_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("key");
    // Both rows end at the same kind of address: a bare "photo/a.jpg" gets the store's base and a
    // slash in front, while an argument that already starts with them is taken unchanged. The key
    // is what remains after this prefix.
    const QString prefix = m_store->baseUrl() + QLatin1Char('/');
    QTest::newRow("bare key") << "photo/a.jpg" << prefix + "photo/a.jpg" << "photo/a.jpg";
    QTest::newRow("full address") << prefix + "cloud/b.png" << prefix + "cloud/b.png" << "cloud/b.png";
}

void TestVXUploadManager::taskTakesPublicPrefix()
{
    QFETCH(QString, argument);
    QFETCH(QString, url);
    QFETCH(QString, key);
    // These two are only built and never handed to the manager, so they can live on the stack.
    // Tasks that are run are made with new, because they delete themselves at the end.
    VXUploadTask first(QStringLiteral("/tmp/a.jpg"), argument);
    VXUploadTask second(QStringLiteral("/tmp/a.jpg"), argument, 5);
    QCOMPARE(first.url(), url);
    QCOMPARE(ObjectStoreSettings::objectKey(first.url()), key);
    QCOMPARE(second.var(), QVariant(5));
    QVERIFY(!first.var().isValid());
    // Braces around lower-case hex digits in groups of 8, 4, 4, 4 and 12. The uuid identifies a
    // task's row, so two tasks for the same file and key must still differ.
    const QRegularExpression braced(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    QVERIFY2(braced.match(first.uuid()).hasMatch(), qPrintable(first.uuid()));
    QVERIFY(first.uuid() != second.uuid());
}

void TestVXUploadManager::fileReachesStoreInParts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("parts");
    // A part holds 204800 bytes and the last one takes the rest: 300000 - 204800 = 95200. A size
    // that divides evenly, such as 614400 = 3 * 204800, must not produce an empty part at the end.
    QTest::newRow("exactly one part") << 204800 << QList<int>{204800};
    QTest::newRow("one and a rest") << 300000 << QList<int>{204800, 95200};
    QTest::newRow("three whole parts") << 614400 << QList<int>{204800, 204800, 204800};
}

void TestVXUploadManager::fileReachesStoreInParts()
{
    QFETCH(int, size);
    QFETCH(QList<int>, parts);
    const QString name = QStringLiteral("cover_%1.jpg").arg(size);
    const QString path = writeFile(name, size);
    const QString key = QStringLiteral("photo/") + name;
    // The store also holds the uploads of earlier rows, so the check is for exactly one more than
    // now.
    const int completedBefore = m_store->completedUploads().size();

    auto *task = new VXUploadTask(path, key);
    task->setVar(QStringLiteral("product-7"));
    // Copied now because run() returns only after the task is gone.
    const QString url = task->url();
    const QString uuid = task->uuid();
    const Outcome outcome = run(task);

    QCOMPARE(m_store->completedUploads().size(), completedBefore + 1);
    const FakeObjectStore::CompletedUpload stored = m_store->completedUploads().last();
    QCOMPARE(stored.key, key);
    QCOMPARE(stored.partSizes, parts);
    QCOMPARE(m_store->object(key), contents(path));
    QCOMPARE(m_store->signatureFailures(), 0);

    // progress once per part, then the five finished signals in order
    QList<QVariantList> progress;
    qlonglong sent = 0;
    // The sent value is a running sum, not the size of the part. For 300000 bytes the expected
    // reports are 204800 of 300000 and then 300000 of 300000.
    for (int part : parts)
        progress << QVariantList{sent += part, qlonglong(size), uuid};
    QCOMPARE(outcome.progress, progress);
    QCOMPARE(outcome.events, (QStringList{"name,url", "var", "url,var", "remote,local,var", "name,url,var"}));
    const QVariant var(QStringLiteral("product-7"));
    // The same upload is reported five times with different arguments. In the fourth the address
    // comes before the local path; both are strings, so swapping them would still compile.
    QCOMPARE(outcome.finished, (QList<QVariantList>{{name, url}, {var}, {url, var}, {url, path, var},
                                                    {name, url, var}}));
    QVERIFY(outcome.allOnGuiThread);

    // the task window is up and its row reads done
    VXTaskDlg *window = VXUploadManager::instance()->taskDialog();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("上传"));
    const QModelIndex row = rowOf(uuid);
    QVERIFY(row.isValid());
    QCOMPARE(row.data(VXUploadView::NameRole).toString(), name);
    QCOMPARE(row.data(VXUploadView::PercentRole).toInt(), 100);
    QCOMPARE(row.data(VXUploadView::OkRole).toBool(), true);
    QCOMPARE(VXUploadViewDelegate::stateText(row), QStringLiteral("上传成功"));
}

void TestVXUploadManager::keyPairComesFromSettingsAndStaysOutOfTheLog()
{
    const QString id = QStringLiteral("Zx81IdForTesting");
    const QString secret = QStringLiteral("SecretThatMustNotBeLogged4242");
    VSetting().setValue(QStringLiteral("oss_access_key_id"), id);
    VSetting().setValue(QStringLiteral("oss_access_key_secret"), secret);
    // This store is built with the same pair as the settings, so zero signature failures together
    // with the stored object show that the task signed with the values it read from there.
    FakeObjectStore store(QStringLiteral("zelkarin"), id, secret);
    useStore(&store);
    // Cleared before the handler is installed, while nothing else writes to the list yet.
    capturedLog.clear();
    previousHandler = qInstallMessageHandler(captureMessage);

    const QString path = writeFile(QStringLiteral("keyed.png"), 250000);
    auto *task = new VXUploadTask(path, QStringLiteral("photo/keyed.png"));
    const Outcome outcome = run(task);

    // The handler goes back before the lock is taken. The other way round, a message logged here
    // while the lock is held would enter captureMessage() and wait for a mutex its own thread
    // already owns.
    qInstallMessageHandler(previousHandler);
    QMutexLocker lock(&logMutex);
    // Settings and store are put back before the first comparison, because a failing QCOMPARE
    // leaves the function at once and the later tests would inherit this key pair and the address
    // of a store that no longer exists.
    VSetting().remove(QStringLiteral("oss_access_key_id"));
    VSetting().remove(QStringLiteral("oss_access_key_secret"));
    useStore(m_store.get());

    QCOMPARE(outcome.error, QStringList());
    QCOMPARE(store.signatureFailures(), 0);
    QCOMPARE(store.object(QStringLiteral("photo/keyed.png")), contents(path));
    QVERIFY(!capturedLog.isEmpty()); // the task does log its steps
    for (const QString &line : qAsConst(capturedLog))
        QVERIFY2(!line.contains(secret), qPrintable(line));
}

void TestVXUploadManager::failedStepEndsInError_data()
{
    QTest::addColumn<int>("operation"); // -1: the store is not asked to fail
    QTest::addColumn<int>("status");
    // Only the part uploads name a part; the other rows pass 0.
    QTest::addColumn<int>("partNumber");
    QTest::addColumn<QString>("file");  // "missing", "refused" or a size
    // The HTTP status as text when the store answered, and "0" when the upload failed without an
    // answer: no file to read or no connection.
    QTest::addColumn<QString>("code");
    // Whether the upload had been opened at the store before the failing step, which decides the
    // expected count of initiate requests.
    QTest::addColumn<bool>("initiated");
    QTest::newRow("initiate refused") << int(FakeObjectStore::Initiate) << 403 << 0 << "300000" << "403" << false;
    // 500000 bytes make three parts, 204800 + 204800 + 90400, so the failure falls after a part
    // that was stored and before one that is never sent.
    QTest::newRow("second part") << int(FakeObjectStore::UploadPart) << 500 << 2 << "500000" << "500" << true;
    QTest::newRow("first part") << int(FakeObjectStore::UploadPart) << 503 << 1 << "100000" << "503" << true;
    QTest::newRow("listing") << int(FakeObjectStore::ListParts) << 500 << 0 << "300000" << "500" << true;
    QTest::newRow("completion") << int(FakeObjectStore::Complete) << 500 << 0 << "300000" << "500" << true;
    QTest::newRow("missing file") << -1 << 0 << 0 << "missing" << "0" << false;
    QTest::newRow("refused connection") << -1 << 0 << 0 << "refused" << "0" << false;
}

void TestVXUploadManager::failedStepEndsInError()
{
    QFETCH(int, operation);
    QFETCH(int, status);
    QFETCH(int, partNumber);
    QFETCH(QString, file);
    QFETCH(QString, code);
    QFETCH(bool, initiated);

    // The row's tag becomes part of file name and key, for example "second part" gives
    // fail_second_part.jpg. Each row has a key of its own, so the check that no object exists
    // cannot be upset by another row.
    const QString name = QStringLiteral("fail_%1.jpg").arg(QTest::currentDataTag()).replace(' ', '_');
    const QString path = file == QLatin1String("missing") ? m_dir.filePath(QStringLiteral("nothing_here.jpg"))
                                                          : writeFile(name, file == QLatin1String("refused") ? 1000 : file.toInt());
    const QString key = QStringLiteral("photo/") + name;
    if (operation >= 0)
        m_store->failNext(FakeObjectStore::Operation(operation), 1, status, partNumber);
    if (file == QLatin1String("refused")) {
        // a port that was just free and is closed again
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // The address is changed before the task is built below, as the task takes its url from
        // this setting.
        VSetting().setValue(QStringLiteral("oss_picture_host"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
    const int initiatesBefore = m_store->operationCount(FakeObjectStore::Initiate);
    const int completedBefore = m_store->completedUploads().size();

    auto *task = new VXUploadTask(path, key, 3);
    const QString uuid = task->uuid();
    const Outcome outcome = run(task);
    // Back to the shared store before any check can leave the function.
    useStore(m_store.get());

    // Exactly one event: neither a finished signal before or after the error nor a second error.
    QCOMPARE(outcome.events, QStringList{"error"});
    QCOMPARE(outcome.error.value(0), code);
    QVERIFY(outcome.allOnGuiThread);
    QCOMPARE(m_store->completedUploads().size(), completedBefore);
    QVERIFY(!m_store->hasObject(key));
    // A refused initiate request is counted by the store as well, so that row expects 1 although
    // no upload was opened. With a missing file or a refused connection no request arrives and the
    // count stays the same.
    QCOMPARE(m_store->operationCount(FakeObjectStore::Initiate) - initiatesBefore,
             initiated || operation == FakeObjectStore::Initiate ? 1 : 0);
    // an upload left open would keep its parts in the bucket
    QCOMPARE(m_store->openUploads(), 0);
    // The message has to name the file, so that the user can tell which one could not be read.
    if (file == QLatin1String("missing"))
        QVERIFY(outcome.error.value(1).contains(QStringLiteral("nothing_here.jpg")));

    const QModelIndex row = rowOf(uuid);
    QVERIFY(row.isValid());
    QCOMPARE(row.data(VXUploadView::OkRole).toBool(), false);
    QCOMPARE(row.data(VXUploadView::MessageRole).toString(), outcome.error.value(1));
    // said in the program's words: no answer at all is a network error, not
    // the transfer library's English
    const QString state = file == QLatin1String("refused") ? QStringLiteral("上传失败：网络错误或请求超时")
                                                           : QStringLiteral("上传失败：") + outcome.error.value(1);
    QCOMPARE(VXUploadViewDelegate::stateText(row), state);
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), state);
}

void TestVXUploadManager::rowPaintsItsState_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("state");
    // Colours expected near the row's left and right end. Progress fills from the left, so at 50
    // percent only the left sample is grey; done and failed colour the whole row, also when the
    // failure came at 50.
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    const QColor white(255, 255, 255);
    const QColor grey(205, 205, 205);
    QTest::newRow("waiting") << 0 << true << "等待上传" << white << white;
    QTest::newRow("half") << 50 << true << "上传中" << grey << white;
    QTest::newRow("done") << 100 << true << "上传成功" << QColor(205, 255, 205) << QColor(205, 255, 205);
    QTest::newRow("failed") << 50 << false << "上传失败：part refused" << QColor(255, 205, 205) << QColor(255, 205, 205);
}

void TestVXUploadManager::rowPaintsItsState()
{
    QFETCH(int, percent);
    QFETCH(bool, ok);
    QFETCH(QString, state);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    VXUploadView view;
    QPalette palette = view.palette();
    // The unfilled part is compared with white, so the base colour is fixed here and does not
    // depend on the platform's palette.
    palette.setColor(QPalette::Base, Qt::white);
    view.setPalette(palette);
    view.resize(400, 100);
    view.addRow(QStringLiteral("a.jpg"), QStringLiteral("{one}"), QString(), 0, true);
    // Sent and total are given as percent of 100, so 50 of 100 is the half-filled row.
    view.setProgress(percent, 100, QStringLiteral("{one}"));
    view.setProgress(1, 1, QStringLiteral("{another}")); // no such row: nothing changes
    if (!ok) {
        ObjectStoreStatus refused;
        refused.code = 500;
        refused.errorMessage = QStringLiteral("part refused");
        view.setState(QStringLiteral("{one}"), refused);
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex row = view.model()->index(0, 0);
    QCOMPARE(VXUploadViewDelegate::stateText(row), state);
    const QRect rect = view.visualRect(row);
    QCOMPARE(rect.height(), 30);
    // The viewport is grabbed and not the view, because visualRect() gives viewport coordinates
    // and a frame around the view would shift the samples.
    const QImage image = view.viewport()->grab().toImage();
    // Allows a difference of 3 in each channel, so grey 205 matches anything from 202 to 208.
    auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
    };
    // The two samples lie 4 pixels in from the ends, well to either side of the middle where a
    // half-done fill stops.
    const QColor atLeft = image.pixelColor(rect.left() + 4, rect.top() + 2);
    const QColor atRight = image.pixelColor(rect.right() - 4, rect.top() + 2);
    QVERIFY2(near(atLeft, left), qPrintable(atLeft.name()));
    QVERIFY2(near(atRight, right), qPrintable(atRight.name()));
}

// A state longer than its third of the row ends in "…": drawn centred and
// clipped, it lost its start and its end.
void TestVXUploadManager::longStateIsElidedNotCut()
{
    VXUploadView view;
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    view.setPalette(palette);
    view.resize(400, 100);
    view.addRow(QStringLiteral("a.jpg"), QStringLiteral("{one}"), QString(), 0, true);
    ObjectStoreStatus refused;
    refused.code = 500;
    refused.errorMessage = QStringLiteral("服务拒绝了这个分片服务拒绝了这个分片服务拒绝了这个分片");
    view.setState(QStringLiteral("{one}"), refused);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex row = view.model()->index(0, 0);
    const QRect rect = view.visualRect(row);
    // The state takes the last third of the row. Multiplying first keeps the integer division
    // exact enough: a width of 400 gives 800 / 3 = 266.
    const int stateLeft = rect.left() + rect.width() * 2 / 3;
    const QImage image = view.viewport()->grab().toImage();
    // Tells whether the columns from "from" up to but not including "to" hold a dark pixel
    // anywhere in the row's height. Black text counts, but the failed row's fill does not: 255,
    // 205, 205 has a grey value of about 222, far above 128.
    const auto inked = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
            }
        }
        return false;
    };
    // Checked first, since the two edge checks below would also pass if no text had been drawn at
    // all.
    QVERIFY(inked(stateLeft, rect.right()));
    // the text keeps clear of both edges of its part
    QVERIFY(!inked(stateLeft, stateLeft + 2));
    QVERIFY(!inked(rect.right() - 1, rect.right() + 1));
    // Only the drawn text is shortened; the tooltip keeps the whole message.
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), QStringLiteral("上传失败：") + refused.errorMessage);
}

// The store's words in the tooltip read as they are, never as markup.
void TestVXUploadManager::stateTooltipShowsTheWordsAsTheyAre()
{
    VXUploadView view;
    view.addRow(QStringLiteral("a.jpg"), QStringLiteral("{one}"), QString(), 0, true);
    ObjectStoreStatus refused;
    refused.code = 403;
    refused.errorMessage = QStringLiteral("签名<b>不符</b>，请重试");
    view.setState(QStringLiteral("{one}"), refused);
    const QModelIndex row = view.model()->index(0, 0);
    const QString state = VXUploadViewDelegate::stateText(row);
    // the fixture is one a tooltip would read as rich text
    QVERIFY(Qt::mightBeRichText(state));
    QVERIFY(state.contains(QStringLiteral("<b>不符</b>")));
    const QString tip = row.data(Qt::ToolTipRole).toString();
    // Stands in for the tooltip, which also chooses between rich and plain text by
    // mightBeRichText(). Comparing the resulting plain text accepts either way of writing the tip,
    // as long as the reader sees "<b>" as characters and not as bold type.
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    QCOMPARE(shown.toPlainText(), state);
}

void TestVXUploadManager::closeButtonHidesWindow()
{
    VXTaskDlg *window = VXUploadManager::instance()->taskDialog();
    // Shown here because the test cannot rely on an earlier one having left the window open.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // the caption's own close mark, inside the caption strip
    auto *strip = window->findChild<TitleBar *>();
    QVERIFY(strip);
    auto *close = strip->findChild<Button *>(QStringLiteral("btnClose"));
    QVERIFY(close && close->isVisible());
    // The button's rectangle is mapped into the strip's coordinates first, since it may sit in a
    // nested widget; all of it has to lie inside, not just a corner.
    QVERIFY(strip->rect().contains(QRect(close->mapTo(strip, QPoint(0, 0)), close->size())));
    QCOMPARE(close->size(), QSize(40, 20));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void TestVXUploadManager::hiddenWindowStillListsTask()
{
    VXUploadManager *manager = VXUploadManager::instance();
    VXTaskDlg *window = manager->taskDialog();
    window->show();
    // The window is open at this point, so the check after the upload covers both hiding an open
    // window and not bringing it back. The manager keeps this setting, and later tests turn it on
    // again.
    manager->setShowDialog(false);
    const QString path = writeFile(QStringLiteral("quiet.jpg"), 1000);
    auto *task = new VXUploadTask(path, QStringLiteral("photo/quiet.jpg"));
    const QString uuid = task->uuid();
    const Outcome outcome = run(task);
    QCOMPARE(outcome.error, QStringList());
    QVERIFY(!window->isVisible());
    QVERIFY(rowOf(uuid).isValid());
    QCOMPARE(rowOf(uuid).data(VXUploadView::PercentRole).toInt(), 100);
}

// The task window is a window of its own over the program's window the
// upload was started from, also from a dialog of that window (the list
// outlives the dialog); it goes with that window, and the next upload
// lists itself in a new one.
void TestVXUploadManager::taskWindowStaysOverTheProgramWindow()
{
    VXUploadManager *manager = VXUploadManager::instance();
    // Undoes the setting that hiddenWindowStillListsTask() left in the shared manager.
    manager->setShowDialog(true);
    // Taken before the window gets its parent: being attached to the program's window must not
    // move it.
    const QPoint place = manager->taskDialog()->pos();
    auto *program = new QWidget;
    program->resize(800, 600);
    program->show();
    auto *dialog = new QDialog(program);
    dialog->show();
    // The dialog is the active window when the upload starts, yet the parent expected below is the
    // program's window, because a child of the dialog would be deleted with it.
    QApplication::setActiveWindow(dialog);
    QCOMPARE(QApplication::activeWindow(), dialog);

    auto *task = new VXUploadTask(writeFile(QStringLiteral("owned.jpg"), 1000), QStringLiteral("photo/owned.jpg"));
    const QString uuid = task->uuid();
    QCOMPARE(run(task).error, QStringList());
    // A QPointer, because the window is deleted together with its parent further down and the
    // pointer has to turn null for the check.
    QPointer<VXTaskDlg> window = manager->taskDialog();
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), program);
    QCOMPARE(window->pos(), place);
    QCOMPARE(window->size(), QSize(427, 302));
    delete dialog;
    QVERIFY(window);
    QVERIFY(rowOf(uuid).isValid());

    // Deleting the parent deletes the task window and its rows. The manager has to notice and make
    // a new window for the next upload, which starts with an empty list; hence the old uuid is no
    // longer found.
    delete program;
    QVERIFY(window.isNull());
    task = new VXUploadTask(writeFile(QStringLiteral("after.jpg"), 1000), QStringLiteral("photo/after.jpg"));
    const QString next = task->uuid();
    QCOMPARE(run(task).error, QStringList());
    QVERIFY(manager->taskDialog()->isVisible());
    QVERIFY(rowOf(next).isValid());
    QVERIFY(!rowOf(uuid).isValid());
    manager->taskDialog()->hide();
}

// A new upload brings the task window in front of the program's window,
// also when it was open already and lay under it, or closed with its ×. A
// dialog open over the program keeps the keys.
void TestVXUploadManager::aNewUploadBringsTheTaskWindowForward_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("modal"); // the next upload starts while a dialog is open
    QTest::newRow("left open under the program") << false << false;
    QTest::newRow("closed with ×") << true << false;
    QTest::newRow("a dialog open") << false << true;
}

void TestVXUploadManager::aNewUploadBringsTheTaskWindowForward()
{
    QFETCH(bool, closed);
    QFETCH(bool, modal);
    VXUploadManager *manager = VXUploadManager::instance();
    manager->setShowDialog(true);
    auto *program = new QWidget;
    // Runs on every way out, also when a failing check returns early. The task window goes with
    // the program's window, so each data row starts with a new one.
    const auto gone = qScopeGuard([program] { delete program; });
    program->resize(800, 600);
    program->show();
    QVERIFY(QTest::qWaitForWindowExposed(program));
    QApplication::setActiveWindow(program);
    QCOMPARE(QApplication::activeWindow(), program);
    // This first upload makes the task window a child of the program's window; what is tested is
    // the second upload.
    QCOMPARE(run(new VXUploadTask(writeFile(QStringLiteral("first.jpg"), 1000), QStringLiteral("photo/first.jpg")))
                     .error,
             QStringList());
    QPointer<VXTaskDlg> window = manager->taskDialog();
    QCOMPARE(window->parentWidget(), program);
    QTRY_VERIFY(window->isVisible());
    if (closed)
        QTest::mouseClick(window->findChild<TitleBar *>()->findChild<Button *>(QStringLiteral("btnClose")),
                          Qt::LeftButton);
    // the program's window is brought over it and takes the keys
    program->raise();
    program->activateWindow();
    // Waits until the program really is active. If the task window were still in front, the last
    // check would pass without the second upload having done anything.
    QTRY_COMPARE(QApplication::activeWindow(), program);
    QWidget *active = program;
    if (modal) {
        auto *dialog = new QDialog(program);
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        active = dialog;
    }

    auto *task = new VXUploadTask(writeFile(QStringLiteral("second.jpg"), 1000), QStringLiteral("photo/second.jpg"));
    const QString uuid = task->uuid();
    QCOMPARE(run(task).error, QStringList());
    // The window is brought forward again, not replaced, so the first upload stays listed beside
    // the second.
    QCOMPARE(manager->taskDialog(), window.data());
    QVERIFY(window->isVisible());
    if (modal) {
        // a marker after the upload's own events: the keys stayed
        QSignalSpy marker(qApp, &QObject::objectNameChanged);
        // Appending a dot makes the name differ each time, since objectNameChanged is not sent for
        // an equal name. Once it arrives, activation events the upload had queued before it have
        // had their turn, and a check that nothing changed means something.
        QTimer::singleShot(0, qApp, [] { qApp->setObjectName(qApp->objectName() + QLatin1Char('.')); });
        QVERIFY(marker.wait());
        QCOMPARE(QApplication::activeWindow(), active);
    } else {
        // The window system activates windows asynchronously, so the check is repeated until it
        // holds or times out.
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
    }
    QVERIFY(rowOf(uuid).isValid());
    window->hide();
}

void TestVXUploadManager::managerIsGoneAfterRelease()
{
    // The program closes while the store holds an upload's part and another
    // upload waits in the queue behind it.
    VXUploadManager *manager = VXUploadManager::instance();
    // With a single thread the first task occupies the pool and the second cannot start before it
    // ends.
    manager->threadPool()->setMaxThreadCount(1);
    m_store->holdPartsUntil(2, 60000);
    const int initiatesBefore = m_store->operationCount(FakeObjectStore::Initiate);
    const int partsBefore = m_store->operationCount(FakeObjectStore::UploadPart);
    QPointer<VXUploadTask> stuck = new VXUploadTask(writeFile(QStringLiteral("stuck.jpg"), 1000),
                                                    QStringLiteral("photo/stuck.jpg"));
    QPointer<VXUploadTask> queued = new VXUploadTask(writeFile(QStringLiteral("queued.jpg"), 1000),
                                                     QStringLiteral("photo/queued.jpg"));
    manager->addTask(stuck);
    manager->addTask(queued);
    // Waits until the store has the first task's part. Released any earlier, the manager might
    // find both tasks still queued and the stuck case would not be reached.
    QTRY_COMPARE(m_store->operationCount(FakeObjectStore::UploadPart), partsBefore + 1);
    QPointer<QThreadPool> pool = manager->threadPool();
    QPointer<VXTaskDlg> window = manager->taskDialog();

    QElapsedTimer clock;
    clock.start();
    VXUploadManager::release();
    const qint64 waited = clock.elapsed();
    // release() may wait for running tasks only up to its bound. The 3000 ms on top allow for a
    // slow machine, yet stay far below the 60000 ms given to the store for holding the part.
    QVERIFY2(waited < ThreadJoin::DefaultBoundMs + 3000, qPrintable(QString::number(waited)));
    QVERIFY(window.isNull());
    QVERIFY(!VXUploadManager::instance());
    // the queued upload never starts; the stuck one and its pool are let go
    QVERIFY(queued.isNull());
    // The task is still running on a pool thread, so neither it nor the pool may be deleted yet;
    // release() leaves both to finish by themselves.
    QVERIFY(stuck);
    QVERIFY(pool);

    // Once the store answers, the abandoned task completes its upload, deletes itself, and the
    // pool follows. Its object is stored even though the manager is long gone.
    m_store->releaseParts();
    QTRY_VERIFY_WITH_TIMEOUT(stuck.isNull(), 20000);
    QTRY_VERIFY(pool.isNull());
    QVERIFY(m_store->hasObject(QStringLiteral("photo/stuck.jpg")));
    QVERIFY(!m_store->hasObject(QStringLiteral("photo/queued.jpg")));
    // One more initiate request than before, the stuck task's own: the queued one never reached
    // the store.
    QCOMPARE(m_store->operationCount(FakeObjectStore::Initiate), initiatesBefore + 1);
}

VOMIX_TEST_MAIN(TestVXUploadManager)
#include "tst_vxuploadmanager.moc"
