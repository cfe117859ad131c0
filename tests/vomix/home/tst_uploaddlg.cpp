/*
 * Drives the upload window through its queue and failure views and checks the rows, labels, focus
 * and signals that result. Queue tests fill the window with addItem and change it with
 * setProgress, threadDelete or a click on a row's button. Failure tests write rows into the
 * upload_error table, let showErrors read them, then compare errorRows, the labels on screen or
 * the ids left in the table. That table lives in a database shared by the whole run, so init
 * empties it before each test function and each data row. Tests about keys first wait for a window
 * to become active, because focus means nothing before that.
 */
#include "button.h"
#include "testmain.h"
#include "titlebar.h"
#include "uploaddlg.h"
#include "uploaditem.h"
#include "vdatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QVBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QSqlQuery>

// The upload list: queue rows, their progress and cancelling, and the
// failed-upload view over "upload_error".
class TestUploadDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rowsFollowTheQueue();
    void cancelButtonReportsKey();
    void progressMarksEarlierRowsDone();
    void shortNames_data();
    void shortNames();
    void kindLabels();
    void failuresShownOnceAndOnlyShownRowsRemoved();
    void nothingUnreadHides();
    void clearRemovesErrorRows();
    void failureTextsShownAsTyped();
    void everyColumnOfAFailureShows();
    void keysOpenOnConfirm_data();
    void keysOpenOnConfirm();
    void failureWindowLiesOverItsParent_data();
    void failureWindowLiesOverItsParent();
    void longReasonEndsInAnEllipsis();
    void storedCodesShownInWords_data();
    void storedCodesShownInWords();
    void failureWindowTakesTheKeysFromTheWindowBeneath_data();
    void failureWindowTakesTheKeysFromTheWindowBeneath();

private:
    static void addError(const QString &table, const QString &file, int isRead = 0);
    static QStringList errorIds();
};

// Gives each failure the same reason and code, which is why the tests look for "timeout" and
// "504". An isRead of 1 makes a failure that counts as already seen. A QVERIFY that fails in here
// returns from this helper alone: the calling test is marked failed but runs on.
void TestUploadDlg::addError(const QString &table, const QString &file, int isRead)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // The placeholders are filled by position, so the addBindValue calls must keep the order of
    // the column list.
    query.prepare("INSERT INTO upload_error (tableName,fileName,is_read,error_msg,error_code) VALUES(?,?,?,?,?)");
    query.addBindValue(table);
    query.addBindValue(file);
    query.addBindValue(isRead);
    query.addBindValue(QStringLiteral("timeout"));
    query.addBindValue(504);
    QVERIFY(query.exec());
}

// Reads the ids whatever their is_read, so an empty list means that showErrors left nothing
// behind, seen or unseen.
QStringList TestUploadDlg::errorIds()
{
    QStringList ids;
    QSqlQuery query("SELECT id FROM upload_error ORDER BY id", Fendal::VDataBase::getInstance()->getDataBase());
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

void TestUploadDlg::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000004"));
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // With autoincrement SQLite does not hand a deleted row's id to a later row. A new failure
    // therefore cannot arrive under an id the window has already shown. Emptying the table in init
    // does not reset the counter either, so tests should not expect ids to start at 1.
    QVERIFY(query.exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, "
                       "tableName varchar(255), fileName text, is_read int(4), error_msg varchar(255), "
                       "error_code int(11))"));
}

void TestUploadDlg::init()
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM upload_error"));
}

void TestUploadDlg::rowsFollowTheQueue()
{
    UploadDlg dlg;
    QSignalSpy deleted(&dlg, &UploadDlg::sDelete);
    dlg.addItem("k1", "one");
    dlg.addItem("k2", "two");
    dlg.addItem("k3", "three");
    QCOMPARE(dlg.keys(), (QStringList{"k1", "k2", "k3"}));
    auto *layout = dlg.findChild<QVBoxLayout *>("layout");
    // Stops the test here if the layout's object name changes, before the null pointer is used
    // below.
    QVERIFY(layout);
    // the stretch stays last
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
    // The third row sits at layout index 2, so nothing may be inserted above the rows, and new
    // rows go in before the stretch.
    QCOMPARE(layout->itemAt(2)->widget(), dlg.items().at(2));

    // Removing a key takes its row out and emits sDelete once with that key. An unknown key must
    // do neither, which is why the count below is still 1.
    dlg.threadDelete("k2");
    QCOMPARE(dlg.keys(), (QStringList{"k1", "k3"}));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().first().toString(), QStringLiteral("k2"));
    dlg.threadDelete("unknown");
    QCOMPARE(deleted.count(), 1);
}

