/*
 * Drives the order confirmation, the options pop-up and the nullable date edit with clicks and
 * keys, then reads back results, signals, model data and painted pixels. A FakeMakerService shared
 * by the tests plays the server for the pictures. Before each test its replies and requests are
 * cleared and the cached picture files removed, so a test sees its own downloads. Afterwards the
 * command timeout is put back and held replies are let go. Answers to a modal question are queued
 * before exec(), which does not return until the question is closed.
 */
#include "testmain.h"

#include "confirmdialog.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "optiontableview.h"
#include "optionwidgetintableview.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "qdateeditex.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// Reaches the line edit inside the date edit by the object name Qt gives it. Selections and the
// text really displayed are found there. The result is null if no child has that name.
QLineEdit *innerEdit(QDateEditEx &edit)
{
    return edit.findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit"));
}

// Pixels of the cell that are darker than the white table.
int inkIn(const QImage &image, const QRect &cell)
{
    // The loops leave out the outermost pixels on all four sides, so grid lines are not counted as
    // text. QRect::right() and bottom() still lie inside the cell, which is why the comparison is
    // < and not <=. Each dark pixel adds 1, because the bool converts to int. Pure yellow has a
    // qGray of 27 * 255 / 32 = 215 and is no ink, while pure blue has 39 and would count.
    int count = 0;
    for (int x = cell.left() + 1; x < cell.right(); ++x)
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            count += qGray(image.pixel(x, y)) < 160;
    return count;
}

} // namespace

// The confirmation before placing, the options pop-up and the date edit
// that may be empty.
class TestOrderDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void confirmDialogAnswers_data();
    void confirmDialogAnswers();
    void confirmDialogTakesTheKeysInsideItsWindow_data();
    void confirmDialogTakesTheKeysInsideItsWindow();
    void confirmDialogDrawsNoBlackCorners();

    void optionDoubleClickReportsAndHides();
    void optionWithoutPictureSaysSo();
    void noOptionsLeaveAnEmptyList();
    void slowPictureEndsAfterTheCommandTimeout();

    void invalidDateEmptiesANullableEdit();
    void invalidDateIgnoredWithoutNullable();
    void typedDigitFillsToday();
    void backspaceOverEverythingEmpties();
    void backspaceOverPartEdits();

private:
    // Created once in initTestCase() and owned by this object through its parent; the tests share
    // it, so init() has to clear what the test before left in it.
    FakeMakerService *m_service = nullptr;
};

void TestOrderDialogs::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Stored before the first request is made; the city picker's tests expect no request at all
    // when the id is absent.
    VSetting().setValue("session_id", "s51");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api.php?"));
}

void TestOrderDialogs::init()
{
    // Requests are cleared along with the replies because some tests compare requestCount() with
    // an exact number.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onPath("/p/a.png", FakeMakerService::json(VomixTest::encodedPicture(40, 30, Qt::yellow)));
    m_service->onPath("/p/b.png", FakeMakerService::json(VomixTest::encodedPicture(40, 30, Qt::blue)));
    // A file left by an earlier test or run would pass for a fresh download. p/slow.png is removed
    // too, since its test demands that no picture is there in the end.
    for (const char *url : {"p/a.png", "p/b.png", "p/slow.png"})
        QFile::remove(PhotoManager::cachePathForUrl(QLatin1String(url)));
}

void TestOrderDialogs::cleanup()
{
    // Done here and not at the end of the slow test, because a failed check returns from the test
    // function at once and would leave the short timeout to the tests after it.
    VNetwork::setCommandTimeout(30000);
    m_service->releaseAll();
}

void TestOrderDialogs::confirmDialogAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("是") << "是" << 1;
    QTest::newRow("取消") << "取消" << 0;
}

void TestOrderDialogs::confirmDialogAnswers()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    DialogAnswerer answerer;
    // Has to come before exec(): from there on only the nested event loop runs, and the click is
    // made from inside it.
    answerer.clickNext(button);
    ConfirmDialog dialog("是否下单到厂家？");
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.lastSeen().texts.contains("是否下单到厂家？"));
    // titled as the program's other questions
    QVERIFY(answerer.lastSeen().texts.contains("提示"));
    QCOMPARE(answerer.lastSeen().title, QString("提示"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
}

// Over its window the question holds the keys from the start, on 是.
void TestOrderDialogs::confirmDialogTakesTheKeysInsideItsWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Return") << int(Qt::Key_Return) << 1;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
}

