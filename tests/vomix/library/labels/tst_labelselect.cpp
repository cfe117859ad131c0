/*
 * Drives LabelSelect and ClickedLabel as a user would and checks what they emit, measure and
 * paint. initTestCase() starts a fake service and points the "label" VNetwork instance at it
 * before the tests run, so the display switch is answered locally. Labels come from one numbered
 * fixture, whose ids and names the tests rely on. Replies to show_label are set on the shared
 * service, so the tests that use them clear old requests first.
 */
#include "testmain.h"

#include "button.h"
#include "clickedlabel.h"
#include "fakemakerservice.h"
#include "labelselect.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLayout>
#include <QScrollArea>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The style-label bubble: its height, choosing a label, the display switch
// and its painted body; the clicked label.
class TestLabelSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void heightFollowsTheLabels_data();
    void heightFollowsTheLabels();
    void choosingEmitsTheNameAndCloses();
    void secondLabelsReplaceTheFirst();
    void displaySwitch_data();
    void displaySwitch();
    void eachAnswerReportsTheStateItWasSentWith();
    void bubbleIsPainted();
    void clickedLabelReportsPresses();

private:
    static QVariantList labels(int count);
    FakeMakerService *m_service = nullptr;
};

void TestLabelSelect::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-labels");
    VNetwork::getInstance("label")->setServerUrl(m_service->url("/api/label.php?"));
}

// Builds labels with the ids 1 to count, so the button at index n carries the id n + 1 and the
// name 风格 followed by it.
QVariantList TestLabelSelect::labels(int count)
{
    QVariantList list;
    for (int i = 1; i <= count; ++i)
        list.append(QVariantMap{{"id", i}, {"name", QString("风格%1").arg(i)}});
    return list;
}

void TestLabelSelect::heightFollowsTheLabels_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    // every count has the 全部 row above its labels
    QTest::newRow("none") << 0 << 71;
    // Each label adds 31 to the 71 of an empty bubble: 20 labels make 71 + 20 * 31 = 691. 21 would
    // make 722, so the height stops at 700 and stays there for 40.
    QTest::newRow("one") << 1 << 102;
    QTest::newRow("20") << 20 << 691;
    QTest::newRow("21") << 21 << 700;
    QTest::newRow("40") << 40 << 700;
}

void TestLabelSelect::heightFollowsTheLabels()
{
    QFETCH(int, count);
    QFETCH(int, height);
    LabelSelect bubble;
    bubble.setLabels(labels(count));
    QCOMPARE(bubble.height(), height);
    QCOMPARE(bubble.width(), 140);
    QCOMPARE(bubble.buttons().size(), count);
}

void TestLabelSelect::choosingEmitsTheNameAndCloses()
{
    LabelSelect bubble;
    bubble.setLabels(labels(3));
    bubble.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bubble));
    QSignalSpy chosen(&bubble, &LabelSelect::sByStyle);

    Button *second = bubble.buttons().at(1);
    QCOMPARE(second->id(), QString("2"));
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QString("风格2"));
    QVERIFY(!bubble.isVisible());

    // a click from anything but a label button still closes
    bubble.show();
    bubble.byStyle();
    QCOMPARE(chosen.count(), 1);
    QVERIFY(!bubble.isVisible());

    // 全部, above the labels, asks for every style: an empty name
    bubble.show();
    Button *all = bubble.allButton();
    QVERIFY(all);
    QCOMPARE(all->text(), QString("全部"));
    QVERIFY(all->geometry().bottom() < bubble.buttons().first()->geometry().top());
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1).at(0).toString(), QString());
    QVERIFY(!bubble.isVisible());
}