void TestUploadDlg::cancelButtonReportsKey()
{
    UploadDlg dlg;
    // Shown first, because a child of a hidden window reports itself as not visible anyway, and
    // the isVisible check below would then prove nothing.
    dlg.show();
    QSignalSpy deleted(&dlg, &UploadDlg::sDelete);
    dlg.addItem("k1", "one");
    dlg.addItem("k2", "two");
    UploadItem *row = dlg.items().at(0);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().first().toString(), QStringLiteral("k1"));
    // The row is still read after the click, so the window may drop it from items() at once but
    // must not destroy it before the click returns.
    QVERIFY(!row->isVisible());
    QCOMPARE(dlg.keys(), QStringList{"k2"});
}

void TestUploadDlg::progressMarksEarlierRowsDone()
{
    UploadDlg dlg;
    dlg.addItem("k1", "one");
    dlg.addItem("k2", "two");
    dlg.addItem("k3", "three");
    // 250 of 1000 gives 25 percent for k2. The queue is worked in order, so progress on k2 means
    // k1 is finished and goes to 100, while k3 has not started and stays at 0.
    dlg.setProgress(250, 1000, "k2");
    QCOMPARE(dlg.items().at(0)->progressBar()->value(), 100);
    QCOMPARE(dlg.items().at(1)->progressBar()->value(), 25);
    QCOMPARE(dlg.items().at(2)->progressBar()->value(), 0);
    // The row being sent can no longer be cancelled, whereas one still waiting can.
    QVERIFY(!dlg.items().at(1)->deleteButton()->isEnabled());
    QVERIFY(dlg.items().at(2)->deleteButton()->isEnabled());
    // A key that is not in the list must change nothing. Code that marked rows as done until it
    // met the key would push k3 to 100 here.
    dlg.setProgress(1, 1, "nope");
    QCOMPARE(dlg.items().at(2)->progressBar()->value(), 0);
}

// Five bytes fit as they are; six are cut to the first four plus dots. The wide name agrees with a
// count in UTF-8 bytes: 客 takes three, and a second character would make six, past the four that
// are kept, so one character remains.
void TestUploadDlg::shortNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("five bytes") << "abcde" << "abcde";
    QTest::newRow("six bytes") << "abcdef" << "abcd...";
    QTest::newRow("wide") << "客厅沙发" << "客...";
}

void TestUploadDlg::shortNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    UploadItem item;
    item.setData("k", name);
    QCOMPARE(item.nameLabel()->text(), shown);
    // The label may be cut, but the tooltip keeps the whole name.
    QCOMPARE(item.nameLabel()->toolTip(), name);
}

void TestUploadDlg::kindLabels()
{
    QCOMPARE(UploadDlg::kindLabel("bom"), QStringLiteral("素材上传："));
    QCOMPARE(UploadDlg::kindLabel("login_photo"), QStringLiteral("登录界面图片："));
    // A table name without a label of its own comes back unchanged, without the colon the known
    // ones carry.
    QCOMPARE(UploadDlg::kindLabel("tv_photo"), QStringLiteral("tv_photo"));
}

// Writes a failure the moment the list shows itself, i.e. after it read
// the table and before it cleans up, as the upload queue may do.
class LateFailure : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Writes on the first Show alone, so a window shown again cannot add rows and upset the
        // counts in the test.
        if (event->type() == QEvent::Show && !m_written) {
            m_written = true;
            QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
            // Leaves error_msg and error_code null, which also lets the test see how a failure
            // without them is displayed.
            query.exec("INSERT INTO upload_error (tableName,fileName,is_read) VALUES('product','/pics/p.jpg',0)");
        }
        // The base class returns false, so the event goes on to the window and it is shown as
        // usual.
        return QObject::eventFilter(watched, event);
    }
    bool m_written = false;
};

void TestUploadDlg::failuresShownOnceAndOnlyShownRowsRemoved()
{
    // The folder and everything from the first dot are dropped for display: /pics/a.b.jpg appears
    // as "a".
    addError("bom", "/pics/a.b.jpg");
    addError("room", "/pics/r.jpg");
    UploadDlg dlg;
    LateFailure late;
    // The filter must be in place before showErrors, since the Show event is sent from inside that
    // call.
    dlg.installEventFilter(&late);
    dlg.showErrors();
    QVERIFY(late.m_written);
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.clearButton()->isVisible());
    QVERIFY(dlg.titleBar()->title().contains(QStringLiteral("上传失败")));
    // newest first
    QCOMPARE(dlg.errorRows(), (QList<QStringList>{{"场景上传：", "r", "504", "timeout"},
                                                  {"素材上传：", "a", "504", "timeout"}}));
    // the failure written after the read is still there
    QCOMPARE(errorIds().size(), 1);

    // This call finds the one row left by the filter and adds it to the two already listed.
    dlg.showErrors();
    QCOMPARE(dlg.errorRows().size(), 3);
    // The late row comes third although it is the newest: newest first holds among the rows of one
    // read, and later reads are added below. Its null message and code appear as empty texts.
    QCOMPARE(dlg.errorRows().at(2), (QStringList{"产品上传：", "p", "", ""}));
    QCOMPARE(errorIds(), QStringList());

    // an id already shown is not shown again
    dlg.showErrors();
    QCOMPARE(dlg.errorRows().size(), 3);
}

