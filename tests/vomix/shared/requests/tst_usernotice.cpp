/*
 * Checks how UserNotice::show() hands a notice to the installed handler, from the GUI thread and
 * from a worker. The handler records what it receives and on which thread it runs, and the tests
 * read that record.
 */
#include "testmain.h"

#include "usernotice.h"

#include <QThread>

// Notices of the lower layers reach whoever shows them on the GUI thread.
class TestUserNotice : public QObject
{
    Q_OBJECT

    struct Shown
    {
        UserNotice::Style style;
        QString title;
        QString text;
        QThread *thread;
    };
    QList<Shown> m_shown;

private slots:
    void init()
    {
        m_shown.clear();
        // Set again before each test, because one of them removes the handler.
        UserNotice::setHandler([this](UserNotice::Style style, const QString &title, const QString &text) {
            m_shown.append({style, title, text, QThread::currentThread()});
        });
    }

    // The handler captures this object, so it must not stay installed after the tests.
    void cleanupTestCase() { UserNotice::setHandler(nullptr); }

    void guiThreadNoticeIsShownBeforeTheCallReturns()
    {
        UserNotice::show(UserNotice::WarningWithCancel, QStringLiteral("错误"), QStringLiteral("获取失败"));
        // No event is processed before this check, so the handler must have run inside show().
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].style, UserNotice::WarningWithCancel);
        QCOMPARE(m_shown[0].title, QStringLiteral("错误"));
        QCOMPARE(m_shown[0].text, QStringLiteral("获取失败"));
    }

    void workerNoticeIsShownOnTheGuiThread()
    {
        QThread *worker = QThread::create([] {
            UserNotice::show(UserNotice::Warning, QStringLiteral("t"), QStringLiteral("from worker"));
        });
        worker->start();
        // The GUI thread is blocked here, so show() must return on the worker without waiting for
        // the handler; the notice arrives once events are processed below.
        QVERIFY(worker->wait(10000));
        delete worker;
        QTRY_COMPARE_WITH_TIMEOUT(m_shown.size(), 1, 10000);
        QCOMPARE(m_shown[0].text, QStringLiteral("from worker"));
        QCOMPARE(m_shown[0].thread, QThread::currentThread());
    }

    void withoutHandlerNothingIsShown()
    {
        UserNotice::setHandler(nullptr);
        QVERIFY(!UserNotice::hasHandler());
        UserNotice::show(UserNotice::PlainMessageBox, QString(), QStringLiteral("nobody listens"));
        QVERIFY(m_shown.isEmpty());
    }
};

VOMIX_TEST_MAIN(TestUserNotice)
#include "tst_usernotice.moc"
