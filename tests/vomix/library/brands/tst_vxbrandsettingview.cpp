/*
 * Drives VXBrandSettingView against a fake service and a fake object store, and checks what the
 * page draws as well as what it sends, stores and signals. A typical test calls showAndLoad, picks
 * a row, clears the recorded requests, queues an answer for the coming dialog and then clicks.
 * Settings, account, database and edition are shared through the process, so init resets part of
 * them and some tests restore the rest themselves. Previews and list rows are judged by sampling
 * pixels of grabbed images, with positions and tolerances chosen to miss text and smoothing.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "button.h"
#include "confirmdlg.h"
#include "dashlabel.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "focusring.h"
#include "pelmouidialog.h"
#include "publicfunc.h"
#include "screenchecks.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vxbrandlistviewdelegate.h"
#include "vsetting.h"
#include "vxbrandmodel.h"
#include "vxbrandsettingview.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>

#include <atomic>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// 甲 is the default brand: its sign-in background is red on the left and
// blue on the right, stretched (2); its main background a small green
// picture, centred (4); its sign-in logo a text, its main logo a yellow
// picture. 乙 has a sign-in background and a main background record only.
const QByteArray kRecords = QStringLiteral(R"([
  {"brand":"甲","type":"0","id":"11","file_url":"''","logo_txt":"甲登录","display_state":"0","is_default":"1"},
  {"brand":"甲","type":"1","id":"12","file_url":"pics/halves.png","display_state":"2","is_default":"1"},
  {"brand":"甲","type":"2","id":"13","file_url":"pics/yellow.png","logo_txt":"","display_state":"0","is_default":"1"},
  {"brand":"甲","type":"3","id":"14","file_url":"pics/green.png","display_state":"4","is_default":"1"},
  {"brand":"乙","type":"1","id":"21","file_url":"''","display_state":"0","is_default":"0"},
  {"brand":"乙","type":"3","id":"24","file_url":"''","display_state":"0","is_default":"0"}
])").toUtf8();

// Two plain halves show how a picture was placed: stretched, its red and blue reach both ends of
// the preview. PNG keeps the colours exact, so colourName can recognise them.
QByteArray halvesPicture()
{
    // A new QImage holds undefined pixels. The two rectangles cover 0 to 99 and 100 to 199 across
    // the full height, so none is left unset.
    QImage image(200, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(100, 0, 100, 100, Qt::blue);
    // Painting is ended before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Turns a pixel into a word so that a failed compare reads well. Each channel may be off by up to
// 39, which absorbs scaling: (230, 20, 10) is still red. Other colours come back as a hex name,
// such as #ff00ff for magenta, which mainBackground makes use of.
QString colourName(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    const auto near = [&c](int r, int g, int b) {
        return qAbs(c.red() - r) < 40 && qAbs(c.green() - g) < 40 && qAbs(c.blue() - b) < 40;
    };
    if (near(255, 0, 0))
        return QStringLiteral("red");
    if (near(0, 0, 255))
        return QStringLiteral("blue");
    if (near(0, 255, 0))
        return QStringLiteral("green");
    if (near(255, 255, 0))
        return QStringLiteral("yellow");
    if (near(0, 0, 0))
        return QStringLiteral("black");
    return c.name();
}

// init sets these to "before". A test can then tell a key that was left alone from one that was
// emptied or given a new value.
const char *const kSettingKeys[] = {"loginLogo", "loginLogoFileUrl", "loginImageFileUrl", "loginState",
                                    "mainLogo", "mainLogoFileUrl", "mainImageFileUrl", "mainState"};

// The local library's logo rows as the last load left them: one per brand,
// the first the default. A start reads the default brand from them.
bool storeLocalLogoRows(const QStringList &brands)
{
    // The name is set before getQuery is called, so that the query belongs to this database.
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("brandsettings"));
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // The table is made if it is not there and then emptied, so rows from an earlier test can't
    // remain. The first statement that fails ends the function with false.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS login_photo(id int primary key, file_url varchar(255), "
                                   "type int, brand varchar(255), logo_txt text, is_display int, is_default int, "
                                   "display_state int)"))
        || !query.exec(QStringLiteral("DELETE FROM login_photo")))
        return false;
    for (int i = 0; i < brands.size(); ++i) {
        // For {甲, 乙} this gives id 1 with is_default 1 and id 2 with is_default 0. The fixed
        // values are an empty file_url, type 0, is_display 1 and display_state 2.
        query.prepare(QStringLiteral("INSERT INTO login_photo VALUES(?, '', 0, ?, ?, 1, ?, 2)"));
        query.addBindValue(i + 1);
        query.addBindValue(brands.at(i));
        // The brand is bound twice, first for the brand column and then for logo_txt.
        query.addBindValue(brands.at(i));
        query.addBindValue(i == 0 ? 1 : 0);
        if (!query.exec())
            return false;
    }
    return true;
}

// "brand:is_default" of each local logo row
QStringList localLogoRows()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    QStringList rows;
    // A failed query returns a marker instead of an empty list, so it can't be mistaken for an
    // empty table.
    if (!query.exec(QStringLiteral("SELECT brand, is_default FROM login_photo ORDER BY id")))
        return { QStringLiteral("<failed>") };
    // Sorted by id, the rows come back in the order they were stored, for example "甲:1" and "乙:0".
    while (query.next())
        rows << query.value(0).toString() + QLatin1Char(':') + query.value(1).toString();
    return rows;
}

} // namespace

// The brand page: the list and the shown brand, the previews, and what its
// buttons and dialogs send, store and signal.
class TestVXBrandSettingView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any page exists: it stores a session and sends service calls and picture
    // uploads to the fakes.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        VSetting settings;
        settings.setValue(QStringLiteral("session_id"), QStringLiteral("bv5"));
        settings.setValue(QStringLiteral("id"), QStringLiteral("9"));
        // Uploads go to the fake store. mainBackground later expects the address sent to the
        // service to begin with this base.
        settings.setValue(QStringLiteral("oss_picture_host"), m_store.baseUrl());
        for (const char *name : {"card", "defalut", "friend-dolmu"})
            VNetwork::getInstance(QString::fromLatin1(name))
                    ->setServerUrl(m_service.url(QStringLiteral("/%1/index.php?").arg(QLatin1String(name))));
        // This connection has a path of its own, which homePageAssignment answers with a list of
        // designs.
        VNetwork::getInstance(QStringLiteral("Pelmo"))
                ->setServerUrl(m_service.url(QStringLiteral("/ZU_Virara_Dedi/1.0.1/brandInterface/")));
    }

    // Runs before each test function and each data row. A test that needs another answer, brand
    // list or edition sets it after this and before it builds its page.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.setDefaultReply(FakeMakerService::yes());
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::json(kRecords));
        // Serves picture files by path. The records name them relatively, as in "pics/green.png",
        // and they are asked for under "/card/". Returning false leaves a request to the other
        // replies, which is how commands get past this handler.
        m_service.onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (request.path == QLatin1String("/card/pics/halves.png"))
                reply = FakeMakerService::text(halvesPicture());
            else if (request.path == QLatin1String("/card/pics/green.png"))
                reply = FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::green));
            else if (request.path == QLatin1String("/card/pics/yellow.png"))
                reply = FakeMakerService::text(VomixTest::encodedPicture(100, 40, Qt::yellow));
            else
                return false;
            return true;
        });
        // With no clients no brand has a dealer. deleteBrand puts one in where it needs it.
        PublicFunc::setAllClients(QVariantMap());
        VSetting settings;
        settings.setValue(QStringLiteral("brand"), QStringLiteral("甲,乙"));
        for (const char *key : kSettingKeys)
            settings.setValue(QString::fromLatin1(key), QStringLiteral("before"));
        // homePageAssignment switches this on. Resetting it here keeps a failure half way through
        // that test from reaching the next one.
        EditionConfig::instance()->m_pelmo = false;
    }

    // Tab reaches the brand list; the arrows and Return choose a brand.
    void brandChosenByKeys()
    {
        // Starts on 甲 in row 0, so one Down and Return must lead to 乙 in row 1.
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        // The policy is a set of flags, so the bit for Tab is tested and not the whole value.
        QVERIFY(list->focusPolicy() & Qt::TabFocus);
        view.activateWindow();
        // A widget gets the keyboard focus only in an active window, so activation is waited for
        // before the focus is set.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(label(view, "label_brandName")->text(), QStringLiteral("乙"));
        QCOMPARE(view.shownIndex(), view.model()->index(1, 0));
    }

    // Steps are small commands: "click N" presses row N, "add" adds a brand, and the others name a
    // key. The number is the row that must be on show at the end. For add, Up, Return the new
    // brand is row 2, Up leads to row 1 and Return stays there.
    void oneBrandMarked_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("shown");
        QTest::newRow("opening") << QStringList() << 0;
        QTest::newRow("click") << QStringList{"click 1"} << 1;
        QTest::newRow("down, return") << QStringList{"Down", "Return"} << 1;
        // Down without Return already expects row 1: moving the key position is enough to show the
        // brand.
        QTest::newRow("down") << QStringList{"Down"} << 1;
        QTest::newRow("click, up, return") << QStringList{"click 1", "Up", "Return"} << 0;
        QTest::newRow("added, return") << QStringList{"add", "Return"} << 2;
        QTest::newRow("added, up, return") << QStringList{"add", "Up", "Return"} << 1;
    }

    // Whatever chose it, the brand on show is the one brand marked in the
    // list, and the keys go on from it.
    void oneBrandMarked()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, shown);
        // An add sends inserts that must be answered with an id. The default yes is no id, hence
        // the number.
        m_service.onCommand(QStringLiteral("insert_login_photo"), FakeMakerService::text("88"));
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        // Checked once before any step, which is the whole test for the row with no steps.
        QVERIFY(marksOnlyTheShownBrand(view));
        DialogAnswerer answerer;
        for (const QString &step : qAsConst(steps)) {
            // "click " has six characters, so mid(6) leaves the row number: "click 1" gives 1.
            if (step.startsWith(QLatin1String("click "))) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualRect(view.model()->index(step.mid(6).toInt(), 0)).center());
            } else if (step == QLatin1String("add")) {
                // Queued before the click, because the click on btn_addBrand returns after the
                // name box has closed.
                answerer.answerNext([](QWidget *w) {
                    w->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("丙"));
                    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
                });
                click(view, "btn_addBrand");
                QCOMPARE(answerer.pending(), 0);
                QCOMPARE(tip(view), QStringLiteral("添加成功"));
                // the name box was a window of its own
                view.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&view));
            } else {
                // The focus is given directly and not with a mouse click, which would itself
                // choose a row and spoil the key step.
                list->setFocus(Qt::OtherFocusReason);
                QTRY_VERIFY(list->hasFocus());
                // Down and Up are matched by name, and anything else is sent as Return. A new key
                // name in the data needs a branch here.
                QTest::keyClick(list, step == QLatin1String("Down") ? Qt::Key_Down
                                      : step == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Return);
            }
            // Checked after each step and not just at the end, so a mark that is wrong for a
            // moment is caught, with the step named in the message.
            QVERIFY2(marksOnlyTheShownBrand(view), qPrintable(step));
        }
        QCOMPARE(QModelIndex(view.shownIndex()), view.model()->index(shown, 0));
        QCOMPARE(label(view, "label_brandName")->text(), view.model()->index(shown, 0).data().toString());
    }

    // The chosen row and the others start their text at the same inset.
    void rowTextsShareOneInset()
    {
        // Compares where the ink begins in the chosen row and in the plain one, so that choosing a
        // brand does not make its name jump sideways.
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        QCOMPARE(view.model()->rowCount(), 2);
        // The list may not be painted yet when the load is done. The pixel at (5, 20) turning
        // orange shows that row 0 is drawn as chosen, and the image used for measuring is grabbed
        // after that.
        QTRY_VERIFY(list->viewport()->grab().toImage().pixelColor(5, 20) == QColor(0xff, 0x44, 0x00));
        const QImage image = list->viewport()->grab().toImage();
        QList<int> insets;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            insets << textInset(image, list->visualRect(view.model()->index(row, 0)));
        // textInset returns -1 when it finds no text, and that fails here as well. For the second
        // row a -1 would be at least 16 away from the first inset and break the limit of 2.
        QVERIFY2(insets.at(0) >= 15, qPrintable(QString::number(insets.at(0))));
        // the glyphs' own sides differ by a pixel or two
        QVERIFY2(qAbs(insets.at(1) - insets.at(0)) <= 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(insets.at(1)).arg(insets.at(0))));
    }

    // The chosen row is one orange from its left edge to its right, the
    // inset before the text included.
    void chosenRowIsOneOrange()
    {
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // The row is examined while the list has the focus, so a focus look that coloured part of
        // the row would show up.
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        const QRect row = list->visualRect(view.model()->index(0, 0));
        // Waits for a pixel near the left edge before the image is taken. A grab made too early
        // would fail for a row that is merely not painted yet.
        QTRY_VERIFY(list->viewport()->grab().toImage().pixelColor(5, row.top() + 3) == QColor(0xff, 0x44, 0x00));
        const QImage image = list->viewport()->grab().toImage();
        // above and below the text and the badge
        for (int y : {row.top() + 3, row.bottom() - 3}) {
            // The limit keeps x within both the row and the image, as a row may be wider than what
            // was grabbed.
            for (int x = 0; x < qMin(row.right(), image.width() - 1); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The message gives y counted from the top of the row, so it reads the same
                // wherever the row lies.
                QVERIFY2(c == QColor(0xff, 0x44, 0x00),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(x).arg(y - row.top())));
            }
        }
    }

    // A name longer than the list is elided at the right with "…", the
    // whole name in its tooltip, and the list does not scroll sideways.
    void longNameElided_data()
    {
        // The default brand also carries a badge at the right, which leaves less room for the
        // name. Both layouts have to elide.
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("plain") << false;
        QTest::newRow("默认, its badge at the right") << true;
    }

    void longNameElided()
    {
        QFETCH(bool, isDefault);
        // The name holds a tag, so a tooltip that read it as markup would lose the <b>. Its comma
        // is the full-width one: an ASCII comma would split the name in two in the brand setting,
        // which is separated by commas.
        const QString longName = QStringLiteral("一个名字很长很长的<b>品牌</b>，长到列表的宽度放不下它的全部文字");
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("甲,") + longName);
        if (isDefault) {
            // These records replace those from init and mention the long brand alone, marked as
            // default. The badge is thus on row 1, the row under test.
            m_service.onCommand(QStringLiteral("load_login_photo"),
                                FakeMakerService::json(QStringLiteral(R"([
  {"brand":"%1","type":"1","id":"31","file_url":"''","display_state":"0","is_default":"1"}
])").arg(longName).toUtf8()));
        }
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        const QModelIndex index = view.model()->index(1, 0);
        QCOMPARE(index.data().toString(), longName);
        // Makes sure of the premise: if the name fitted into the list, the checks below would
        // prove nothing about eliding.
        QVERIFY(QFontMetrics(list->font()).horizontalAdvance(longName) > list->viewport()->width());

        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // A hidden bar could still have a range to scroll with the keys or a wheel. A maximum of 0
        // rules that out.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        const QRect row = list->visualRect(index);
        QVERIFY2(row.right() < list->viewport()->width(),
                 qPrintable(QStringLiteral("row ends at %1 of %2").arg(row.right()).arg(list->viewport()->width())));

        // the row ends in the ellipsis: three dots on one line, clear of the edge
        const QImage image = list->viewport()->grab().toImage();
        // Taken two pixels inside the corner, where no text lies, as the colour that ink is
        // measured against.
        const QColor background = image.pixelColor(row.left() + 2, row.top() + 2);
        // the text ends before the badge
        const int end = isDefault ? VXBrandListViewDelegate::badgeRect(row).left() - 1 : row.right();
        // Ends up as the rightmost column holding ink, since x grows and later finds overwrite
        // earlier ones. It stays -1 if the row is blank.
        int lastInk = -1;
        for (int x = row.left(); x <= end && x < image.width(); ++x) {
            for (int y = row.top() + 2; y < row.bottom() - 2; ++y) {
                const QColor c = image.pixelColor(x, y);
                // The differences of the three channels are added up, and more than 90 counts as
                // ink. Faint smoothing at the edge of a glyph stays below that.
                if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                            + qAbs(c.blue() - background.blue()) > 90)
                    lastInk = x;
            }
        }
        // Checks both ends: something was drawn, and it stops more than two pixels before the
        // badge or the row's edge. Text that was cut off instead of elided would run up to the
        // end.
        QVERIFY2(lastInk > 0 && lastInk < end - 2,
                 qPrintable(QStringLiteral("text ends at %1, row at %2").arg(lastInk).arg(end)));

        // The help event is sent directly, so the test need not hover and wait for the tooltip
        // delay.
        QHelpEvent help(QEvent::ToolTip, row.center(), list->viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // what the tip shows, read as the tip reads it
        QTextDocument shown;
        // QToolTip makes the same choice between markup and plain text. Reading the tip the same
        // way gives the words a user sees, tags written out included.
        if (Qt::mightBeRichText(QToolTip::text()))
            shown.setHtml(QToolTip::text());
        else
            shown.setPlainText(QToolTip::text());
        QCOMPARE(shown.toPlainText(), longName);
        // The next row waits for a visible tip and must not find this one.
        QToolTip::hideText();
    }

    // The flag tells whether a press opens a dialog. Without it an answer would stay queued for
    // the buttons that act at once, and the check for pending answers would fail.
    void buttonsShowOnlyTheProgramsRing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("opensDialog");
        QTest::newRow("删除品牌") << "btn_deleteBrand" << true;
        QTest::newRow("重命名") << "btn_rename" << true;
        QTest::newRow("设为默认") << "btn_setDefault" << false;
        QTest::newRow("添加") << "btn_addBrand" << true;
        QTest::newRow("更换背景") << "btn_loginViewChangeBackground" << true;
        QTest::newRow("清除Logo") << "btn_mainViewClearLogo" << false;
    }

    // Tab shows the program's ring round a button, and no focus box of the
    // style's; none stays round it after a click either, also when the
    // question it asks was gone through with the keys.
    void buttonsShowOnlyTheProgramsRing()
    {
        // Looks at the same button twice, once reached with Tab and once after a click, and
        // searches its sides for a light-blue focus box.
        QFETCH(QString, button);
        QFETCH(bool, opensDialog);
        FocusRing::install();
        // The guard removes the ring on each way out of the test, an early return from a failed
        // check included.
        const auto ringOff = qScopeGuard([] { FocusRing::uninstall(); });
        VXBrandSettingView view;
        view.resize(1280, 720);
        QVERIFY(showAndLoad(view));
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        auto *target = view.findChild<QPushButton *>(button);
        QVERIFY(target);
        // The position is mapped into the page, because both the grabbed image and the click on
        // the window use the page's coordinates.
        const QRect place(target->mapTo(&view, QPoint(0, 0)), target->size());

        // Presses Tab at least once, even if the button already has the focus, so the focus surely
        // comes from a key. The limit of 40 ends the search when the button can't be reached, and
        // the next check then fails.
        for (int step = 0; step < 40 && (step == 0 || QApplication::focusWidget() != target); ++step)
            QTest::keyClick(view.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        QTRY_COMPARE(FocusRing::instance()->markedWidget(), target);
        QString found = lightBlueBeside(view.grab().toImage(), place);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("after Tab: ") + found));

        DialogAnswerer answerer;
        if (opensDialog) {
            answerer.answerNext([](QWidget *w) {
                // The key goes to the window that holds the question, which can be the page's own
                // or a separate one. The Tab makes the keyboard the last input used before the
                // question closes.
                QTest::keyClick(w->window()->windowHandle(), Qt::Key_Tab);
                qobject_cast<QDialog *>(w)->reject();
            });
        }
        // Clicks the window at the button's centre, so the event finds its target the way a real
        // one does.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, place.center());
        QCOMPARE(answerer.pending(), 0);
        // a question that was a window of its own gives the keys back
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // A new grab is needed, since the first image shows the state before the click.
        found = lightBlueBeside(view.grab().toImage(), place);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("after a click: ") + found));
    }

    // Each entry lists buttons to press in turn, and the last one opens the dialog. The logo text
    // needs two, as btn_text lies in the menu that the first button opens.
    void dialogsLieInThePagesWindow_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("添加") << QStringList{"btn_addBrand"};
        QTest::newRow("重命名") << QStringList{"btn_rename"};
        QTest::newRow("删除品牌") << QStringList{"btn_deleteBrand"};
        QTest::newRow("更换背景") << QStringList{"btn_mainViewChangeBackground"};
        QTest::newRow("更换Logo, 文字") << QStringList{"btn_loginViewChangeLogo", "btn_text"};
    }

    // The page lies in whatever window holds it: its dialogs belong to that.
    void dialogsLieInThePagesWindow()
    {
        QFETCH(QStringList, buttons);
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        // Collects dialogs that were opened without a window to belong to. It is created before
        // the clicks, and take() must come back empty at the end.
        VomixTest::ScreenChecks::WindowlessDialogs windowless;
        QWidget *dialogWindow = nullptr;
        bool hadParent = false;
        DialogAnswerer answerer;
        // Parent and window are noted while the dialog is open, because it may be gone once the
        // click has returned. The two values are kept apart so that a failure tells a missing
        // parent from a wrong one.
        answerer.answerNext([&](QWidget *w) {
            hadParent = w->parentWidget();
            dialogWindow = w->parentWidget() ? w->parentWidget()->window() : nullptr;
            qobject_cast<QDialog *>(w)->reject();
        });
        for (const QString &name : qAsConst(buttons)) {
            auto *button = view.findChild<QPushButton *>(name);
            QVERIFY2(button, qPrintable(name));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(hadParent);
        // The page is a top-level window in this test, so the window that holds it is the page
        // itself.
        QCOMPARE(dialogWindow, &view);
        QCOMPARE(windowless.take(), QStringList());
    }

    // Checks the previews of the default brand against the four records in kRecords, then switches
    // to 乙, whose records name no picture, and makes sure nothing of 甲 is left on the main
    // preview.
    void firstBrandShownWithItsPictures()
    {
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        QCOMPARE(view.model()->rowCount(), 2);
        QCOMPARE(label(view, "label_brandName")->text(), QStringLiteral("甲"));
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        // Exactly one index is expected, so a second selected row would fail as well.
        QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{view.model()->index(0, 0)});

        DashLabel *login = preview(view, "label_login");
        DashLabel *main = preview(view, "label_main");
        // the pictures arrive after the records and are drawn at once
        const auto mainCentre = [main] {
            return colourName(main->grab().toImage(), main->width() / 2, main->height() / 2);
        };
        // The retrying compare calls the lambda again on each try, and each call grabs the preview
        // anew. A single grab taken beforehand would never change.
        QTRY_COMPARE(mainCentre(), QStringLiteral("green"));
        // Sampled 20 pixels in from the lower left corner, away from the logo.
        const auto loginLeft = [login] { return colourName(login->grab().toImage(), 20, login->height() - 20); };
        QTRY_COMPARE(loginLeft(), QStringLiteral("red"));
        const auto mainLogo = [main] {
            // The logo's geometry is relative to the overlay it lies in. Adding the overlay's
            // position turns it into coordinates of the preview, which is what was grabbed.
            const QRect logo = main->logoLabel()->geometry().translated(main->overlayLabel()->pos());
            return colourName(main->grab().toImage(), logo.center().x(), logo.center().y());
        };
        QTRY_COMPARE(mainLogo(), QStringLiteral("yellow"));

        QCOMPARE(main->size(), login->size());
        const QImage loginImage = login->grab().toImage();
        // stretched over the whole preview: red left, blue right
        QCOMPARE(colourName(loginImage, login->width() - 20, login->height() - 20), QStringLiteral("blue"));
        // centred: the small picture in the middle, black around it
        const QImage mainImage = main->grab().toImage();
        // The same corner tells the placements apart: a stretched picture would make it green,
        // while a centred one of 40 by 30 leaves it black.
        QCOMPARE(colourName(mainImage, 20, main->height() - 20), QStringLiteral("black"));
        QCOMPARE(login->logoLabel()->text(), QStringLiteral("甲登录"));

        // the second brand has no pictures: the built-in backgrounds show
        QListView *brands = list;
        // A real click on the row's centre. The name and the shown index are compared without
        // waiting, so the switch has to happen within the click.
        QTest::mouseClick(brands->viewport(), Qt::LeftButton, Qt::NoModifier,
                          brands->visualRect(view.model()->index(1, 0)).center());
        QCOMPARE(label(view, "label_brandName")->text(), QStringLiteral("乙"));
        QCOMPARE(view.shownIndex(), view.model()->index(1, 0));
        const QImage builtIn = main->grab().toImage();
        // The look of the built-in picture is not fixed here. Neither the green picture nor its
        // black surroundings may remain.
        QVERIFY(colourName(builtIn, main->width() / 2, main->height() / 2) != QLatin1String("green"));
        QVERIFY(colourName(builtIn, 20, main->height() - 20) != QLatin1String("black"));
        QVERIFY(main->logoLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    // An empty failure means the add succeeds. The case of an empty answer therefore needs a word
    // of its own, "empty", which the handler turns into an empty reply.
    void addBrand_data()
    {
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<QString>("said");
        QTest::newRow("added") << QByteArray() << QStringLiteral("添加成功");
        QTest::newRow("insert answered empty") << QByteArray("empty")
                                               << QStringLiteral("添加品牌失败：网络错误或请求超时");
        QTest::newRow("insert refused") << QByteArray("no") << QStringLiteral("添加品牌失败：服务器拒绝了请求");
        QTest::newRow("insert refused in words") << QByteArray("{\"msg\":\"品牌数已满\"}")
                                                 << QStringLiteral("添加品牌失败：品牌数已满");
    }

    // A brand added is listed and shown; one the service did not take is
    // said with its reason and the list stays as it was.
    void addBrand()
    {
        QFETCH(QByteArray, failure);
        QFETCH(QString, said);
        const bool added = failure.isEmpty();
        std::atomic<int> nextId{301};
        m_service.onRequest([&](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            // Inserts alone are answered here. The changes that follow them fall through to the
            // default yes.
            if (request.command() != QLatin1String("insert_login_photo"))
                return false;
            // A successful insert is answered with a new number each time, starting at 301, so the
            // records of one brand get different ids.
            reply = FakeMakerService::text(added ? QByteArray::number(nextId++)
                                                 : failure == "empty" ? QByteArray() : failure);
            return true;
        });
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        m_service.clearRequests();

        DialogAnswerer answerer;
        QString caption;
        answerer.answerNext([&caption](QWidget *w) {
            // The title is rich text, so it is reduced to plain words before it is compared.
            caption = QTextDocumentFragment::fromHtml(w->findChild<TitleBar *>()->title()).toPlainText();
            // The name holds an ampersand, which would end the parameter if it went into the query
            // unescaped. The check on the insert's brand value relies on it arriving whole.
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("丙&新"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        });
        click(view, "btn_addBrand");
        QCOMPARE(answerer.pending(), 0);
        // titled for what it does
        QCOMPARE(caption, QStringLiteral("添加品牌"));
        QCOMPARE(tip(view), said);

        int inserts = 0, changes = 0;
        // A comparison counts as 0 or 1, so this adds up the requests of each command.
        for (const FakeMakerService::Request &request : m_service.requests()) {
            inserts += request.command() == QLatin1String("insert_login_photo");
            changes += request.command() == QLatin1String("change_login_photo");
        }
        if (!added) {
            // The first insert was refused, so the add has to stop there: no further insert and no
            // change.
            QCOMPARE(inserts, 1);
            QCOMPARE(changes, 0);
            // nothing was made, so nothing is taken back
            QCOMPARE(m_service.requestCount(QStringLiteral("delete_login_photo")), 0);
            QCOMPARE(view.model()->rowCount(), 2);
            QCOMPARE(label(view, "label_brandName")->text(), QStringLiteral("甲"));
            QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲,乙"));
            return;
        }
        // A new brand gets a record for each of the four picture types, and each takes an insert
        // and a change.
        QCOMPARE(inserts, 4);
        QCOMPARE(changes, 4);
        QCOMPARE(m_service.lastRequest(QStringLiteral("insert_login_photo")).queryValue("brand"), QStringLiteral("丙&新"));
        // The new brand goes to the end of the setting and to the last row of the list, row 2, and
        // is then the one on show.
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲,乙,丙&新"));
        QCOMPARE(view.model()->rowCount(), 3);
        QCOMPARE(label(view, "label_brandName")->text(), QStringLiteral("丙&新"));
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{view.model()->index(2, 0)});
    }

    // The number says which request of the add is refused. Odd ones are inserts and even ones
    // changes, so 5 is the insert of the third picture. An empty take back stands for a delete
    // that was not answered.
    void failedAddTakesBackWhatItMade_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<QByteArray>("takeBack");
        QTest::addColumn<QString>("said");
        // the add's requests in turn: insert, change, insert, change ...
        QTest::newRow("second request refused") << 2 << QByteArray("yes")
                                                << QStringLiteral("添加品牌失败：服务器拒绝了请求");
        QTest::newRow("third picture's insert refused") << 5 << QByteArray("yes")
                                                        << QStringLiteral("添加品牌失败：服务器拒绝了请求");
        QTest::newRow("take back refused too")
                << 2 << QByteArray("no") << QStringLiteral("添加品牌失败：服务器拒绝了请求；已建的品牌记录未能删除");
        QTest::newRow("take back unanswered")
                << 4 << QByteArray() << QStringLiteral("添加品牌失败：服务器拒绝了请求；已建的品牌记录未能删除");
    }

    // An add refused part way takes back the records it made with the
    // brand's own delete, names no brand to the account and says why; a take
    // back refused as well is said too, and the list stays the account's.
    void failedAddTakesBackWhatItMade()
    {
        QFETCH(int, failing);
        QFETCH(QByteArray, takeBack);
        QFETCH(QString, said);
        std::atomic<int> sent{0};
        std::atomic<int> nextId{401};
        m_service.onRequest([&](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            const QString command = request.command();
            // The delete gets its own answer and is not counted, so `failing` refers to inserts
            // and changes alone.
            if (command == QLatin1String("delete_login_photo")) {
                reply = FakeMakerService::text(takeBack);
                return true;
            }
            // The record load and the picture fetches are left to the other replies and must not
            // move the count.
            if (command != QLatin1String("insert_login_photo") && command != QLatin1String("change_login_photo"))
                return false;
            // The count goes up once for each insert or change, and the one that matches is
            // refused. With failing at 2 the insert gets 401 and its change gets "no".
            if (++sent == failing)
                reply = FakeMakerService::text("no");
            else if (command == QLatin1String("insert_login_photo"))
                reply = FakeMakerService::text(QByteArray::number(nextId++));
            else
                reply = FakeMakerService::yes();
            return true;
        });
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        // Drops the requests of the load, since the commands are counted exactly below.
        m_service.clearRequests();
        QSignalSpy brandsChanged(AccountStatus::instance(), &AccountStatus::brandsChanged);

        DialogAnswerer answerer;
        answerer.answerNext([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("丙&新"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        });
        click(view, "btn_addBrand");
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(tip(view), said);

        // the list's pictures may still be on their way; commands only
        QStringList commands;
        // A picture fetch has no command, which is how it is told apart here.
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (!request.command().isEmpty())
                commands << request.command();
        }
        // The add must stop at the refusal and send just the delete after it. With failing at 2
        // that is insert, change, delete: 3 commands. With failing at 5 it is 6.
        QCOMPARE(commands.size(), failing + 1);
        QCOMPARE(commands.last(), QStringLiteral("delete_login_photo"));
        const FakeMakerService::Request dropped = m_service.lastRequest(QStringLiteral("delete_login_photo"));
        QCOMPARE(dropped.path, QStringLiteral("/card/index.php"));
        // The records are taken back by the brand's name, so the ampersand has to arrive whole
        // here too.
        QCOMPARE(dropped.queryValue("brand"), QStringLiteral("丙&新"));
        // These two connections were not waited for so far. The round trips make sure that a
        // request naming the brand to the account would have arrived before the counts are read.
        for (const char *endpoint : {"friend-dolmu", "defalut"})
            QVERIFY(m_service.roundTrip(VNetwork::getInstance(QString::fromLatin1(endpoint))));
        QCOMPARE(m_service.requestCount(QStringLiteral("set_brand")), 0);
        QCOMPARE(m_service.requestCount(QStringLiteral("add_brand")), 0);
        QCOMPARE(view.model()->rowCount(), 2);
        QCOMPARE(label(view, "label_brandName")->text(), QStringLiteral("甲"));
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲,乙"));
        QCOMPARE(brandsChanged.count(), 0);
    }

    // Adding 乙 and renaming 甲 to 乙 both meet the brand that already has that name.
    void takenNameSaidAsABrand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("添加") << "btn_addBrand";
        QTest::newRow("重命名") << "btn_rename";
    }

    // A brand's name another brand has is refused in the brands' own words,
    // not the catalogue's; the box stays and nothing is sent.
    void takenNameSaidAsABrand()
    {
        QFETCH(QString, button);
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        // The list of commands must be empty at the end, so the load's own request is dropped
        // first.
        m_service.clearRequests();

        DialogAnswerer answerer;
        bool stayed = false;
        answerer.answerNext([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("乙"));
            // clicked from the box's own loop: the warning it opens is then
            // the answerer's next, not a loop inside this answer
            QPointer<QPushButton> yes = w->findChild<QPushButton *>(QStringLiteral("btn_yes"));
            // The click runs after this answer has returned. The box is the timer's context, so
            // the timer does not fire once the box is gone, and the QPointer covers the button.
            QTimer::singleShot(0, w, [yes] {
                if (yes)
                    QTest::mouseClick(yes, Qt::LeftButton);
            });
        });
        // Answers the warning. The order of the queue matters: name box, warning, then the name
        // box again.
        answerer.acceptNext();
        // The box comes round a second time, which shows that the warning did not close it. It is
        // then cancelled so that the click on the page can return.
        answerer.answerNext([&stayed](QWidget *w) {
            stayed = w->isVisible() && w->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_cancel")), Qt::LeftButton);
        });
        click(view, button.toLatin1().constData());
        // The rest of the queue is worked off by timers, so the end is waited for.
        QTRY_COMPARE(answerer.pending(), 0);
        // Three windows were answered: index 0 is the name box, 1 the warning and 2 the same box
        // again.
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(1).className, QStringLiteral("WarnDlg"));
        QVERIFY2(answerer.seen().at(1).texts.contains(QStringLiteral("品牌名称已存在!")),
                 qPrintable(answerer.seen().at(1).texts.join(QLatin1Char('|'))));
        QVERIFY(stayed);
        QCOMPARE(commandsSent(), QStringList());
        QCOMPARE(view.model()->rowCount(), 2);
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲,乙"));
    }

    // A rename has to reach each place that keeps the name: list, header, brand setting, default
    // brand, account and local rows. One left behind would bring the old name back or lose the
    // default.
    void renameShowsTheNewNameInTheHeader()
    {
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        VSetting().setValue(QStringLiteral("default_brand"), QStringLiteral("甲"));
        // as the sign-in notes it from the brand pictures
        AccountStatus::instance()->m_defaultBrand = QStringLiteral("甲");
        // Both brands get a row, so the test also sees that the row of 乙 is left alone.
        QVERIFY(storeLocalLogoRows({QStringLiteral("甲"), QStringLiteral("乙")}));
        QSignalSpy renamed(&view, &VXBrandSettingView::brandRenamed);
        DialogAnswerer answerer;
        QString caption;
        QString offered;
        answerer.answerNext([&caption, &offered](QWidget *w) {
            caption = QTextDocumentFragment::fromHtml(w->findChild<TitleBar *>()->title()).toPlainText();
            auto *name = w->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
            // Read before the new text goes in, as it holds what the box offered.
            offered = name->text();
            name->setText(QStringLiteral("丁"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        });
        click(view, "btn_rename");
        // titled for what it does, the brand's name there to edit
        QCOMPARE(caption, QStringLiteral("重命名品牌"));
        QCOMPARE(offered, QStringLiteral("甲"));
        QCOMPARE(tip(view), QStringLiteral("修改成功"));
        QCOMPARE(renamed.count(), 1);
        // The signal carries the old name first and the new one second.
        QCOMPARE(renamed.at(0), (QVariantList{QStringLiteral("甲"), QStringLiteral("丁")}));
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("丁,乙"));
        // the default brand stays the default under its new name
        QCOMPARE(VSetting().text(QStringLiteral("default_brand")), QStringLiteral("丁"));
        QCOMPARE(AccountStatus::instance()->defaultBrand(), QStringLiteral("丁"));
        // The account object is shared by the whole run, so the name set here is taken out again.
        AccountStatus::instance()->m_defaultBrand.clear();
        QCOMPARE(view.model()->item(0)->text(), QStringLiteral("丁"));
        // the header names the brand as it is now
        QCOMPARE(label(view, "label_brandName")->text(), QStringLiteral("丁"));
        // One rename goes to the card connection and one to friend-dolmu for the dealers' copy.
        QCOMPARE(commandsSent().count(QStringLiteral("rename_brand")), 2);
        // and so do the local rows the next start reads it from
        QCOMPARE(localLogoRows(), (QStringList{QStringLiteral("丁:1"), QStringLiteral("乙:0")}));
    }

    // "stopped" is a marker for an unreachable service and is never sent as a reply. The other
    // values are the reply itself: a bare "no" gives the general reason, while words are passed on
    // to the user.
    void renameFailureSaysWhy_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("said");
        QTest::newRow("service stopped") << "stopped" << QStringLiteral("重命名品牌失败：网络错误或请求超时");
        QTest::newRow("refused") << "no" << QStringLiteral("重命名品牌失败：服务器拒绝了请求");
        QTest::newRow("refused in words") << "品牌不存在" << QStringLiteral("重命名品牌失败：品牌不存在");
    }

    // A rename the service did not take is said with its reason; the list,
    // the header, the settings and the account's brands stay as they were.
    void renameFailureSaysWhy()
    {
        QFETCH(QString, failure);
        QFETCH(QString, said);
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        AccountStatus *account = AccountStatus::instance();
        // The brands are written into the shared account, so the guard clears them on each way out
        // of the test.
        const auto restore = qScopeGuard([account] { account->m_brands.clear(); });
        account->m_brands = QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        QSignalSpy changed(account, &AccountStatus::brandsChanged);
        QSignalSpy renamed(&view, &VXBrandSettingView::brandRenamed);
        VNetwork *card = VNetwork::getInstance(QStringLiteral("card"));
        const QString cardUrl = m_service.url(QStringLiteral("/card/index.php?"));
        // Puts the address of the card connection back even after a failed check. Otherwise the
        // tests that follow would talk to the closed port.
        const auto reconnect = qScopeGuard([card, cardUrl] { card->setServerUrl(cardUrl); });
        // Changed after the page has loaded, so that the rename alone fails and not the record
        // load.
        if (failure == QLatin1String("stopped"))
            card->setServerUrl(QStringLiteral("http://127.0.0.1:%1/card/index.php?").arg(FakeMakerService::closedPort()));
        else
            m_service.onCommand(QStringLiteral("rename_brand"), FakeMakerService::text(failure.toUtf8()));
        // Needed for the exact count at the end.
        m_service.clearRequests();

        DialogAnswerer answerer;
        answerer.answerNext([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("丁"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        });
        click(view, "btn_rename");
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(tip(view), said);
        QVERIFY(view.findChild<TipLabel *>(QStringLiteral("tipLabel"))->isVisible());
        QCOMPARE(renamed.count(), 0);
        // The account's list is compared below, but a signal without a change would still make
        // other parts read it again, so the signal is checked as well.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(view.model()->item(0)->text(), QStringLiteral("甲"));
        QCOMPARE(label(view, "label_brandName")->text(), QStringLiteral("甲"));
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲,乙"));
        QCOMPARE(account->brands(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        // the dealers' copy of the name is not asked to follow
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("friend-dolmu"))));
        // With the service stopped nothing arrives. Otherwise the card connection gets one
        // request, and a second would be the dealers' copy following a rename that failed.
        QCOMPARE(m_service.requestCount(QStringLiteral("rename_brand")), failure == QLatin1String("stopped") ? 0 : 1);
    }

    // The page shows 甲, so a dealer of 甲 blocks the deletion before anything is sent, while a
    // dealer of 丁 does not. The answer "yes" in the first row shows that the refusal comes from
    // the page and not from the service.
    void deleteBrand_data()
    {
        QTest::addColumn<QString>("dealerBrand");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("brand with dealers") << "甲" << QByteArray("yes") << "此品牌下有经销商,删除失败";
        QTest::newRow("refused") << "丁" << QByteArray("no") << "服务器错误,删除失败";
        QTest::newRow("deleted") << "丁" << QByteArray("yes") << "删除成功";
    }

    void deleteBrand()
    {
        QFETCH(QString, dealerBrand);
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        m_service.onCommand(QStringLiteral("delete_brand_info"), FakeMakerService::text(answer));
        // A client list in the shape the page reads, with one dealer whose brand decides the case.
        PublicFunc::setAllClients(QVariantMap{{"clients", QVariantList{QVariantMap{{"brand", dealerBrand}}}}});
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        m_service.clearRequests();
        QSignalSpy deleted(&view, &VXBrandSettingView::brandDeleted);
        // Remembered before the deletion, so the end can tell whether the header moved on or
        // stayed.
        const QString shown = label(view, "label_brandName")->text();
        // asked first: cancelled, nothing happens
        DialogAnswerer answers;
        QString asked;
        answers.answerNext([&asked](QWidget *dialog) {
            // The texts are read inside the answer, while the dialog still exists.
            asked = DialogAnswerer::labelTexts(dialog).join('|');
            QVERIFY(qobject_cast<ConfirmDlg *>(dialog));
            qobject_cast<ConfirmDlg *>(dialog)->disagree();
        });
        click(view, "btn_deleteBrand");
        QVERIFY2(asked.contains(QStringLiteral("删除后，该操作将无法恢复，确认？")), qPrintable(asked));
        // A delete that was sent in spite of the cancel would have arrived by now and would show
        // up in commandsSent.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("friend-dolmu"))));
        QCOMPARE(commandsSent(), QStringList());
        QCOMPARE(view.model()->rowCount(), 2);

        // The second press is confirmed. The question comes in each of the rows, the one with
        // dealers included, and so the queue has to be empty after the click.
        answers.answerNext([](QWidget *dialog) { qobject_cast<ConfirmDlg *>(dialog)->agree(); });
        click(view, "btn_deleteBrand");
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(tip(view), toast);
        QVERIFY(view.findChild<TipLabel *>(QStringLiteral("tipLabel"))->isVisible());
        const bool done = toast == QStringLiteral("删除成功");
        QCOMPARE(deleted.count(), done ? 1 : 0);
        QCOMPARE(view.model()->rowCount(), done ? 1 : 2);
        // Confirmed as well, yet no command may have been sent for a brand that still has dealers.
        if (dealerBrand == QStringLiteral("甲"))
            QCOMPARE(commandsSent(), QStringList());
        if (done) {
            // the page shows the brand that remains, not the deleted one
            const QString remaining = view.model()->index(0, 0).data().toString();
            QVERIFY(remaining != shown);
            QCOMPARE(label(view, "label_brandName")->text(), remaining);
            QCOMPARE(QModelIndex(view.shownIndex()), view.model()->index(0, 0));
        } else {
            QCOMPARE(label(view, "label_brandName")->text(), shown);
        }
    }

    // Makes the second brand the default and checks that the mark moves in the model and in the
    // local rows.
    void setDefault()
    {
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        QVERIFY(selectRow(view, 1));
        // Starts with 甲 as the default, so the rows must change from 1 and 0 to 0 and 1. Writing
        // the new default without clearing the old one would fail the last compare.
        QVERIFY(storeLocalLogoRows({QStringLiteral("甲"), QStringLiteral("乙")}));
        QSignalSpy setDefault(&view, &VXBrandSettingView::brandSetDefault);
        QSignalSpy mainPicture(&view, &VXBrandSettingView::mainBackgroundImageChanged);
        click(view, "btn_setDefault");
        QCOMPARE(tip(view), QStringLiteral("设置成功"));
        QCOMPARE(setDefault.count(), 1);
        // A new default brand means a new main background, which the page announces with this
        // signal.
        QCOMPARE(mainPicture.count(), 1);
        QCOMPARE(m_service.lastRequest(QStringLiteral("update_default_state")).queryValue("brand"), QStringLiteral("乙"));
        QCOMPARE(view.model()->item(1)->data(VXBrandModel::DefaultRole).toString(), QStringLiteral("1"));
        // the local rows the next start reads the default brand from
        QCOMPARE(localLogoRows(), (QStringList{QStringLiteral("甲:0"), QStringLiteral("乙:1")}));
    }

    // Separates three outcomes: the default brand also changes the settings, another brand changes
    // its record alone, and a failed upload changes neither.
    void mainBackground_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("uploadFails");
        QTest::newRow("default brand") << 0 << false;
        QTest::newRow("other brand") << 1 << false;
        QTest::newRow("failed upload") << 0 << true;
    }

    void mainBackground()
    {
        QFETCH(int, row);
        QFETCH(bool, uploadFails);
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        QVERIFY(selectRow(view, row));
        // The flag prints as 0 or 1, so the rows use mainbg00.png, mainbg10.png and mainbg01.png
        // and no row meets the file of another.
        const QString file = m_dir.filePath(QStringLiteral("mainbg%1%2.png").arg(row).arg(uploadFails));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(VomixTest::encodedPicture(60, 40, Qt::magenta));
        // Closed at once so that the upload finds the whole picture on disk.
        out.close();
        // Makes the next upload fail at its first step. It is set just before the change, so
        // nothing earlier can use it up.
        if (uploadFails)
            m_store.failNext(FakeObjectStore::Initiate);
        m_service.clearRequests();

        QSignalSpy mainChanged(&view, &VXBrandSettingView::mainBackgroundImageChanged);
        QSignalSpy loginChanged(&view, &VXBrandSettingView::loginBackgroundImageChanged);
        auto *overlay = view.findChild<QLabel *>(QStringLiteral("mainUploadingLabel"));
        QVERIFY(overlay);
        // Noted inside the answer, right after Yes is pressed. The upload may be over by the time
        // the click on the page returns, and the overlay hidden again.
        bool overlayShown = false;
        DialogAnswerer answerer;
        // a timer does not fire again inside its own slot: the chooser that
        // opens from within the first answer needs an answerer of its own
        DialogAnswerer chooser;
        answerer.answerNext([&overlayShown, overlay, &chooser, file](QWidget *w) {
            // Queued before btnChange is pressed, because that press does not return until the
            // file chooser is closed.
            chooser.chooseFileNext(file);
            QTest::mouseClick(w->findChild<Button *>(QStringLiteral("btnChange")), Qt::LeftButton);
            // Entry 2 of the box is the state "2" expected in the request, the stretched
            // placement.
            w->findChild<QComboBox *>(QStringLiteral("cbxState"))->setCurrentIndex(2);
            QTest::mouseClick(w->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
            overlayShown = overlay->isVisible() && overlay->text() == QStringLiteral("正在上传...");
        });
        click(view, "btn_mainViewChangeBackground");
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(chooser.pending(), 0);
        QVERIFY(overlayShown);

        // The overlay goes away when the upload has ended, with or without success, so it marks
        // the moment from which the results can be read.
        QTRY_VERIFY(overlay->isHidden());
        const QString toast = uploadFails ? QStringLiteral("修改失败") : QStringLiteral("修改成功");
        QCOMPARE(tip(view), toast);
        VSetting settings;
        if (uploadFails) {
            QCOMPARE(mainChanged.count(), 0);
            QCOMPARE(loginChanged.count(), 0);
            // An empty command means that no such request arrived: a picture that is not in the
            // store must not be named to the service.
            QCOMPARE(m_service.lastRequest(QStringLiteral("change_login_photo")).command(), QString());
            QCOMPARE(settings.text(QStringLiteral("mainImageFileUrl")), QStringLiteral("before"));
            return;
        }
        QCOMPARE(mainChanged.count(), 1);
        const FakeMakerService::Request change = m_service.lastRequest(QStringLiteral("change_login_photo"));
        // Ids 14 and 24 are the type 3 records of 甲 and 乙 in kRecords.
        QCOMPARE(change.queryValue("id"), row == 0 ? QStringLiteral("14") : QStringLiteral("24"));
        QCOMPARE(change.queryValue("state"), QStringLiteral("2"));
        const QString remote = change.queryValue("url");
        QVERIFY2(remote.startsWith(m_store.baseUrl() + QLatin1Char('/')), qPrintable(remote));
        // Cutting off the base address and the slash after it leaves the name of the object in the
        // store. Decoding what lies there proves that the picture itself was uploaded, not just
        // its address sent.
        const QImage stored = QImage::fromData(m_store.object(remote.mid(m_store.baseUrl().size() + 1)));
        QCOMPARE(stored.size(), QSize(60, 40));
        // The settings describe the default brand's pictures, so a change to 乙 has to leave each
        // key at "before".
        if (row == 0) {
            QCOMPARE(settings.text(QStringLiteral("mainImageFileUrl")), remote);
            QCOMPARE(settings.value(QStringLiteral("mainState")).toInt(), 2);
        } else {
            for (const char *key : kSettingKeys)
                QCOMPARE(settings.text(QString::fromLatin1(key)), QStringLiteral("before"));
        }
        // the new picture, stretched, is on the preview
        DashLabel *main = preview(view, "label_main");
        // The lower left corner is magenta if the picture is stretched; centred, it would not
        // reach there. colourName has no word for magenta, so both sides are hex names.
        QCOMPARE(colourName(main->grab().toImage(), 20, main->height() - 20), QColor(Qt::magenta).name());
    }

    // Covers the default brand, a brand that lacks the record, and a box left with No.
    void textLogo_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default brand") << 0 << true;
        QTest::newRow("other brand") << 1 << true;
        QTest::newRow("cancelled") << 0 << false;
    }

    void textLogo()
    {
        QFETCH(int, row);
        QFETCH(bool, accepted);
        // 乙 has no sign-in logo record, so one has to be inserted first. The answer 77 becomes the
        // id that the change must carry.
        m_service.onCommand(QStringLiteral("insert_login_photo"), FakeMakerService::text("77"));
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        QVERIFY(selectRow(view, row));
        m_service.clearRequests();
        QSignalSpy loginLogo(&view, &VXBrandSettingView::loginLogoChanged);

        // The menu is part of the page and hidden until its button is pressed, so btn_text is
        // looked up inside it. The main preview has a menu with the same button names.
        auto *menu = view.findChild<QWidget *>(QStringLiteral("loginLogoMenu"));
        QVERIFY(menu->isHidden());
        click(view, "btn_loginViewChangeLogo");
        QVERIFY(menu->isVisible());
        DialogAnswerer answerer;
        // The text is typed in both cases, so the cancelled row shows that typing alone sends
        // nothing.
        answerer.answerNext([accepted](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("lnInput"))->setText(QStringLiteral("A品牌"));
            QTest::mouseClick(w->findChild<Button *>(accepted ? QStringLiteral("btnYes") : QStringLiteral("btnNo")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(menu->findChild<QPushButton *>(QStringLiteral("btn_text")), Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(menu->isHidden());
        // Leaving the box with No is reported with the same words as a failed change.
        QCOMPARE(tip(view), accepted ? QStringLiteral("修改成功") : QStringLiteral("修改失败"));
        VSetting settings;
        if (!accepted) {
            QCOMPARE(m_service.lastRequest(QStringLiteral("change_login_txt")).command(), QString());
            QCOMPARE(loginLogo.count(), 0);
            QCOMPARE(settings.text(QStringLiteral("loginLogo")), QStringLiteral("before"));
            return;
        }
        const FakeMakerService::Request change = m_service.lastRequest(QStringLiteral("change_login_txt"));
        QCOMPARE(change.queryValue("logo_txt"), QStringLiteral("A品牌"));
        // Id 11 is the existing type 0 record of 甲, and 77 the one inserted for 乙.
        QCOMPARE(change.queryValue("id"), row == 0 ? QStringLiteral("11") : QStringLiteral("77"));
        QCOMPARE(loginLogo.count(), 1);
        QCOMPARE(preview(view, "label_login")->logoLabel()->text(), QStringLiteral("A品牌"));
        if (row == 0) {
            QCOMPARE(settings.text(QStringLiteral("loginLogo")), QStringLiteral("A品牌"));
            // A text takes the place of a picture logo, so the address of the picture is emptied
            // along with it. For 乙 neither key may move.
            QCOMPARE(settings.text(QStringLiteral("loginLogoFileUrl")), QString());
        } else {
            QCOMPARE(settings.text(QStringLiteral("loginLogo")), QStringLiteral("before"));
            QCOMPARE(settings.text(QStringLiteral("loginLogoFileUrl")), QStringLiteral("before"));
        }
    }

    // Choosing a file ends in an upload and a change; leaving the chooser must have no effect at
    // all.
    void pictureLogo_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("picture chosen") << true;
        QTest::newRow("chooser cancelled") << false;
    }

    // A picture logo is uploaded with the stretched placement; a cancelled
    // chooser leaves the menu open and sends nothing.
    void pictureLogo()
    {
        QFETCH(bool, chosen);
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        // The flag prints as 0 or 1, giving logo1.png for the chosen case.
        const QString file = m_dir.filePath(QStringLiteral("logo%1.png").arg(chosen));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(VomixTest::encodedPicture(50, 20, Qt::cyan));
        // The file has to be complete on disk before the chooser hands it to the upload.
        out.close();
        m_service.clearRequests();
        QSignalSpy mainLogo(&view, &VXBrandSettingView::mainLogoChanged);

        auto *menu = view.findChild<QWidget *>(QStringLiteral("mainLogoMenu"));
        click(view, "btn_mainViewChangeLogo");
        DialogAnswerer answerer;
        if (chosen)
            answerer.chooseFileNext(file);
        else
            answerer.rejectNext();
        QTest::mouseClick(menu->findChild<QPushButton *>(QStringLiteral("btn_picture")), Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        if (!chosen) {
            QVERIFY(menu->isVisible());
            QCOMPARE(commandsSent(), QStringList());
            return;
        }
        QVERIFY(menu->isHidden());
        // The upload runs on after the click has returned, and the signal comes when it is done.
        // The wait is long because it covers both the upload and the change request.
        QVERIFY(mainLogo.wait(20000));
        const FakeMakerService::Request change = m_service.lastRequest(QStringLiteral("change_login_photo"));
        // Id 13 is the type 2 record of 甲, its main logo.
        QCOMPARE(change.queryValue("id"), QStringLiteral("13"));
        QCOMPARE(change.queryValue("state"), QStringLiteral("2"));
        // 甲 is the default brand, so the address sent to the service must be stored in the
        // settings as well.
        QCOMPARE(VSetting().text(QStringLiteral("mainLogoFileUrl")), change.queryValue("url"));
        QCOMPARE(tip(view), QStringLiteral("修改成功"));
    }

    // The same button opens and closes the menu, and the position is checked while it is open.
    void logoMenuToggles()
    {
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        auto *menu = view.findChild<QWidget *>(QStringLiteral("mainLogoMenu"));
        auto *button = view.findChild<QPushButton *>(QStringLiteral("btn_mainViewChangeLogo"));
        click(view, "btn_mainViewChangeLogo");
        QVERIFY(menu->isVisible());
        // just below the button, centred on it
        QCOMPARE(menu->y(), button->geometry().bottom() + 1);
        // One pixel of play, since the centres of an odd and an even width can't meet exactly.
        QVERIFY(qAbs(menu->geometry().center().x() - button->geometry().center().x()) <= 1);
        click(view, "btn_mainViewChangeLogo");
        QVERIFY(menu->isHidden());
    }

    // A refused clear has to leave signal and settings alone, and a clear for a brand that is not
    // the default must not touch the settings.
    void clearLogo_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("default brand") << 0 << QByteArray("yes") << "清除成功";
        QTest::newRow("other brand") << 1 << QByteArray("yes") << "清除成功";
        QTest::newRow("refused") << 0 << QByteArray("no") << "清除失败";
    }

    void clearLogo()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        m_service.onCommand(QStringLiteral("clear_logo"), FakeMakerService::text(answer));
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        QVERIFY(selectRow(view, row));
        QSignalSpy mainLogo(&view, &VXBrandSettingView::mainLogoChanged);
        click(view, "btn_mainViewClearLogo");
        QCOMPARE(tip(view), toast);
        const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("clear_logo"));
        // Type 2 names the main logo. The request goes by brand and type and not by a record id,
        // so it also works for 乙, which has no logo record.
        QCOMPARE(request.queryValue("type"), QStringLiteral("2"));
        QCOMPARE(request.queryValue("brand"), row == 0 ? QStringLiteral("甲") : QStringLiteral("乙"));
        const bool cleared = answer == "yes";
        QCOMPARE(mainLogo.count(), cleared ? 1 : 0);
        // The settings become empty in one case alone, a clear that succeeded for the default
        // brand. In the other two rows they stay at "before".
        const QString expected = cleared && row == 0 ? QString() : QStringLiteral("before");
        VSetting settings;
        QCOMPARE(settings.text(QStringLiteral("mainLogo")), expected);
        QCOMPARE(settings.text(QStringLiteral("mainLogoFileUrl")), expected);
        // Clearing the main logo leaves the sign-in logo alone.
        QCOMPARE(settings.text(QStringLiteral("loginLogo")), QStringLiteral("before"));
    }

    // Checks that the design dialog opens for the brand on show and that the button is there in
    // this edition alone.
    void homePageAssignment()
    {
        // Has to be set before the page is built, since the page decides on the button when it is
        // created.
        EditionConfig::instance()->m_pelmo = true;
        // One design is offered, and its picture address points to a closed port. The entry must
        // be listed even though its picture can't be fetched.
        m_service.onPath(QStringLiteral("/ZU_Virara_Dedi/1.0.1/brandInterface/getBrandListInterface"),
                         FakeMakerService::json(QStringLiteral("{\"status\":\"200\",\"msg\":\"yes\",\"data\":"
                                                               "[{\"id\":\"3\",\"interface_Url\":\"http://127.0.0.1:%1/3.png\"}]}")
                                                        .arg(FakeMakerService::closedPort())
                                                        .toUtf8()));
        VXBrandSettingView view;
        QVERIFY(showAndLoad(view));
        QVERIFY(selectRow(view, 1));
        QString title, brand;
        // Starts at -1, so an answer that never ran can't be taken for an empty list.
        int designs = -1;
        DialogAnswerer answerer;
        answerer.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<PelmoUIDialog *>(w);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            brand = dialog->brandName();
            // The designs arrive after the dialog has opened, so the count is waited for inside
            // the answer, while the dialog is still there.
            QTRY_COMPARE(dialog->listWidget()->count(), 1);
            designs = dialog->listWidget()->count();
            dialog->reject();
        });
        click(view, "btn_assignHomePage");
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(title, QStringLiteral("分配首页"));
        QCOMPARE(brand, QStringLiteral("乙"));
        QCOMPARE(designs, 1);
        // Switched off before the second page is built, which then must not have the button.
        EditionConfig::instance()->m_pelmo = false;
        VXBrandSettingView plain;
        QVERIFY(!plain.findChild<QPushButton *>(QStringLiteral("btn_assignHomePage")));
    }

private:
    // The commands that reached the service (picture fetches aside), once
    // what was sent before has arrived.
    QStringList commandsSent()
    {
        // Requests on one connection say nothing about those on another, so each of the three is
        // waited for before the list is read.
        for (const char *name : {"card", "defalut", "friend-dolmu"}) {
            // The marker makes the caller's compare fail. An empty list here would pass for
            // "nothing was sent".
            if (!m_service.roundTrip(VNetwork::getInstance(QString::fromLatin1(name))))
                return {QStringLiteral("no round trip")};
        }
        QStringList commands;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (!request.command().isEmpty())
                commands << request.command();
        }
        return commands;
    }

    // Shows the page and waits for the brand records to have arrived.
    static bool showAndLoad(VXBrandSettingView &view)
    {
        // The spy has to exist before show(), which starts the load. The load must have ended
        // exactly once, within ten seconds.
        QSignalSpy loaded(view.model(), &VXBrandModel::loadBrandDataDone);
        view.show();
        return QTest::qWaitForWindowExposed(&view)
               && QTest::qWaitFor([&loaded] { return loaded.count() == 1; }, 10000);
    }

    // The rows drawn with the orange mark and the rows selected are the
    // brand on show alone.
    static bool marksOnlyTheShownBrand(VXBrandSettingView &view)
    {
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        // One grab serves all rows, so they are judged at the same moment.
        const QImage image = list->viewport()->grab().toImage();
        QList<int> drawn, selected;
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            const QRect rect = list->visualRect(view.model()->index(row, 0));
            // Six pixels in from the left lies before the text, whose inset is at least 15, so the
            // colour is that of the row and not of a letter.
            const QColor c = image.pixelColor(rect.left() + 6, rect.center().y());
            if (qAbs(c.red() - 0xff) < 40 && qAbs(c.green() - 0x44) < 40 && c.blue() < 40)
                drawn << row;
        }
        for (const QModelIndex &index : list->selectionModel()->selectedIndexes())
            selected << index.row();
        // If no brand is shown the row is -1, which no drawn or selected row can equal, so the
        // check fails.
        const QList<int> shown{view.shownIndex().row()};
        // The mark, the selection and the key position are kept in different places and have to
        // agree. If the key position lagged behind, the next arrow would start from the wrong row.
        if (drawn == shown && selected == shown && list->currentIndex().row() == shown.first())
            return true;
        const auto rows = [](const QList<int> &list) {
            QStringList names;
            for (int row : list)
                names << QString::number(row);
            return names.join(QLatin1Char(','));
        };
        // Callers get just a bool, so the details of a mismatch are printed here.
        qWarning("shown %d, drawn %s, selected %s, keys at %d", shown.first(), qPrintable(rows(drawn)),
                 qPrintable(rows(selected)), list->currentIndex().row());
        return false;
    }

    // The first column of a row, from its left, that holds anything but the
    // row's own background: where its text starts.
    static int textInset(const QImage &image, const QRect &row)
    {
        // Sampled next to the left edge, where a row has no text. Each row is measured against its
        // own colour, as the chosen one is orange and the others are not.
        const QColor background = image.pixelColor(row.left() + 1, row.center().y());
        // The left half is enough to find the start of the text and keeps the badge at the right
        // from being taken for it.
        for (int x = row.left(); x < row.left() + row.width() / 2; ++x) {
            for (int y = row.top() + 2; y < row.bottom() - 2; ++y) {
                const QColor c = image.pixelColor(x, y);
                // Uses the same limit as longNameElided. The first column above it gives the
                // inset, counted from the left edge of the row.
                if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                            + qAbs(c.blue() - background.blue()) > 90)
                    return x - row.left();
            }
        }
        // A row without text gives -1, which the caller's lower limit refuses.
        return -1;
    }

    // Light-blue pixels in the bands along the left and right sides of
    // `place`, where a focus box would lie and no text does.
    static QString lightBlueBeside(const QImage &image, const QRect &place)
    {
        // Goes two pixels beyond the button on each side, since a focus box may be drawn just
        // outside it.
        for (int y = place.top() - 2; y <= place.bottom() + 2; ++y) {
            for (int x = place.left() - 2; x <= place.right() + 2; ++x) {
                // Skips the middle. For a button from x 100 to 199 the columns 98 to 105 and 194
                // to 201 are looked at.
                if (x > place.left() + 5 && x < place.right() - 5)
                    continue;
                const QColor c = image.pixelColor(x, y);
                // Grey and white have equal channels and pass. A pixel counts when blue is at
                // least 8 above red and also brighter than 120, so dark blue tones are left out.
                if (c.blue() - c.red() >= 8 && c.blue() > 120)
                    return QStringLiteral("%1 at %2,%3").arg(c.name()).arg(x - place.left()).arg(y - place.top());
            }
        }
        return QString();
    }

    // Clicks the row and reports whether its brand is on show right afterwards. It works for the
    // row already shown as well.
    static bool selectRow(VXBrandSettingView &view, int row)
    {
        auto *list = view.findChild<QListView *>(QStringLiteral("listView_brand"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(view.model()->index(row, 0)).center());
        return view.shownIndex() == view.model()->index(row, 0);
    }

    // A missing button ends the helper with its name in the message, before the pointer is used.
    static void click(VXBrandSettingView &view, const char *name)
    {
        auto *button = view.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static QLabel *label(VXBrandSettingView &view, const char *name)
    {
        return view.findChild<QLabel *>(QLatin1String(name));
    }

    static DashLabel *preview(VXBrandSettingView &view, const char *name)
    {
        return view.findChild<DashLabel *>(QLatin1String(name));
    }

    // Returns the text even when the label is hidden, so tests that care whether the user sees it
    // check isVisible themselves.
    static QString tip(VXBrandSettingView &view)
    {
        return view.findChild<TipLabel *>(QStringLiteral("tipLabel"))->text();
    }

    // Holds the pictures that the tests write for uploading, and is removed with the test object.
    QTemporaryDir m_dir;
    FakeMakerService m_service;
    // Lives for the whole run like the service, so objects from earlier uploads stay in it.
    // mainBackground therefore looks up its object by the address that was sent.
    FakeObjectStore m_store;
};

// The test class is declared in this .cpp file, so its moc output is included below, after the
// declaration.
VOMIX_TEST_MAIN(TestVXBrandSettingView)
#include "tst_vxbrandsettingview.moc"