void TestOrderDialogs::confirmDialogTakesTheKeysInsideItsWindow()
{
    QFETCH(int, key);
    QFETCH(int, result);
    QWidget window;
    window.resize(800, 600);
    auto *behind = new QPushButton("behind", &window);
    QSignalSpy pressedBehind(behind, &QPushButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The button behind has the focus first, so the question must actively take it away when it
    // opens. Without this step the focus check below could pass for the wrong reason.
    behind->setFocus();
    QTRY_VERIFY(behind->hasFocus());

    ConfirmDialog dialog("是否下单到厂家？", &window);
    QWidget *focusOnShow = nullptr;
    DialogAnswerer answerer;
    // Runs while exec() is waiting. The focus widget is kept in focusOnShow because it can only be
    // seen while the question is open, and it is compared after exec() has returned.
    answerer.answerNext([&](QWidget *shown) {
        focusOnShow = DialogAnswerer::focusOnceActive(shown);
        // If no widget got the focus the key goes to the dialog itself, so a null pointer never
        // reaches keyClick and the focus check reports the failure.
        QTest::keyClick(focusOnShow ? focusOnShow : shown, Qt::Key(key));
        // a key that went elsewhere fails the checks below instead of
        // leaving the question open
        if (shown->isVisible())
            dialog.done(-1);
    });
    // The -1 of the fallback matches neither expected result, so a key that did not close the
    // question fails here.
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(focusOnShow, static_cast<QWidget *>(dialog.okButton()));
    QCOMPARE(pressedBehind.count(), 0);
}

// A window without an alpha channel (no compositor) draws see-through pixels
// black: every pixel of the question is either drawn opaque and not dark or
// cut away by the window's shape, and over a white window its corners show
// the window.
void TestOrderDialogs::confirmDialogDrawsNoBlackCorners()
{
    // An empty mask means that no shape is set, so the pixel counts as drawn and must be opaque
    // and light. With a shape set, points outside it pass whatever their colour.
    const auto clean = [](const QImage &shot, const QRegion &shape, const QPoint &at) {
        if (!shape.isEmpty() && !shape.contains(at))
            return true;
        const QColor c = shot.pixelColor(at);
        return c.alpha() == 255 && qGray(c.rgb()) > 100;
    };
    // The first four points lie one pixel in from the corners and mirror each other on a box of
    // 210 by 160: 210 - 1 - 1 = 208 and 160 - 1 - 1 = 158. The last is on the left edge at half
    // height.
    const QList<QPoint> corners{{1, 1}, {208, 1}, {1, 158}, {208, 158}, {0, 80}};

    ConfirmDialog own("是否下单到厂家？");
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    const QImage ownShot = own.grab().toImage();
    for (const QPoint &at : corners)
        QVERIFY2(clean(ownShot, own.mask(), at), qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
    own.hide();

    QWidget window;
    window.setStyleSheet(QStringLiteral("background: white;"));
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ConfirmDialog inside("是否下单到厂家？", &window);
    inside.show();
    QTRY_VERIFY(inside.isVisible());
    // The question is a child here, so the whole window is grabbed, and the points are moved by
    // the child's origin to find the same corners in that picture. What shows through the corners
    // is then part of the shot.
    const QImage shot = window.grab().toImage();
    const QPoint origin = inside.mapTo(&window, QPoint(0, 0));
    for (const QPoint &at : corners)
        QVERIFY2(qGray(shot.pixel(origin + at)) > 100, qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
}

void TestOrderDialogs::optionDoubleClickReportsAndHides()
{
    OptionWidgetInTableView popup(200);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // QVariantMap sorts by key, so the options written as C, A, B arrive as A, B, C and take the
    // rows 0, 1 and 2. The value is the picture's address, and C has none.
    popup.setOptions(6, QVariantMap{{"C", ""}, {"A", "p/a.png"}, {"B", "p/b.png"}});
    QStandardItemModel *model = popup.model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, 0).data(Qt::UserRole + 1).toString(), QString("A"));
    QCOMPARE(model->index(1, 0).data(Qt::UserRole + 1).toString(), QString("B"));
    QCOMPARE(model->index(2, 0).data(Qt::UserRole + 1).toString(), QString("C"));
    const QString fileB = PhotoManager::cachePathForUrl("p/b.png");
    QCOMPARE(model->index(1, 1).data(Qt::UserRole + 2).toString(), fileB);
    // Reads the cache file straight after setOptions(), with no waiting in between: the picture
    // must be stored by the time that call returns. Blue is what init() serves for p/b.png, so a
    // mix-up with the yellow p/a.png would show.
    QCOMPARE(QImage(fileB).pixelColor(5, 5), QColor(Qt::blue));

    QSignalSpy chosen(&popup, &OptionWidgetInTableView::OptionItemSelected);
    QWidget *viewport = popup.table()->viewport();
    const QPoint centre = popup.table()->visualRect(model->index(1, 0)).center();
    // A plain click comes first and must not choose anything; the single signal expected below
    // belongs to the double click. Both go to the viewport, whose coordinates visualRect() uses.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 6);
    QCOMPARE(chosen.at(0).at(1).toString(), QString("B"));
    QCOMPARE(chosen.at(0).at(2).toString(), fileB);
    QVERIFY(popup.isHidden());
}

void TestOrderDialogs::optionWithoutPictureSaysSo()
{
    OptionWidgetInTableView popup(200);
    // The key 无 sorts after A by its character code, so row 0 has the picture and row 1 has none.
    popup.setOptions(1, QVariantMap{{"A", "p/a.png"}, {"无", ""}});
    popup.resize(220, 200);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QTRY_VERIFY(popup.table()->isVisible());
    const QImage image = popup.table()->viewport()->grab().toImage();
    const QRect noPicture = popup.table()->visualRect(popup.model()->index(1, 1));
    const QRect picture = popup.table()->visualRect(popup.model()->index(0, 1));
    // the words stand where there is no picture; the yellow picture is no ink
    QVERIFY2(inkIn(image, noPicture) > 20, "no text in the cell without picture");
    QCOMPARE(inkIn(image, picture), 0);
    QCOMPARE(QColor(image.pixel(picture.center())), QColor(Qt::yellow));

    QSignalSpy chosen(&popup, &OptionWidgetInTableView::OptionItemSelected);
    // The slot is called directly, without a mouse event. An option without picture can still be
    // chosen, and its signal then carries an empty path.
    popup.RowDoubleClicked(popup.model()->index(1, 0));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(2).toString(), QString());
}