void TestLabelSelect::secondLabelsReplaceTheFirst()
{
    {
        LabelSelect bubble;
        bubble.setLabels(labels(3));
        bubble.setLabels(labels(2));
        QCOMPARE(bubble.buttons().size(), 2);
        QCOMPARE(bubble.buttons().first()->text(), QString("风格1"));
        // 71 + 2 * 31; counting the first three labels as well would give 226.
        QCOMPARE(bubble.height(), 133);
        // the column holds 全部, the two buttons and the spacer, once
        QLayout *column = bubble.findChild<QScrollArea *>()->widget()->layout();
        QCOMPARE(column->count(), 4);
        int spacers = 0;
        for (int i = 0; i < column->count(); ++i)
            spacers += column->itemAt(i)->spacerItem() != nullptr;
        QCOMPARE(spacers, 1);
        // Objects given to deleteLater() stay children until their DeferredDelete event is
        // handled, and no event loop runs here. Sending those events by hand first lets the count
        // show only live buttons: two labels and 全部.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(bubble.findChildren<Button *>().size(), 3);
    }
    // gone: with the spacer in the column twice it was freed twice here
    LabelSelect unused; // and one that never got labels goes as well
}

void TestLabelSelect::displaySwitch_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
}

void TestLabelSelect::displaySwitch()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    m_service->clearRequests();
    m_service->onCommand("show_label", FakeMakerService::text(answer));

    LabelSelect bubble;
    QSignalSpy display(&bubble, &LabelSelect::sDisplay);
    QSignalSpy gone(&bubble, &QObject::destroyed);
    bubble.doDisplay(2);
    // The reply is changed further down only after this request has been counted, so the first
    // switch keeps its own answer.
    QTRY_COMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().queryValue("is_display"), QString("2"));
    QCOMPARE(bubble.displayState(), 2);
    if (accepted) {
        QTRY_COMPARE(display.count(), 1);
        QCOMPARE(display.at(0).at(0).toInt(), 2);
    } else {
        // a second switch answered yes marks the end of the first
        m_service->onCommand("show_label", FakeMakerService::yes());
        bubble.doDisplay(3);
        // One signal carrying 3 shows that the refused switch to 2 emitted nothing; otherwise the
        // first value would be 2.
        QTRY_COMPARE(display.count(), 1);
        QCOMPARE(display.at(0).at(0).toInt(), 3);
    }
}

void TestLabelSelect::eachAnswerReportsTheStateItWasSentWith()
{
    m_service->clearRequests();
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("show_label", held);

    LabelSelect bubble;
    QSignalSpy display(&bubble, &LabelSelect::sDisplay);
    bubble.doDisplay(2);
    bubble.doDisplay(3);
    // Both requests are outstanding before either is answered. The first answer must then report 2
    // although 3 was asked for last, so the value has to belong to the request and not to the
    // bubble's latest state.
    QVERIFY(m_service->waitForHeld(2));
    QVERIFY(m_service->releaseAndWaitHandled("is_display=2", VNetwork::getInstance("label")));
    QCOMPARE(display.count(), 1);
    QCOMPARE(display.at(0).at(0).toInt(), 2);
    QVERIFY(m_service->releaseAndWaitHandled("is_display=3", VNetwork::getInstance("label")));
    QCOMPARE(display.count(), 2);
    QCOMPARE(display.at(1).at(0).toInt(), 3);
}

void TestLabelSelect::bubbleIsPainted()
{
    LabelSelect bubble;
    bubble.setLabels(labels(2));
    // grab() renders the widget without showing it. The height depends on the labels, so the body
    // is sampled at half of it; x = 74 is close to the middle of the 140 wide bubble.
    const QImage image = bubble.grab().toImage();
    // the white body, the pointer above it, nothing left of the pointer
    QCOMPARE(image.pixelColor(7, image.height() / 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(74, 7), QColor(Qt::white));
    QVERIFY(image.pixelColor(20, 5) != QColor(Qt::white));
}

void TestLabelSelect::clickedLabelReportsPresses()
{
    ClickedLabel label;
    label.setText("banner");
    QSignalSpy clicked(&label, &ClickedLabel::clicked);
    QTest::mousePress(&label, Qt::LeftButton);
    // The signal belongs to the press: the release adds nothing, and the right button counts like
    // the left.
    QCOMPARE(clicked.count(), 1);
    QTest::mouseRelease(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QTest::mousePress(&label, Qt::RightButton);
    QCOMPARE(clicked.count(), 2);
}

// The class has Q_OBJECT and lives in this source file, so its moc output has to be included below
// it.
VOMIX_TEST_MAIN(TestLabelSelect)
#include "tst_labelselect.moc"
