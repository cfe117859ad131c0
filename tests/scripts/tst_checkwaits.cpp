/*
 * Runs the wait check script over the source tree, which must give exit code 0 and no output, and
 * then over one small piece of code per data row. The rows cover waits without a bound, bounded
 * waits repeated in a loop, handlers tied to a reply's finished signal, and waits in test code
 * that are fixed or too short. The path in a row is part of the case, since the same code may be
 * named under one folder and accepted under another. namesEachWaitWithFileAndLine() passes path,
 * code and expected line to ScriptCheck::namesOnly() and fails with the text it returns.
 */
#include "scriptcheck.h"
#include "testmain.h"

// scripts/check-waits.sh on the real tree and on small trees of one file.
class TestCheckWaits : public QObject
{
    Q_OBJECT

private slots:
    void realTreeHasNoUnboundedWait()
    {
        const ScriptCheck::Result result = ScriptCheck::run(QStringLiteral("check-waits.sh"), QStringLiteral(SOURCE_ROOT));
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QVERIFY2(result.output.isEmpty(), qPrintable(result.output));
    }

    void namesEachWaitWithFileAndLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("code");
        // the line named, 0 for none
        QTest::addColumn<int>("line");

        QTest::newRow("processEvents") << "vomix/orders/a.cpp" << QByteArray("void f()\n{\n    QCoreApplication::processEvents();\n}\n") << 3;
        QTest::newRow("local loop run") << "vomix/rooms/b.cpp"
                                        << QByteArray("void f()\n{\n    QEventLoop loop;\n    loop.exec();\n}\n") << 4;
        // The QEventLoop appears only in the constructor, on the second line, while exec() is
        // called on the seventh, so the script must know m_loop as a loop by its declaration
        // elsewhere in the code.
        QTest::newRow("member loop run") << "vomix/sync/c.cpp"
                                         << QByteArray("C::C()\n    : m_loop(new QEventLoop)\n{\n}\nvoid C::f()\n{\n    m_loop->exec();\n}\n") << 7;
        QTest::newRow("quiet wait with a bound") << "vomix/sync/d.cpp"
                                                  << QByteArray("QEventLoop loop;\nFendal::VWait::exec(loop, 5000);\n") << 0;
        // Differs from the row before only in the missing time, so the helper's name alone does
        // not make a wait acceptable.
        QTest::newRow("quiet wait without a bound") << "objectstore/e.cpp"
                                                     << QByteArray("QEventLoop loop;\nFendal::VWait::exec(loop);\n") << 2;
        QTest::newRow("future without a bound") << "vomix/shared/f.cpp" << QByteArray("x;\nwatcher->waitForFinished();\n") << 2;
        // For QProcess a timeout of -1 means no timeout, so this argument must not pass as a
        // bound, unlike the 30000 in the next row.
        QTest::newRow("process without a bound") << "vomix/shared/g.cpp" << QByteArray("process.waitForFinished(-1);\n") << 1;
        QTest::newRow("process with a bound") << "vomix/shared/h.cpp" << QByteArray("process.waitForFinished(30000);\n") << 0;
        // quit() only asks the thread's event loop to end. The wait() after it is what can block,
        // so the second line is the one named.
        QTest::newRow("thread without a bound") << "vomix/cases/i.cpp" << QByteArray("thread->quit();\nthread->wait();\n") << 2;
        // Inside a thread class wait() is called with no object before it, so a pattern that needs
        // "->" or "." would miss it.
        QTest::newRow("own thread without a bound") << "vomix/sync/i2.cpp" << QByteArray("T::~T()\n{\n    quit();\n    wait();\n}\n") << 4;
        QTest::newRow("pool without a bound") << "vomix/cloud/i3.cpp" << QByteArray("m_pool.waitForDone();\n") << 1;
        QTest::newRow("pool with a bound") << "vomix/cloud/i4.cpp" << QByteArray("m_pool.waitForDone(3000);\n") << 0;
        QTest::newRow("thread with a bound") << "vomix/cases/j.cpp" << QByteArray("thread->wait(2000);\n") << 0;
        // The mark is a comment on the line just above the wait, and it lifts even a plain
        // loop.exec().
        QTest::newRow("marked off the GUI thread") << "vomix/sync/k.cpp"
                                                   << QByteArray("QEventLoop loop;\n// off the GUI thread: a pool task\nloop.exec();\n") << 0;
        QTest::newRow("bounded by a timer of its own") << "vomix/sync/k2.cpp"
                                                       << QByteArray("// bounded: the stall limit breaks it off\nFendal::VWait::exec(loop);\n") << 0;
        // Each round has a bound, but the loop repeats it for as long as ended() is false, so the
        // whole wait has none. The line named is the wait inside, not the while.
        QTest::newRow("rounds of a bounded wait") << "objectstore/w1.cpp"
                                                  << QByteArray("bool W::run()\n{\n    while (!ended()) {\n        if (Fendal::VWait::exec(loop, m_roundMs))\n            return true;\n    }\n    return false;\n}\n") << 4;
        // This mark excuses a missing time in the row "bounded by a timer of its own", yet it does
        // not excuse repeated rounds.
        QTest::newRow("rounds marked bounded") << "vomix/sync/w2.cpp"
                                               << QByteArray("for (;;) {\n    // bounded: the stall limit breaks it off\n    Fendal::VWait::exec(loop, 5000);\n}\n") << 3;
        // The wait stands in the loop's condition, so it repeats as well, and the while line
        // itself is named.
        QTest::newRow("a wait as the condition") << "vomix/sync/w3.cpp"
                                                 << QByteArray("while (!Fendal::VWait::forReply(reply, 500))\n    poll();\n") << 1;
        // Without braces the loop body is the single next statement, and the wait there must still
        // count as inside the loop.
        QTest::newRow("a loop without braces") << "vomix/sync/w4.cpp"
                                               << QByteArray("x;\nwhile (busy())\n    thread->wait(100);\n") << 3;
        QTest::newRow("a do loop") << "vomix/sync/w5.cpp"
                                   << QByteArray("do {\n    process.waitForFinished(100);\n} while (more());\n") << 2;
        // remainingWithin() takes the whole limit along with the round's length, and a wait
        // bounded by it is accepted in a loop, unlike the plain m_roundMs above.
        QTest::newRow("rounds within one deadline") << "objectstore/w6.cpp"
                                                    << QByteArray("while (!ended()) {\n    Fendal::VWait::exec(loop, remainingWithin(whole, m_roundMs));\n}\n") << 0;
        // A range loop ends with its list, so the number of bounded waits is limited, while a
        // while or for (;;) loop may go on.
        QTest::newRow("a loop over a list") << "vomix/shared/w7.cpp"
                                            << QByteArray("for (QProcess *p : ending)\n    p->waitForFinished(1000);\n") << 0;
        // The loop closes before the wait, so the script has to see where a body ends and not just
        // that a loop came earlier.
        QTest::newRow("a wait after the loop") << "vomix/sync/w8.cpp"
                                               << QByteArray("while (x) {\n    y();\n}\nFendal::VWait::exec(loop, 500);\n") << 0;
        QTest::newRow("rounds off the GUI thread") << "vomix/sync/w9.cpp"
                                                   << QByteArray("while (!done) {\n    // off the GUI thread: a pool task\n    thread->wait(100);\n}\n") << 0;
        // The first argument is a mutex and the time comes second. The call is bounded, and it is
        // named because of the loop around it.
        QTest::newRow("a condition waited for in a loop") << "vomix/sync/w10.cpp"
                                                          << QByteArray("while (empty)\n    m_wake.wait(&m_mutex, 100);\n") << 2;
        QTest::newRow("a comment is no wait") << "vomix/sync/l.cpp" << QByteArray("// never processEvents() here\n") << 0;
        // The same lines would be named elsewhere. This path is exempt because the bounded wait is
        // itself built on a QEventLoop.
        QTest::newRow("the wait itself") << "fendal/vwait.cpp" << QByteArray("QEventLoop loop;\nloop.exec();\n") << 0;
        QTest::newRow("handler on finished") << "vomix/home/m.cpp"
                                             << QByteArray("connect(reply, &QNetworkReply::finished, this, &M::done);\n") << 1;
        // The connect() runs over two lines, and the one named is where it begins, with the
        // finished signal.
        QTest::newRow("handler on the next line") << "vomix/home/n.cpp"
                                                  << QByteArray("x;\nconnect(reply, &QNetworkReply::finished,\n        this, &N::done);\n") << 2;
        // The same signal is accepted when the only thing tied to it is the reply's own
        // deleteLater().
        QTest::newRow("reply freed on finished") << "vomix/home/o.cpp"
                                                 << QByteArray("connect(reply, &QNetworkReply::finished,\n        reply, &QObject::deleteLater);\n") << 0;
        QTest::newRow("reply from sender") << "vomix/core/p.cpp"
                                           << QByteArray("void P::done()\n{\n    auto *reply = qobject_cast<QNetworkReply *>(sender());\n}\n") << 3;
        // sender() is named only when cast to a QNetworkReply; a cast to a button passes.
        QTest::newRow("button from sender") << "vomix/core/q.cpp"
                                            << QByteArray("auto *button = qobject_cast<QPushButton *>(sender());\n") << 0;
        // in the tests: fixed waits, and waits for the event bounded too short for a busy machine
        QTest::newRow("test: a fixed wait") << "tests/vomix/a/t1.cpp" << QByteArray("x;\nQTest::qWait(200);\n") << 2;
        QTest::newRow("test: a window's wait") << "tests/vomix/a/t2.cpp"
                                               << QByteArray("QVERIFY(QTest::qWaitForWindowExposed(&w));\n") << 0;
        QTest::newRow("test: a fixed sleep") << "tests/vomix/a/t3.cpp" << QByteArray("x;\nQThread::msleep(50);\n") << 2;
        // The sleep is not named here, while the msleep() in the row above is: this one only
        // repeats in an endless loop to keep a process alive.
        QTest::newRow("test: a parked process") << "tests/vomix/a/t4.cpp"
                                                << QByteArray("for (;;)\n    QThread::sleep(1); // parked until the test kills it\n") << 0;
        QTest::newRow("test: a short wait for a signal") << "tests/vomix/a/t5.cpp" << QByteArray("x;\nQVERIFY(spy.wait(300));\n") << 2;
        // With the "!" in front the test expects no signal, so a longer time would only slow it
        // down, and 300 is accepted.
        QTest::newRow("test: a wait that must not see it") << "tests/vomix/a/t6.cpp" << QByteArray("QVERIFY(!spy.wait(300));\n") << 0;
        QTest::newRow("test: a thread's rounds") << "tests/support/t7.h" << QByteArray("while (!thread->wait(5))\n    tick();\n") << 0;
        // The commas inside shown(5, 5) must not be taken for the macro's own, or the 1000 at the
        // end would not be read as the bound.
        QTest::newRow("test: a short QTRY bound") << "tests/vomix/a/t8.cpp"
                                                  << QByteArray("QTRY_COMPARE_WITH_TIMEOUT(shown(5, 5), 3, 1000);\n") << 1;
        QTest::newRow("test: a long QTRY bound") << "tests/vomix/a/t9.cpp"
                                                 << QByteArray("QTRY_COMPARE_WITH_TIMEOUT(shown(5, 5), QColor(1, 2, 3), 20000);\n") << 0;
        // The call done(1, 2) inside the lambda has commas and brackets of its own, and the bound
        // is still the last argument, 2000.
        QTest::newRow("test: a short qWaitFor") << "tests/vomix/a/t10.cpp"
                                                << QByteArray("ok = QTest::qWaitFor([&] { return done(1, 2); }, 2000);\n") << 1;
        // The result is thrown away by the cast, so the test does not depend on the event coming
        // within 2000.
        QTest::newRow("test: a dropped qWaitFor") << "tests/vomix/a/t11.cpp"
                                                  << QByteArray("static_cast<void>(QTest::qWaitFor([&] { return done(); }, 2000));\n") << 0;
        // The same text as the short wait for a signal, but outside tests/, where the limits for
        // tests do not apply.
        QTest::newRow("program: a bounded wait") << "vomix/sync/r.cpp" << QByteArray("QVERIFY(spy.wait(300));\n") << 0;
    }

    void namesEachWaitWithFileAndLine()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, code);
        QFETCH(int, line);
        const QString wrong = ScriptCheck::namesOnly(QStringLiteral("check-waits.sh"), file, code, line, QStringLiteral("fendal/vnetwork.cpp"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

VOMIX_TEST_MAIN(TestCheckWaits)
#include "tst_checkwaits.moc"
