#include "accountsdatabase.h"
#include "button.h"
#include "confirmanswerer.h"
#include "confirmdlg.h"
#include "dialoganswerer.h"
#include "downloadtask.h"
#include "fakemakerservice.h"
#include "griddataupdate.h"
#include "loadbalance.h"
#include "offlinedlg.h"
#include "pagewithkeys.h"
#include "photomanager.h"
#include "replyset.h"
#include "screenchecks.h"
#include "testmain.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QProgressBar>
#include <QThreadPool>

#include <memory>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

const char *const RateBarNames[] = {"roomBar", "productBar", "colorBar", "bomBar", "caseBar", "albumBar",
                                    "collectBar", "musicBar", "videoBar", "companyBar", "tvBar"};

// The full data set as its reply text holds it.
ReplySet dataSet(const QVariantMap &lists)
{
    bool ok = false;
    return ReplySet(serialize(lists, ok));
}

QVariantList rows(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{QStringLiteral("id"), i}};
    return list;
}

} // namespace

class TestOffLineDlg : public QObject
{
    Q_OBJECT

private:
    FakeMakerService m_service;

    static QProgressBar *bar(OffLineDlg &dlg, const char *name)
    {
        auto *found = dlg.findChild<QProgressBar *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no bar %s", name);
        return found;
    }

    static Button *button(OffLineDlg &dlg, const char *name)
    {
        auto *found = dlg.findChild<Button *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no button %s", name);
        return found;
    }

    static QWidget *backButton(OffLineDlg &dlg) { return button(dlg, "btnBack"); }

    static QList<int> barValues(OffLineDlg &dlg)
    {
        QList<int> values;
        for (const char *name : RateBarNames)
            values << bar(dlg, name)->value();
        return values;
    }

    static QString speedText(OffLineDlg &dlg)
    {
        return dlg.findChild<QLabel *>(QStringLiteral("lblTotalSpeed"))->text();
    }