// With nothing unread, showErrors hides a window that was open. The window is shown beforehand so
// that the hiding can be seen.
void TestUploadDlg::nothingUnreadHides()
{
    addError("bom", "/pics/old.jpg", 1);
    UploadDlg dlg;
    dlg.show();
    dlg.showErrors();
    QVERIFY(!dlg.isVisible());
    QVERIFY(dlg.errorRows().isEmpty());
    // The row that had already been read is deleted too, although it was not listed.
    QCOMPARE(errorIds(), QStringList());
}

void TestUploadDlg::clearRemovesErrorRows()
{
    addError("bom", "/pics/a.jpg");
    UploadDlg dlg;
    dlg.showErrors();
    QCOMPARE(dlg.errorRows().size(), 1);
    QTest::mouseClick(dlg.clearButton(), Qt::LeftButton);
    QVERIFY(dlg.errorRows().isEmpty());
    // The window can still be confirmed and closed once its list has been emptied.
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
}

// A file name or a server's message that looks like markup is not read as
// rich text.
void TestUploadDlg::failureTextsShownAsTyped()
{
    const QString message = QStringLiteral("<b>拒绝</b> & 100%");
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT INTO upload_error (tableName,fileName,is_read,error_msg,error_code) VALUES(?,?,?,?,?)");
    query.addBindValue(QStringLiteral("bom"));
    // The base name is taken after the last slash, so the markup here is an opening tag without
    // one; a closing tag would be split as a folder.
    query.addBindValue(QStringLiteral("/pics/<i>a.jpg"));
    query.addBindValue(0);
    query.addBindValue(message);
    // Text in an integer column works because SQLite stores a value that does not look like a
    // number as it is.
    query.addBindValue(QStringLiteral("<u>7</u>"));
    QVERIFY(query.exec());
    UploadDlg dlg;
    dlg.showErrors();
    // value(0) yields an empty list when there are no rows, so the comparison fails cleanly where
    // at(0) would abort the run.
    QCOMPARE(dlg.errorRows().value(0), (QStringList{"素材上传：", "<i>a", "<u>7</u>", message}));
    int shown = 0;
    for (const QLabel *label : dlg.findChildren<QLabel *>()) {
        if (label->text() == message || label->text() == QLatin1String("<i>a") || label->text() == QLatin1String("<u>7</u>")) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            ++shown;
        }
    }
    // All three labels must have been found. Without the count, the loop would pass even if no
    // label matched.
    QCOMPARE(shown, 3);
}

// The window is as wide as its rows: the code and the message at the
// right end of a row are not cut off.
void TestUploadDlg::everyColumnOfAFailureShows()
{
    addError(QStringLiteral("album"), QStringLiteral("/pics/page.png"));
    UploadDlg dlg;
    dlg.showErrors();
    // Positions are compared below, so the layout has to have run, which is certain once the
    // window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *area = dlg.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(area);
    const QRect visible = area->viewport()->rect();
    int checked = 0;
    for (const QLabel *label : area->widget()->findChildren<QLabel *>()) {
        if (label->text() != QLatin1String("timeout") && label->text() != QLatin1String("504"))
            continue;
        ++checked;
        // The label's corner is converted to viewport coordinates, the same system as the visible
        // rectangle. A label scrolled or squeezed past an edge is then not contained in it.
        const QRect shown(label->mapTo(area->viewport(), QPoint(0, 0)), label->size());
        QVERIFY2(visible.contains(shown),
                 qPrintable(QStringLiteral("%1 at %2..%3 of %4").arg(label->text()).arg(shown.left())
                                    .arg(shown.right()).arg(visible.right())));
    }
    QCOMPARE(checked, 2);
}