void TestOrderDialogs::noOptionsLeaveAnEmptyList()
{
    OptionWidgetInTableView popup(200);
    popup.setOptions(2, QVariantMap());
    QCOMPARE(popup.model()->rowCount(), 0);
    QCOMPARE(popup.table()->height(), 0);
    // With no options there is nothing to fetch, and init() has set the count back to zero.
    QCOMPARE(m_service->requestCount(), 0);
}

void TestOrderDialogs::slowPictureEndsAfterTheCommandTimeout()
{
    // a server that keeps sending four bytes at a time would hold the GUI
    // thread for many seconds
    FakeMakerService::Reply slow = FakeMakerService::json(VomixTest::encodedPicture(60, 60, Qt::green));
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 150;
    // Guards the time limit below, which is worked out from the body size: a very small body would
    // arrive in full before the timeout and prove nothing.
    QVERIFY(slow.body.size() > 100);
    m_service->onPath("/p/slow.png", slow);
    VNetwork::setCommandTimeout(400);
    OptionWidgetInTableView popup(200);
    QElapsedTimer clock;
    clock.start();
    popup.setOptions(3, QVariantMap{{"慢", "p/slow.png"}});
    // Half of the time the full reply would need, at four bytes per delay. A body of 104 bytes
    // takes 26 * 150 = 3900 ms, so the limit is 1950 ms, well above the 400 ms timeout but far
    // below a complete download.
    QVERIFY2(clock.elapsed() < slow.body.size() / 4 * slow.delayMs / 2,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_service->requestCount(), 1);
    // The part that did arrive must not be left in the cache as a picture. The option itself keeps
    // its row, and the single request shows that the fetch was not tried again.
    QVERIFY(!PictureFetcher::holdsPicture(PhotoManager::cachePathForUrl("p/slow.png")));
    QCOMPARE(popup.model()->rowCount(), 1);
}