    static QList<int> storedRates()
    {
        return AccountsDataBase::rates(Fendal::VDataBase::getInstance()->getUserDataBase(),
                                       Fendal::VSetting().value(QStringLiteral("telephone")).toString());
    }

private slots:
    void initTestCase()
    {
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("telephone"), QStringLiteral("13900000001"));
        settings.setValue(QStringLiteral("user_type"), 1);
        settings.setValue(QStringLiteral("session_id"), QStringLiteral("s1"));
        AccountsDataBase::createUserInfoTable(Fendal::VDataBase::getInstance()->getUserDataBase());
        Fendal::VNetwork::getInstance(QStringLiteral("main-dolmu"))
                ->setServerUrl(m_service.url(QStringLiteral("/main/index.php")));
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("user_type"), 1);
        settings.setValue(QStringLiteral("isOffLine"), false);
    }

    void formFollowsTheAccount_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("passwordButton");
        QTest::newRow("factory online") << 0 << false << false;
        QTest::newRow("dealer online") << 1 << false << true;
        QTest::newRow("dealer offline") << 1 << true << true;
    }

    void formFollowsTheAccount()
    {
        QFETCH(int, userType);
        QFETCH(bool, offline);
        QFETCH(bool, passwordButton);
        Fendal::VSetting().setValue(QStringLiteral("user_type"), userType);
        Fendal::VSetting().setValue(QStringLiteral("isOffLine"), offline);
        OffLineDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(button(dlg, "btnPsswrdSetting")->isVisible(), passwordButton);
        QVERIFY(!button(dlg, "btnClear")->isVisible());
        QVERIFY(button(dlg, "btnStart")->isVisible());
        QVERIFY(!bar(dlg, "collectBar")->isVisible());
        QVERIFY(!dlg.findChild<QLabel *>(QStringLiteral("lbCollect"))->isVisible());
        QCOMPARE(bar(dlg, "grid_bar")->isVisible(), offline);
        QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("grid_label"))->isVisible(), offline);
        for (const char *name : RateBarNames)
            QCOMPARE(bar(dlg, name)->value(), 0);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("vomix"));
        // the grid pictures report only to an offline window
        emit GridDataUpdate::getInstance()->sImageResourceDownloadProgress(40);
        QCOMPARE(bar(dlg, "grid_bar")->value(), offline ? 40 : 0);
    }

    void barsOnlyRise_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("barName");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("shown");
        const QList<QPair<const char *, const char *>> pairs = {
            {"setRoom", "roomBar"}, {"setProduct", "productBar"}, {"setBom", "bomBar"},
            {"setColor", "colorBar"}, {"setCase", "caseBar"}, {"setCollect", "collectBar"},
            {"setAlbum", "albumBar"}, {"setMusic", "musicBar"}, {"setVideo", "videoBar"},
            {"setCompany", "companyBar"}, {"setTV", "tvBar"}};
        for (const auto &pair : pairs) {
            const QString slot = QString::fromLatin1(pair.first);
            const QString name = QString::fromLatin1(pair.second);
            QTest::addRow("%s back", pair.first) << slot << name << QList<int>{60, 40} << 60;
            QTest::addRow("%s full, then beyond", pair.first) << slot << name << QList<int>{60, 100, 120} << 100;
        }
        QTest::newRow("negative") << "setRoom" << "roomBar" << QList<int>{-5} << 0;
    }

    // A full bar's white percentage stands out from its fill.
    void fullBarReadsItsPercentage()
    {
        OffLineDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(bar(dlg, "roomBar")->isVisible());
        for (const char *name : RateBarNames) {
            QProgressBar *full = bar(dlg, name);
            if (!full->isVisible())
                continue;
            full->setValue(100);
            QCOMPARE(full->text(), QStringLiteral("100%"));
            const QImage shot = full->grab(full->rect().adjusted(2, 2, -2, -2)).toImage();
            const double ratio = VomixTest::ScreenChecks::inkContrast(shot);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(ratio, 0, 'f', 2)));
        }
    }

    void barsOnlyRise()
    {
        QFETCH(QString, slot);
        QFETCH(QString, barName);
        QFETCH(QList<int>, values);
        QFETCH(int, shown);
        OffLineDlg dlg;
        for (int value : values)
            QVERIFY(QMetaObject::invokeMethod(&dlg, slot.toLatin1().constData(), Q_ARG(int, value)));
        QCOMPARE(bar(dlg, barName.toLatin1().constData())->value(), shown);
    }

    void readyAndSetAllGoBothWays()
    {
        OffLineDlg dlg;
        dlg.setReady(80);
        dlg.setReady(30);
        QCOMPARE(bar(dlg, "readyBar")->value(), 30);
        dlg.setAll(70);
        QCOMPARE(barValues(dlg), QVector<int>(11, 70).toList());
        dlg.setAll(10);
        QCOMPARE(barValues(dlg), QVector<int>(11, 10).toList());
        QCOMPARE(bar(dlg, "readyBar")->value(), 30);
    }

    void downTaskValueSetsTheLibraryBars()
    {
        OffLineDlg dlg;
        dlg.setAll(100);
        // a new download task resets the six library kinds, queued by name
        QVERIFY(QMetaObject::invokeMethod(&dlg, "setDownTaskValue", Qt::QueuedConnection, Q_ARG(int, 0)));
        QTRY_COMPARE(bar(dlg, "roomBar")->value(), 0);
        QCOMPARE(barValues(dlg), (QList<int>{0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 100}));
    }

    void allRatesByPosition_data()
    {
        QTest::addColumn<QList<int>>("rates");
        QTest::addColumn<QList<int>>("bars"); // in the order of RateBarNames
        QTest::newRow("too short") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                                   << QVector<int>(11, 0).toList();
        // room, product, colour, material, case, collection, music, video, company, album, TV
        QTest::newRow("eleven") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
                                << QList<int>{1, 2, 3, 4, 5, 10, 6, 7, 8, 9, 11};
        QTest::newRow("twelfth ignored") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                         << QList<int>{1, 2, 3, 4, 5, 10, 6, 7, 8, 9, 11};
    }

    void allRatesByPosition()
    {
        QFETCH(QList<int>, rates);
        QFETCH(QList<int>, bars);
        OffLineDlg dlg;
        dlg.setAllRate(rates);
        QCOMPARE(barValues(dlg), bars);
    }

    void ratesAreSavedAndReadBack()
    {
        OffLineDlg dlg;
        const QList<int> rates{11, 22, 33, 44, 55, 66, 77, 88, 99, 10, 20};
        dlg.setAllRate(rates);
        dlg.saveProgressRates();
        // what the full data load reads back is what setAllRate takes
        QCOMPARE(storedRates(), rates);
        OffLineDlg again;
        again.setAllRate(storedRates());
        QCOMPARE(barValues(again), barValues(dlg));
    }

    void finishedPicturesCountPerKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("barName");
        QTest::addColumn<int>("total");
        QTest::newRow("product") << 0 << "productBar" << 4;  // product + product_detail
        QTest::newRow("room") << 1 << "roomBar" << 3;
        QTest::newRow("material") << 2 << "bomBar" << 2;
        QTest::newRow("colour") << 3 << "colorBar" << 5;
        QTest::newRow("album") << 4 << "albumBar" << 1;
        QTest::newRow("case") << 5 << "caseBar" << 3;          // case + case_photo
        QTest::newRow("company") << 6 << "companyBar" << 2;
    }

    void finishedPicturesCountPerKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, barName);
        QFETCH(int, total);
        OffLineDlg dlg;
        dlg.setDataCounts(dataSet({{"product", rows(3)}, {"product_detail", rows(1)}, {"room", rows(3)},
                                   {"bom", rows(2)}, {"color_setting", rows(5)}, {"album", rows(1)},
                                   {"case", rows(1)}, {"case_photo", rows(2)}, {"company_photo", rows(2)}}));
        QProgressBar *target = bar(dlg, barName.toLatin1().constData());
        for (int i = 1; i <= total; ++i) {
            dlg.loadDone(kind);
            QCOMPARE(target->value(), int(float(i) * 100.0f / float(total)));
        }
        QCOMPARE(target->value(), 100);
        dlg.loadDone(kind); // one more than expected
        QCOMPARE(target->value(), 100);
        // no other bar moved
        int moved = 0;
        for (const char *name : RateBarNames)
            moved += bar(dlg, name)->value() > 0 ? 1 : 0;
        QCOMPARE(moved, 1);
    }

    void unknownKindsAndMissingTotalsChangeNothing()
    {
        OffLineDlg dlg;
        dlg.loadDone(0); // before any totals
        dlg.setDataCounts(dataSet({{"product", rows(2)}}));
        for (int kind : {7, -1, 100})
            dlg.loadDone(kind);
        dlg.loadDone(1); // no rooms in the data
        QCOMPARE(barValues(dlg), QVector<int>(11, 0).toList());
        dlg.loadDone(0);
        QCOMPARE(bar(dlg, "productBar")->value(), 50);
    }

    void speedIsAMovingAverage()
    {
        Fendal::VSetting().setValue(QStringLiteral("user_type"), 1);
        OffLineDlg dlg;
        dlg.setReady(100);
        dlg.doRestart();
        dlg.addSize(100 * 1024);
        dlg.checkSpeed();
        QCOMPARE(speedText(dlg), QStringLiteral("5KB/s"));
        for (int i = 1; i < 20; ++i) {
            dlg.addSize(50 * 1024);
            dlg.addSize(50 * 1024 + 1023); // the rest of a KB is dropped
            dlg.checkSpeed();
        }
        QCOMPARE(speedText(dlg), QStringLiteral("100KB/s"));
        dlg.checkSpeed(); // the first 100 leaves the window, a 0 comes in
        QCOMPARE(speedText(dlg), QStringLiteral("95KB/s"));
        // a new start empties the window
        {
            VomixTest::ConfirmAnswerer yes(true);
            dlg.doModify();
        }
        dlg.setReady(100);
        dlg.doRestart();
        dlg.checkSpeed();
        QCOMPARE(speedText(dlg), QStringLiteral("0KB/s"));
    }

    void startButton_data()
    {
        QTest::addColumn<int>("ready");
        QTest::addColumn<int>("userType");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("tryUpdate");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("data ready") << 100 << 0 << true << false << false;
        QTest::newRow("factory, not ready") << 99 << 0 << false << false << true;
        QTest::newRow("dealer, not ready") << 40 << 1 << false << true << true;
    }

    void startButton()
    {
        QFETCH(int, ready);
        QFETCH(int, userType);
        QFETCH(bool, restart);
        QFETCH(bool, tryUpdate);
        QFETCH(bool, enabledAfter);
        Fendal::VSetting().setValue(QStringLiteral("user_type"), userType);
        OffLineDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.setReady(ready);
        QSignalSpy restarted(&dlg, &OffLineDlg::reStart);
        QSignalSpy updating(&dlg, &OffLineDlg::tryToUpdate);
        Button *start = button(dlg, "btnStart");
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(restarted.count(), restart ? 1 : 0);
        QCOMPARE(updating.count(), tryUpdate ? 1 : 0);
        QCOMPARE(start->isEnabled(), enabledAfter);
        // the speed is measured only once something was started
        dlg.addSize(2048 * 20);
        dlg.checkSpeed();
        QCOMPARE(speedText(dlg), restart || tryUpdate ? QStringLiteral("2KB/s") : QStringLiteral("0KB/s"));
    }

    void backButtonHidesAndSignals()
    {
        OffLineDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QSignalSpy closed(&dlg, &OffLineDlg::sClose);
        QTest::mouseClick(button(dlg, "btnBack"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dlg.isVisible());
    }

    // Laid over the main window as the program lays it, with the keys in a
    // field of the page below before it shows.
    void escapeLeavesAsTheBackButtonDoes()
    {
        VomixTest::PageWithKeys page;
        QVERIFY(page.showWithKeys());

        auto *dlg = new OffLineDlg(page.window());
        QSignalSpy closed(dlg, &OffLineDlg::sClose);
        for (int round = 0; round < 2; ++round) {
            dlg->show();
            dlg->raise();
            // the keys start on its way back
            QTRY_COMPARE(QApplication::focusWidget(), backButton(*dlg));
            QTest::keyClick(page.window()->windowHandle(), Qt::Key_Escape);
            QTRY_VERIFY(!dlg->isVisible());
            QCOMPARE(closed.count(), round + 1);
            QVERIFY(page.window()->isVisible());
        }
    }

    // Shown inside a main window whose keys went elsewhere after it showed
    // (a page below taking them): a click on an empty part of the page hands
    // them back, and Escape leaves.
    void clickOnThePageTakesTheKeysBack()
    {
        QWidget window;
        window.resize(1280, 720);
        auto *field = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto *dlg = new OffLineDlg(&window);
        dlg->setGeometry(window.rect());
        QSignalSpy closed(dlg, &OffLineDlg::sClose);
        dlg->show();
        dlg->raise();
        QTRY_COMPARE(QApplication::focusWidget(), backButton(*dlg));
        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(field->hasFocus());

        const QPoint empty(dlg->width() / 2, dlg->height() - 20);
        QWidget *there = window.childAt(dlg->mapTo(&window, empty));
        QVERIFY(there);
        QCOMPARE(there->objectName(), QStringLiteral("widget_3"));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, dlg->mapTo(&window, empty));
        QTRY_VERIFY(dlg->hasFocus());
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!dlg->isVisible());
        QCOMPARE(closed.count(), 1);
    }

    // Tab walks the page's own buttons round and never reaches the page
    // beneath, where Escape would not find it.
    void tabWalksThePageRound()
    {
        VomixTest::PageWithKeys page;
        QVERIFY(page.showWithKeys());
        auto *dlg = new OffLineDlg(page.window());
        dlg->setGeometry(page.window()->rect());
        dlg->show();
        dlg->raise();
        QTRY_COMPARE(QApplication::focusWidget(), backButton(*dlg));

        QList<QWidget *> reached;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(page.window()->windowHandle(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus && dlg->isAncestorOf(focus),
                     qPrintable(QStringLiteral("Tab %1 went to %2").arg(i + 1).arg(focus ? focus->objectName() : "nothing")));
            if (!reached.contains(focus))
                reached << focus;
        }
        QVERIFY(reached.contains(button(*dlg, "btnStart")));
        QVERIFY(reached.contains(backButton(*dlg)));
        QTest::keyClick(page.window()->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(dlg->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(page.window()->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!dlg->isVisible());
        QVERIFY(page.window()->isVisible());
    }

    // A question or a notice laid over the page gives the keys back to it
    // when answered: Escape still leaves, without a click first.
    void keysComeBackAfterAQuestionOverThePage_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("一键修复 declined") << QStringLiteral("repair");
        QTest::newRow("failed download said") << QStringLiteral("failed");
    }

    void keysComeBackAfterAQuestionOverThePage()
    {
        QFETCH(QString, way);
        Fendal::VSetting().setValue(QStringLiteral("folder_name"), QStringLiteral("acct8"));
        VomixTest::PageWithKeys page;
        QVERIFY(page.showWithKeys());
        auto *dlg = new OffLineDlg(page.window());
        dlg->setGeometry(page.window()->rect());
        QSignalSpy closed(dlg, &OffLineDlg::sClose);
        dlg->show();
        dlg->raise();
        QTRY_COMPARE(QApplication::focusWidget(), backButton(*dlg));

        DialogAnswerer answerer;
        if (way == QLatin1String("repair")) {
            answerer.rejectNext();
            QTest::mouseClick(button(*dlg, "btnRight"), Qt::LeftButton);
        } else {
            answerer.acceptNext();
            dlg->downloadFailed(3);
        }
        QCOMPARE(answerer.pending(), 0);
        // back with the page (a click on it gives them to the page itself)
        QTRY_VERIFY(QApplication::focusWidget() == dlg || dlg->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(page.window()->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!dlg->isVisible());
        QCOMPARE(closed.count(), 1);
    }

    // The dialog asks and hands the repair on; it changes nothing itself
    // before the new library is in hand. Its buttons stay off until the
    // repair says how it ended.
    void repairIsHandedOnAndEnds_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("failed") << false;
        QTest::newRow("done") << true;
    }

    void repairIsHandedOnAndEnds()
    {
        QFETCH(bool, ok);
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acct7"));
        settings.setValue(QStringLiteral("library_version"), QStringLiteral("old"));
        const QString dbFile = Fendal::VPaths::dataDir() + QStringLiteral("/acct7.db3");
        Fendal::VDataBase::getInstance()->setName(QStringLiteral("acct7"));
        {
            QSqlQuery q(Fendal::VDataBase::getInstance()->getDataBase());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t(a)")));
        }
        QVERIFY(QFile::exists(dbFile));

        OffLineDlg dlg;
        // as large as the main window it lies in at 1280x720
        dlg.resize(1280, 690);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.setReady(100);
        dlg.setAll(60);
        dlg.saveProgressRates();

        QSignalSpy modified(&dlg, &OffLineDlg::sRepair);
        {
            VomixTest::ConfirmAnswerer yes(true);
            QTest::mouseClick(button(dlg, "btnRight"), Qt::LeftButton);
            QCOMPARE(yes.questions.size(), 1);
            // a second press while it runs asks nothing and starts nothing
            QTest::mouseClick(button(dlg, "btnRight"), Qt::LeftButton);
            QCOMPARE(yes.questions.size(), 1);
        }
        QCOMPARE(modified.count(), 1);
        QVERIFY(!button(dlg, "btnRight")->isEnabled());
        QVERIFY(!button(dlg, "btnStart")->isEnabled());
        // nothing local has gone yet
        QVERIFY(QFile::exists(dbFile));
        QCOMPARE(settings.value(QStringLiteral("library_version")).toString(), QStringLiteral("old"));
        // while it runs the last run's percentages are not claimed for it,
        // and what is saved still describes the library on disk
        QCOMPARE(bar(dlg, "readyBar")->value(), 0);
        QCOMPARE(barValues(dlg), QVector<int>(11, 0).toList());
        QCOMPARE(storedRates(), QVector<int>(11, 60).toList());

        if (ok) {
            // the new library is being written: the bars start again
            dlg.repairWriting();
            QCOMPARE(bar(dlg, "readyBar")->value(), 0);
            QCOMPARE(barValues(dlg), QVector<int>(11, 0).toList());
            QCOMPARE(storedRates(), QVector<int>(11, 0).toList());
        }
        DialogAnswerer answerer;
        bool offersCancel = false;
        QStringList covered;
        QStringList barTexts;
        answerer.answerNext([&](QWidget *notice) {
            // a notice has nothing to choose: 确定 alone
            auto *cancel = notice->findChild<QWidget *>(QStringLiteral("btnNo"));
            offersCancel = cancel && cancel->isVisible();
            // it hides none of the bars' captions
            const QRect over(notice->mapTo(&dlg, QPoint(0, 0)), notice->size());
            for (QLabel *label : dlg.findChildren<QLabel *>()) {
                if (label->isVisible() && label->text().endsWith(QStringLiteral("："))
                    && over.intersects(QRect(label->mapTo(&dlg, QPoint(0, 0)), label->size())))
                    covered << label->text();
            }
            for (const char *name : RateBarNames)
                barTexts << bar(dlg, name)->text();
            qobject_cast<QDialog *>(notice)->accept();
        });
        // a reason as long as the service's own, which makes the notice wide
        const QString reason = QStringLiteral("一键修复需要连接服务器，现在无法连接服务器。本地图库没有改动。");
        dlg.repairEnded(ok, ok ? QString() : reason);
        if (ok) {
            QCOMPARE(answerer.pending(), 1);
        } else {
            QCOMPARE(answerer.pending(), 0);
            QVERIFY(!offersCancel);
            QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
            QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("一键修复未完成：") + reason),
                     qPrintable(answerer.lastSeen().texts.join(QLatin1Char('|'))));
            QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QLatin1Char('|'))));
            // nothing was written: the bars stand as before the repair, as
            // the saved rates do
            QCOMPARE(barTexts, QVector<QString>(11, QStringLiteral("60%")).toList());
            QCOMPARE(barValues(dlg), QVector<int>(11, 60).toList());
            QCOMPARE(bar(dlg, "readyBar")->value(), 100);
            QCOMPARE(storedRates(), QVector<int>(11, 60).toList());
        }
        QVERIFY(button(dlg, "btnRight")->isEnabled());
        QVERIFY(button(dlg, "btnStart")->isEnabled());
        Fendal::VDataBase::getInstance()->closeDataBase();
        QFile::remove(dbFile);
    }

    void repairAsksFirst()
    {
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acct9"));
        settings.setValue(QStringLiteral("library_version"), QStringLiteral("v9"));
        const QString dbFile = Fendal::VPaths::dataDir() + QStringLiteral("/acct9.db3");
        QFile db(dbFile);
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.close();
        OffLineDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.setAll(70);
        QSignalSpy modified(&dlg, &OffLineDlg::sRepair);
        VomixTest::ConfirmAnswerer no(false);
        QTest::mouseClick(button(dlg, "btnRight"), Qt::LeftButton);
        QCOMPARE(no.questions.size(), 1);
        QVERIFY2(no.questions.first().contains(QStringLiteral("删除本地数据库")), qPrintable(no.questions.first()));
        // declined: the database, the version and the bars stay
        QVERIFY(QFile::exists(dbFile));
        QCOMPARE(modified.count(), 0);
        QCOMPARE(settings.value(QStringLiteral("library_version")).toString(), QStringLiteral("v9"));
        QCOMPARE(barValues(dlg), QVector<int>(11, 70).toList());
        QFile::remove(dbFile);
    }

    void failedDownloadIsSaidAndCanStartAgain()
    {
        Fendal::VSetting().setValue(QStringLiteral("user_type"), 0);
        OffLineDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.setReady(100);
        QSignalSpy restarted(&dlg, &OffLineDlg::reStart);
        QTest::mouseClick(button(dlg, "btnStart"), Qt::LeftButton);
        QCOMPARE(restarted.count(), 1);
        QVERIFY(!button(dlg, "btnStart")->isEnabled());
        DialogAnswerer answerer;
        answerer.acceptNext();
        dlg.downloadFailed(3);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY2(answerer.lastSeen().texts.join(QLatin1Char('|')).contains(QStringLiteral("有3个文件未能下载")),
                 qPrintable(answerer.lastSeen().texts.join(QLatin1Char('|'))));
        QTest::mouseClick(button(dlg, "btnStart"), Qt::LeftButton);
        QCOMPARE(restarted.count(), 2);
    }

    // After a failed run a section that had nothing to fetch does not
    // stand there as done; a new run shows percentages again.
    void emptySectionsAfterAFailedRun_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("texts"); // 准备, 视频, 公司, 虚拟展厅
        QTest::newRow("nothing for them")
                << QByteArray(R"({"phone":{"phone":"138"},"setting":{},"product":[{"id":1}]})")
                << QStringList{ "100%", "无内容", "无内容", "无内容" };
        QTest::newRow("each has rows")
                << QByteArray(R"({"phone":{"phone":"138"},"setting":{},"company_photo":[{"id":1}],)"
                              R"("tvphoto":[{"id":2}]})")
                << QStringList{ "100%", "100%", "100%", "100%" };
        QTest::newRow("no data set") << QByteArray() << QStringList{ "无内容", "无内容", "无内容", "无内容" };
    }

    void emptySectionsAfterAFailedRun()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, texts);
        Fendal::VSetting().setValue(QStringLiteral("user_type"), 0);
        OffLineDlg dlg;
        dlg.setDataCounts(data.isEmpty() ? ReplySet() : ReplySet(data));
        dlg.setReady(100);
        QTest::mouseClick(button(dlg, "btnStart"), Qt::LeftButton);
        for (const char *name : { "videoBar", "companyBar", "tvBar" })
            bar(dlg, name)->setValue(100);
        const auto shown = [&dlg] {
            QStringList list;
            for (const char *name : { "readyBar", "videoBar", "companyBar", "tvBar" })
                list << bar(dlg, name)->text();
            return list;
        };
        DialogAnswerer answerer;
        answerer.acceptNext();
        dlg.downloadFailed(2);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(shown(), texts);
        // started again: measured as before
        QTest::mouseClick(button(dlg, "btnStart"), Qt::LeftButton);
        QCOMPARE(shown(), (QStringList{ "100%", "100%", "100%", "100%" }));
    }

    void captionsAreNotCut()
    {
        OffLineDlg dlg;
        // the program's font, a little larger, as a desktop set to it gives
        QFont font = dlg.font();
        font.setPointSize(14);
        dlg.setFont(font);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        int checked = 0;
        for (QLabel *label : dlg.findChildren<QLabel *>()) {
            if (!label->isVisible() || !label->text().endsWith(QStringLiteral("：")))
                continue;
            ++checked;
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(label->contentsRect().width() >= needed,
                     qPrintable(QStringLiteral("%1: %2 of %3 px").arg(label->text()).arg(label->width()).arg(needed)));
        }
        QVERIFY(checked >= 10);
    }

    void clearAsksFirst_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << false;
        QTest::newRow("accepted") << true;
    }

    void clearAsksFirst()
    {
        QFETCH(bool, accept);
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acct8"));
        settings.setValue(QStringLiteral("library_version"), QStringLiteral("v9"));
        const QString dbFile = Fendal::VPaths::dataDir() + QStringLiteral("/acct8.db3");
        QFile db(dbFile);
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.close();
        const QString downloads = Fendal::VPaths::dataDir() + QStringLiteral("/vomix");
        QDir().mkpath(downloads + QStringLiteral("/temp"));
        QDir().mkpath(downloads + QStringLiteral("/photo/product"));
        QFile picture(downloads + QStringLiteral("/photo/product/1.jpg"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();

        OffLineDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.setAll(100);
        QSignalSpy modified(&dlg, &OffLineDlg::sRepair);
        QSignalSpy rewrite(&dlg, &OffLineDlg::sModify);
        VomixTest::ConfirmAnswerer answerer(accept);
        dlg.clearData();
        QCOMPARE(answerer.questions, QStringList{QStringLiteral("确认清除|清除后将无法恢复，是否清除？")});

        QCOMPARE(QDir(downloads).exists(), !accept);
        QCOMPARE(QFile::exists(dbFile), !accept);
        // a clear loads nothing again from the service, but the database it
        // removed is asked to be written again, once
        QCOMPARE(modified.count(), 0);
        QCOMPARE(rewrite.count(), accept ? 1 : 0);
        QCOMPARE(settings.value(QStringLiteral("library_version")).toString(),
                 accept ? QString() : QStringLiteral("v9"));
        QCOMPARE(barValues(dlg), QVector<int>(11, accept ? 0 : 100).toList());
        QDir(downloads).removeRecursively();
        QFile::remove(dbFile);
    }

    void passwordChangeShowsTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("changed") << QByteArray("yes") << QStringLiteral("修改密码成功！");
        QTest::newRow("refused") << QStringLiteral("原密码错误").toUtf8() << QStringLiteral("原密码错误");
    }

    void passwordChangeShowsTheAnswer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        m_service.onRoute(QStringLiteral("user/ModifyPassword"), FakeMakerService::text(reply));
        Fendal::VSetting().setValue(QStringLiteral("uid"), QStringLiteral("77&x=1"));
        Fendal::VNetwork::getInstance(QStringLiteral("main-dolmu"));

        OffLineDlg dlg;
        DialogAnswerer answerer;
        answerer.acceptNext();
        // what the password dialog hands over, with characters a command text would split on
        dlg.updateNewPassword(QStringLiteral("ab&new_p=zz 9"));
        QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
        QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
        QVERIFY2(answerer.lastSeen().texts.join(QLatin1Char('|')).contains(shown),
                 qPrintable(answerer.lastSeen().texts.join(QLatin1Char('|'))));

        QCOMPARE(m_service.requestCount(), 1);
        const FakeMakerService::Request request = m_service.lastRequest();
        QCOMPARE(request.route(), QStringLiteral("user/ModifyPassword"));
        QCOMPARE(request.queryValue(QStringLiteral("uid")), QStringLiteral("77&x=1"));
        QCOMPARE(request.queryValue(QStringLiteral("new_p")), QStringLiteral("ab&new_p=zz 9"));
        QCOMPARE(request.query.allQueryItemValues(QStringLiteral("new_p")).size(), 1);
    }

    void passwordButtonSendsTheNewPassword()
    {
        m_service.onRoute(QStringLiteral("user/ModifyPassword"), FakeMakerService::yes());
        Fendal::VSetting().setValue(QStringLiteral("uid"), QStringLiteral("77"));
        Fendal::VSetting().remove(QStringLiteral("price_password"));

        OffLineDlg dlg;
        dlg.show();
        DialogAnswerer answerer;
        answerer.answerNext([](QWidget *dialog) {
            QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), QStringLiteral("ClientPasswordDlg"));
            dialog->findChild<QLineEdit *>(QStringLiteral("letOne"))->setText(QStringLiteral("Abc12345"));
            dialog->findChild<QLineEdit *>(QStringLiteral("letTwo"))->setText(QStringLiteral("Abc12345"));
            // clicked once this answer has returned: the reply opens a dialog of its own
            QWidget *save = dialog->findChild<QWidget *>(QStringLiteral("btnSave"));
            QTimer::singleShot(0, save, [save]() { QTest::mouseClick(save, Qt::LeftButton); });
        });
        answerer.acceptNext();
        QTest::mouseClick(dlg.findChild<Button *>(QStringLiteral("btnPsswrdSetting")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
        QVERIFY2(answerer.lastSeen().texts.join(QLatin1Char('|')).contains(QStringLiteral("修改密码成功！")),
                 qPrintable(answerer.lastSeen().texts.join(QLatin1Char('|'))));
        QCOMPARE(m_service.requestCount(), 1);
        const FakeMakerService::Request request = m_service.lastRequest();
        QCOMPARE(request.route(), QStringLiteral("user/ModifyPassword"));
        QCOMPARE(request.queryValue(QStringLiteral("uid")), QStringLiteral("77"));
        QCOMPARE(request.queryValue(QStringLiteral("new_p")), QStringLiteral("Abc12345"));
    }

    void secondPasswordWhileOneIsOnItsWaySendsNothing()
    {
        FakeMakerService::Reply held = FakeMakerService::yes();
        held.held = true;
        m_service.onRoute(QStringLiteral("user/ModifyPassword"), held);
        Fendal::VSetting().setValue(QStringLiteral("uid"), QStringLiteral("77"));

        OffLineDlg dlg;
        auto *button = dlg.findChild<Button *>(QStringLiteral("btnPsswrdSetting"));
        DialogAnswerer answerer;
        answerer.acceptNext();
        dlg.updateNewPassword(QStringLiteral("Abc12345"));
        QVERIFY(m_service.waitForHeld(1));
        QVERIFY(!button->isEnabled());
        // what a second password dialog would hand over meanwhile
        dlg.updateNewPassword(QStringLiteral("Xyz98765"));
        QVERIFY(m_service.roundTrip(Fendal::VNetwork::getInstance(QStringLiteral("main-dolmu"))));
        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(m_service.heldRequests().first().queryValue(QStringLiteral("new_p")), QStringLiteral("Abc12345"));

        QVERIFY(m_service.releaseAt(0));
        QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
        QTRY_VERIFY(button->isEnabled());
    }

    void downloadsFillTheBars()
    {
        // pictures on the fake service: two per kind, 50 KB each
        const QByteArray picture(50 * 1024, 'p');
        QMap<QString, int> plan;
        for (int kind = 0; kind <= 6; ++kind) {
            for (int n = 0; n < 2; ++n) {
                const QString path = QStringLiteral("/pic/%1_%2.jpg").arg(kind).arg(n);
                m_service.onPath(path, FakeMakerService::text(picture));
                plan.insert(m_service.url(path), kind);
            }
        }
        QDir(PhotoManager::tempFolder()).removeRecursively();

        OffLineDlg dlg;
        dlg.setDataCounts(dataSet({{"product", rows(1)}, {"product_detail", rows(1)}, {"room", rows(2)},
                                   {"bom", rows(2)}, {"color_setting", rows(2)}, {"album", rows(2)},
                                   {"case_photo", rows(2)}, {"company_photo", rows(2)}}));
        dlg.setReady(100);
        std::unique_ptr<DownloadTask> task;
        // the main window answers a start with the library download
        connect(&dlg, &OffLineDlg::reStart, this, [&] {
            task.reset(new DownloadTask(nullptr, &dlg, plan));
            for (int i = 0; i < 3; ++i)
                QThreadPool::globalInstance()->start(task.get());
        });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(button(dlg, "btnStart"), Qt::LeftButton);
        QVERIFY(task);

        for (const char *name : {"productBar", "roomBar", "bomBar", "colorBar", "albumBar", "caseBar", "companyBar"})
            QTRY_COMPARE_WITH_TIMEOUT(bar(dlg, name)->value(), 100, 10000);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCOMPARE(m_service.requestCount(), plan.size());
        for (const QString &url : plan.keys())
            QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(url)));
        // 14 pictures of 50 KB over the 20 s window
        QTRY_COMPARE_WITH_TIMEOUT(speedText(dlg), QStringLiteral("35KB/s"), 10000);
    }

    void folderSizeCountsVisibleFilesBelow()
    {
        const QString root = Fendal::VPaths::dataDir() + QStringLiteral("/sizes");
        QDir(root).removeRecursively();
        QDir().mkpath(root + QStringLiteral("/a/b"));
        QDir().mkpath(root + QStringLiteral("/.hidden"));
        const QList<QPair<QString, int>> files = {{QStringLiteral("/one"), 10},
                                                  {QStringLiteral("/a/two"), 200},
                                                  {QStringLiteral("/a/b/three"), 3000},
                                                  {QStringLiteral("/.secret"), 7},
                                                  {QStringLiteral("/.hidden/four"), 9}};
        for (const auto &entry : files) {
            QFile f(root + entry.first);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(entry.second, 'z'));
        }
        QCOMPARE(OffLineDlg::folderSize(root), quint64(3210));
        QCOMPARE(OffLineDlg::folderSize(root + QStringLiteral("/missing")), quint64(0));
    }
};

VOMIX_TEST_MAIN(TestOffLineDlg)
#include "tst_offlinedlg.moc"