void TestUploadDlg::keysOpenOnConfirm_data()
{
    QTest::addColumn<bool>("failures"); // the failed uploads, or the queue
    QTest::addColumn<QString>("at"); // where the key is pressed; empty: where the keys are
    QTest::addColumn<int>("key");
    QTest::newRow("queue, Return") << false << "" << int(Qt::Key_Return);
    QTest::newRow("queue, Escape") << false << "" << int(Qt::Key_Escape);
    QTest::newRow("failures, Return") << true << "" << int(Qt::Key_Return);
    // Return must reach the confirm button even after the focus has moved to the list.
    QTest::newRow("failures, Return in the list") << true << "scrollArea" << int(Qt::Key_Return);
    QTest::newRow("failures, Escape") << true << "" << int(Qt::Key_Escape);
}

// The window only tells: it opens with the keys on 确定, not on its list;
// Return gives 确定, Escape closes it as well.
void TestUploadDlg::keysOpenOnConfirm()
{
    QFETCH(bool, failures);
    QFETCH(QString, at);
    QFETCH(int, key);
    UploadDlg dlg;
    if (failures) {
        addError("bom", "/pics/a.jpg");
        dlg.showErrors();
    } else {
        dlg.addItem("k1", "one");
        dlg.show();
    }
    QVERIFY(dlg.isVisible());
    // Qt reports no focus widget while none of its windows is active, so the window is activated
    // and waited for before the focus is compared.
    dlg.activateWindow();
    QTRY_VERIFY(dlg.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dlg.confirmButton()));
    // With an empty name the key goes wherever the focus already is, and setFocus changes nothing.
    QWidget *target = at.isEmpty() ? QApplication::focusWidget() : dlg.findChild<QWidget *>(at);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(!dlg.isVisible());
}

void TestUploadDlg::failureWindowLiesOverItsParent_data()
{
    // Holds the object name of the button to click; the empty one stands for pressing Escape.
    QTest::addColumn<QString>("leave");
    QTest::newRow("close mark") << "btnClose";
    QTest::newRow("Escape") << "";
    QTest::newRow("确定") << "btnConfirm";
}

// Shown from the main window, the failures come in a window of their own
// over it, with the caption's close mark and both buttons inside its frame;
// each way out closes it and leaves the parent as it was.
void TestUploadDlg::failureWindowLiesOverItsParent()
{
    QFETCH(QString, leave);
    // Adds page0 to page3 with their own reason and code, so the newest, page3, is expected as the
    // first row. The insert is written out because addError has a fixed reason and code.
    for (int i = 0; i < 4; ++i) {
        QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
        query.prepare("INSERT INTO upload_error (tableName,fileName,is_read,error_msg,error_code) VALUES(?,?,0,?,?)");
        query.addBindValue(QStringLiteral("album"));
        query.addBindValue(QStringLiteral("/pics/page%1.png").arg(i));
        query.addBindValue(QStringLiteral("无法连接图片服务器"));
        query.addBindValue(QStringLiteral("NetworkError"));
        QVERIFY(query.exec());
    }
    QWidget parent;
    parent.resize(1280, 720);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Declared after the parent so that it is destroyed first. In the other order the parent would
    // try to delete this stack object as its child.
    UploadDlg dlg(&parent);
    dlg.showErrors();
    // It has a parent widget yet must be a top-level window, not drawn inside the parent.
    QVERIFY(dlg.isWindow());
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.errorRows().value(0),
             (QStringList{ "画册上传：", "page3", "网络错误", "无法连接图片服务器" }));

    auto *close = dlg.titleBar()->findChild<QWidget *>(QStringLiteral("btnClose"));
    QVERIFY(close && close->isVisible());
    // The mark has to lie wholly within the title bar, so its rectangle is mapped to the bar's
    // coordinates first.
    QVERIFY(dlg.titleBar()->rect().contains(QRect(close->mapTo(dlg.titleBar(), QPoint(0, 0)), close->size())));
    for (QWidget *inside : { static_cast<QWidget *>(dlg.titleBar()), static_cast<QWidget *>(dlg.clearButton()),
                             static_cast<QWidget *>(dlg.confirmButton()) }) {
        const QRect at(inside->mapTo(&dlg, QPoint(0, 0)), inside->size());
        QVERIFY2(dlg.rect().contains(at),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7").arg(inside->objectName()).arg(at.x())
                                    .arg(at.y()).arg(at.width()).arg(at.height()).arg(dlg.width()).arg(dlg.height())));
    }

    dlg.activateWindow();
    QTRY_VERIFY(dlg.isActiveWindow());
    if (leave.isEmpty())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(dlg.findChild<QWidget *>(leave), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QVERIFY(parent.isVisible());
}