void TestOrderDialogs::invalidDateEmptiesANullableEdit()
{
    QDateEditEx edit;
    edit.setDisplayFormat("yyyy-MM-dd");
    edit.setNullable(true);
    edit.setDate(QDate(2024, 3, 5));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.text(), QString("2024-03-05"));
    edit.setDate(QDate());
    QVERIFY(edit.isNull());
    QCOMPARE(edit.text(), QString());
    // Being empty is a state of its own beside the date: date() still gives the last valid one, so
    // callers have to ask isNull() first.
    QCOMPARE(edit.date(), QDate(2024, 3, 5));
    QString garbage = "xx";
    int pos = 0;
    // While the edit is empty even unreadable text is acceptable. validate() takes both arguments
    // by reference, hence the named variables.
    QCOMPARE(edit.validate(garbage, pos), QValidator::Acceptable);
    // Forces a paint at once, to show that painting does not write the kept date back into the
    // inner line edit.
    edit.repaint();
    QCOMPARE(innerEdit(edit)->text(), QString());
    edit.setDate(QDate(2024, 4, 6));
    QVERIFY(!edit.isNull());
    QCOMPARE(edit.text(), QString("2024-04-06"));
}

void TestOrderDialogs::invalidDateIgnoredWithoutNullable()
{
    QDateEditEx edit;
    edit.setDisplayFormat("yyyy-MM-dd");
    edit.setDate(QDate(2024, 3, 5));
    // Without setNullable(true) an invalid date changes nothing, so the edit keeps the date set
    // just before.
    edit.setDate(QDate());
    QVERIFY(!edit.isNull());
    QCOMPARE(edit.text(), QString("2024-03-05"));
}

void TestOrderDialogs::typedDigitFillsToday()
{
    QDateEditEx edit;
    edit.setDisplayFormat("yyyy-MM-dd");
    edit.setNullable(true);
    edit.setDate(QDate());
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.text(), QString());
    // The first digit typed into the empty edit brings in today's date and is then taken as input
    // for the year. Month and day are therefore compared with today, and of the year just the
    // first character.
    QTest::keyClick(&edit, Qt::Key_2);
    QVERIFY(!edit.isNull());
    QVERIFY2(edit.text().endsWith(QDate::currentDate().toString("-MM-dd")), qPrintable(edit.text()));
    QVERIFY(edit.text().startsWith('2'));
}

void TestOrderDialogs::backspaceOverEverythingEmpties()
{
    QDateEditEx edit;
    edit.setDisplayFormat("yyyy-MM-dd");
    edit.setNullable(true);
    edit.setDate(QDate(2024, 3, 5));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The selection is made on the inner line edit, while the key goes to the date edit, which has
    // to notice that the whole text is selected.
    innerEdit(edit)->selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(edit.isNull());
    QCOMPARE(edit.text(), QString());
}

void TestOrderDialogs::backspaceOverPartEdits()
{
    QDateEditEx edit;
    edit.setDisplayFormat("yyyy-MM-dd");
    edit.setNullable(true);
    edit.setDate(QDate(2024, 3, 5));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Characters 8 and 9 of "2024-03-05" are the day. Deleting them is an ordinary edit: the date
    // is not emptied, and year and month stay. What the day shows afterwards is left open.
    innerEdit(edit)->setSelection(8, 2);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(!edit.isNull());
    QVERIFY(edit.text().startsWith("2024-03-"));
}

VOMIX_TEST_MAIN(TestOrderDialogs)
#include "tst_orderdialogs.moc"