// A code is said in words: those the queue writes now as they are, the
// names an earlier version stored (a row it left unshown) translated.
void TestUploadDlg::storedCodesShownInWords_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The first three values must come out just as stored; the four names that follow are replaced
    // by words.
    QTest::newRow("time-out") << "请求超时" << "请求超时";
    QTest::newRow("refused") << "连接被拒绝" << "连接被拒绝";
    QTest::newRow("store's status") << "403" << "403";
    QTest::newRow("earlier network name") << "NetworkError" << "网络错误";
    QTest::newRow("earlier file name") << "FileError" << "文件错误";
    QTest::newRow("earlier unanswered") << "NoAnswer" << "无应答";
    QTest::newRow("earlier refusal") << "Refused" << "被拒绝";
}

void TestUploadDlg::storedCodesShownInWords()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT INTO upload_error (tableName,fileName,is_read,error_msg,error_code) VALUES(?,?,0,?,?)");
    query.addBindValue(QStringLiteral("album"));
    query.addBindValue(QStringLiteral("/pics/big2.png"));
    query.addBindValue(QStringLiteral("图片服务器没有应答"));
    // "403" becomes a number in the integer column and reads back as "403", while the words stay
    // text, so both kinds pass through the same column.
    query.addBindValue(stored);
    QVERIFY(query.exec());
    UploadDlg dlg;
    dlg.showErrors();
    QCOMPARE(dlg.errorRows().value(0), (QStringList{ "画册上传：", "big2", shown, "图片服务器没有应答" }));
}

// A reason wider than its column is shown up to an ellipsis, whole in its
// tooltip.
void TestUploadDlg::longReasonEndsInAnEllipsis()
{
    const QString reason = QStringLiteral("图片已保存，服务器未确认：网络错误或请求超时，请检查网络后重新添加");
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT INTO upload_error (tableName,fileName,is_read,error_msg,error_code) VALUES(?,?,0,?,?)");
    query.addBindValue(QStringLiteral("album"));
    query.addBindValue(QStringLiteral("/pics/p.png"));
    query.addBindValue(reason);
    query.addBindValue(QStringLiteral("NoAnswer"));
    QVERIFY(query.exec());
    UploadDlg dlg;
    dlg.showErrors();
    const QLabel *shown = nullptr;
    // The label is searched by its tooltip, because its own text is expected to be cut.
    for (const QLabel *label : dlg.findChildren<QLabel *>()) {
        if (label->toolTip().contains(reason))
            shown = label;
    }
    QVERIFY(shown);
    // 0x2026 is the single ellipsis character, not three dots, so chopped(1) below removes exactly
    // it and leaves a text that must be the beginning of the reason.
    QVERIFY2(shown->text().endsWith(QChar(0x2026)), qPrintable(shown->text()));
    QVERIFY(reason.startsWith(shown->text().chopped(1)));
    // Measured in the label's own font, so the cut text really fits the column and is not clipped
    // a second time.
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width());
}

void TestUploadDlg::failureWindowTakesTheKeysFromTheWindowBeneath_data()
{
    QTest::addColumn<bool>("openBefore"); // the window was open, behind the page, when new failures came
    QTest::newRow("opened") << false;
    QTest::newRow("open already") << true;
}

// A page of its own (an album page, which Escape leaves) holds the keys when
// an upload fails: the failure window takes them, and one Escape closes it
// alone.
void TestUploadDlg::failureWindowTakesTheKeysFromTheWindowBeneath()
{
    QFETCH(bool, openBefore);
    QWidget main;
    main.resize(800, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    UploadDlg dlg(&main);
    // Opens the window with an earlier failure, so the later showErrors meets one that is already
    // visible. Calling show on it would then do nothing, and it has to be brought forward some
    // other way.
    if (openBefore) {
        addError("album", "/pics/first.png");
        dlg.showErrors();
        QVERIFY(dlg.isVisible());
    }
    // The window flag makes the page a window of its own despite its parent, so it can be active
    // and hold the keys.
    QWidget page(&main, Qt::Window);
    page.resize(600, 400);
    auto *field = new QLineEdit(&page);
    QAction leave(&page);
    // If Escape went to the page, this shortcut would close it, and the last check would fail.
    leave.setShortcut(Qt::Key_Escape);
    page.addAction(&leave);
    connect(&leave, &QAction::triggered, &page, &QWidget::close);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();
    field->setFocus();
    // The page must really be active first; otherwise the failure window could pass without having
    // taken anything over.
    QTRY_VERIFY(page.isActiveWindow());

    addError("album", "/pics/page1.png");
    dlg.showErrors();
    QTRY_VERIFY(dlg.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dlg.confirmButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QVERIFY(page.isVisible());
}

VOMIX_TEST_MAIN(TestUploadDlg)
#include "tst_uploaddlg.moc"
