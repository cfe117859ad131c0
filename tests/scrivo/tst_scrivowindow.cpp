/*
 * Drives the page editor's window against a fake service that holds the pages and a fake store
 * that takes the uploaded pictures. A test puts HTML into m_pages with setPage(), opens a
 * MainWindow, which fetches the first category's page while it is constructed, and then looks at
 * the editor, the pending pictures, the requests and the store's keys. Replies marked as held stay
 * back until a test releases them, which makes the order of arrival certain. Dialogs open inside
 * the calls under test, so their answers are queued with DialogAnswerer beforehand. init() resets
 * the service between tests but not the store, so uploads are counted against the keys noted
 * before.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "imagesizedialog.h"
#include "scrivowindow.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// Qt WebEngine headless: no sandbox, no GPU, software scene graph. Set before
// the application exists.
const bool kWebEngineHeadless = [] {
  // Static setup runs these lines before main(), which is early enough for the attribute below, as
  // Qt wants it set before the application object is made.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QT_QUICK_BACKEND", "software");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return true;
}();

const QString kFirst = QStringLiteral("Korvan简介");
const QString kSecond = QStringLiteral("企业历程");

// The address goes in as given: one with "&" must be escaped by the caller, as
// pictureAddressWithAQueryKeepsIt() does.
QString tag(const QString &url) {
  return QStringLiteral("<img src=\"%1\" width=\"40\" height=\"30\">").arg(url);
}

// simplified() turns paragraph breaks and runs of blanks into single spaces, so tests compare
// words and not layout.
QString pageTexts(QTextEdit *edit) {
  // pictures stand in the text as object characters
  return edit->toPlainText()
      .remove(QChar::ObjectReplacementCharacter)
      .simplified();
}

} // namespace

// The page editor against the fake maker service and the fake object store.
class TestScrivoWindow : public QObject {
  Q_OBJECT

private slots:
  // The settings are written once, before any window exists, and the replies set up here last for
  // the whole run. A test that replaces one has to put it back.
  void initTestCase() {
    QVERIFY(kWebEngineHeadless);
    Fendal::VSetting setting;
    setting.setValue(QStringLiteral("host"), m_service.baseUrl());
    setting.setValue(QStringLiteral("programe_version"), QStringLiteral("/v2"));
    setting.setValue(QStringLiteral("session_id"), QStringLiteral("sess1"));
    setting.setValue(QStringLiteral("oss_endpoint"), m_store.baseUrl());
    setting.setValue(QStringLiteral("oss_picture_host"),
                     QStringLiteral("http://pic.test"));
    Fendal::VNetwork::getInstance(QStringLiteral("CompanyIntroduction"));
    // the service answers the page of each type from m_pages
    m_service.onRequest([this](const FakeMakerService::Request &request,
                               FakeMakerService::Reply &reply) {
      // Returning false leaves other commands to the replies set with onCommand(), such as
      // uploadIntroduction below.
      if (request.command() != QLatin1String("getIntroduction"))
        return false;
      // setPage() takes the same lock, so a page can be changed while the service is answering.
      QMutexLocker lock(&m_mutex);
      reply = FakeMakerService::text(
          m_pages.value(request.queryValue(QStringLiteral("type"))).toUtf8());
      return true;
    });
    m_service.onCommand(QStringLiteral("uploadIntroduction"),
                        FakeMakerService::yes());
    // A path set here also answers what lies below it: tests ask for /pics/red/r.png, each under a
    // file name of its own.
    m_service.onPath(QStringLiteral("/pics/red"), picture(Qt::red));
    m_service.onPath(QStringLiteral("/pics/blue"), picture(Qt::blue));
    m_service.onPath(QStringLiteral("/pics/green"), picture(Qt::green));
    m_service.onPath(QStringLiteral("/pics/missing"),
                     FakeMakerService::text("", 404));
    m_service.onPath(QStringLiteral("/pics/empty"), FakeMakerService::text(""));
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    m_service.onPath(QStringLiteral("/pics/dropped"), dropped);
    FakeMakerService::Reply hanging;
    hanging.action = FakeMakerService::Reply::Hang;
    m_service.onPath(QStringLiteral("/pics/hanging"), hanging);
    FakeMakerService::Reply held = picture(Qt::yellow);
    // A held reply is received but not answered until release(), releaseAt() or releaseAll(), so a
    // test can look at the window while a picture is under way.
    held.held = true;
    m_service.onPath(QStringLiteral("/held/"), held);
  }

  // Runs before each test and each data row. It puts back the timeout that two tests lower to
  // 4000, lets go of replies a failed test left held, and clears the requests so that counts start
  // at zero. Both pages return to plain text without pictures.
  void init() {
    Fendal::VNetwork::setCommandTimeout(30000);
    m_service.releaseAll();
    m_service.clearRequests();
    setPage(kFirst, QStringLiteral("<p>first page</p>"));
    setPage(kSecond, QStringLiteral("<p>second page</p>"));
  }

  // The start asks the first category's page once, before the window
  // shows, and shows a page without pictures at once.
  void startLoadsFirstCategory() {
    MainWindow window;
    // The count is compared without waiting, so the page request must be finished when the
    // constructor returns.
    QCOMPARE(m_service.requestCount(QStringLiteral("getIntroduction")), 1);
    const FakeMakerService::Request asked =
        m_service.lastRequest(QStringLiteral("getIntroduction"));
    QCOMPARE(asked.queryValue(QStringLiteral("type")), kFirst);
    QCOMPARE(asked.route(), QStringLiteral("appVomix2/index"));
    // The version setting "/v2" becomes the path of the request, and the session setting becomes
    // its PHPSESSID cookie.
    QCOMPARE(asked.path, QStringLiteral("/v2/"));
    QVERIFY(asked.cookie().contains("PHPSESSID=sess1"));
    QVERIFY(!window.isVisible());
    QCOMPARE(pageTexts(window.textEdit()), QStringLiteral("first page"));

    window.categoryBox()->setCurrentIndex(1);
    QCOMPARE(m_service.requestCount(QStringLiteral("getIntroduction")), 2);
    QCOMPARE(m_service.lastRequest(QStringLiteral("getIntroduction"))
                 .queryValue(QStringLiteral("type")),
             kSecond);
    QCOMPARE(pageTexts(window.textEdit()), QStringLiteral("second page"));
  }

  // A page with pictures shows once the last one is stored, each under
  // its own local file, even where two addresses end in one name.
  void pageShowsAfterItsLastPicture() {
    // All three end in p.png, so local files named only after the last part of the address would
    // overwrite each other.
    const QString a = m_service.url(QStringLiteral("/held/a/p.png"));
    const QString b = m_service.url(QStringLiteral("/held/b/p.png"));
    const QString c = m_service.url(QStringLiteral("/held/c/p.png"));
    setPage(kFirst,
            tag(a) + QStringLiteral("<p>with pictures</p>") + tag(b) + tag(c));
    MainWindow window;
    QVERIFY(m_service.waitForHeld(3));
    QCOMPARE(window.pendingImages().size(), 3);
    QVERIFY(m_service.release(QStringLiteral("/held/a/")));
    QVERIFY(m_service.release(QStringLiteral("/held/b/")));
    // Two of three have arrived and one is pending. The editor must still be empty here, since a
    // page shown too early would have its text already.
    QTRY_COMPARE(window.pendingImages().size(), 1);
    QVERIFY(pageTexts(window.textEdit()).isEmpty());
    QVERIFY(m_service.releaseAt(0));
    QTRY_COMPARE(pageTexts(window.textEdit()), QStringLiteral("with pictures"));

    const QString html = window.textEdit()->toHtml();
    QVERIFY2(!html.contains(m_service.baseUrl()), qPrintable(html));
    const QRegularExpression source(QStringLiteral("src=\"([^\"]+)\""));
    QStringList paths;
    for (auto it = source.globalMatch(html); it.hasNext();)
      paths << it.next().captured(1);
    QCOMPARE(paths.size(), 3);
    // A set drops equal paths, so a size of 3 means three different files.
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 3);
    // Both sides are made canonical so that a symbolic link in the path does not matter, and the
    // closing slash keeps a neighbour folder with a longer name from matching.
    const QString folder =
        QDir(MainWindow::imageFolder()).canonicalPath() + QLatin1Char('/');
    for (const QString &path : paths) {
      QVERIFY2(QFileInfo(path).canonicalFilePath().startsWith(folder),
               qPrintable(path));
      QVERIFY(!QImage(path).isNull());
    }
  }

  void failedPictureStillShowsPage_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("not found") << "/pics/missing/x.png";
    QTest::newRow("empty body") << "/pics/empty/x.png";
    QTest::newRow("connection dropped") << "/pics/dropped/x.png";
    // Here the connection stays open without an answer, so only the lowered timeout ends the wait,
    // while the other three rows fail by themselves.
    QTest::newRow("never answered") << "/pics/hanging/x.png";
  }

  // A picture that does not come leaves its address in the page, and the
  // page shows; the next page is not held up by it either.
  void failedPictureStillShowsPage() {
    QFETCH(QString, path);
    // a picture left unanswered ends after this, not after half a minute
    Fendal::VNetwork::setCommandTimeout(4000);
    const QString failing = m_service.url(path);
    // The good picture shows that one failure does not spoil the rest: its address must be
    // replaced by a local file while the failing one stays.
    const QString good = m_service.url(QStringLiteral("/pics/red/r.png"));
    setPage(kFirst,
            tag(good) + QStringLiteral("<p>partly there</p>") + tag(failing));
    setPage(kSecond, tag(m_service.url(QStringLiteral("/pics/blue/b.png"))) +
                         QStringLiteral("<p>next</p>"));
    MainWindow window;
    QTRY_COMPARE(pageTexts(window.textEdit()), QStringLiteral("partly there"));
    QVERIFY(window.pendingImages().isEmpty());
    const QString html = window.textEdit()->toHtml();
    QVERIFY(html.contains(failing));
    QVERIFY(!html.contains(good));

    // The second page has a picture as well, so it would stay hidden if the failed one were still
    // counted as pending.
    window.categoryBox()->setCurrentIndex(1);
    QTRY_COMPARE(pageTexts(window.textEdit()), QStringLiteral("next"));
  }

  // A category asked while the pictures of another are on their way
  // shows only its own page; the late pictures change nothing.
  void laterPageWinsOverPendingPictures() {
    setPage(kFirst, tag(m_service.url(QStringLiteral("/held/old.png"))) +
                        QStringLiteral("<p>old page</p>"));
    setPage(kSecond, tag(m_service.url(QStringLiteral("/pics/green/new.png"))) +
                         QStringLiteral("<p>new page</p>"));
    MainWindow window;
    QVERIFY(m_service.waitForHeld(1));
    // The switch comes while the first page still waits for its held picture, so two loads
    // overlap.
    window.categoryBox()->setCurrentIndex(1);
    QTRY_COMPARE(pageTexts(window.textEdit()), QStringLiteral("new page"));
    QCOMPARE(m_service.heldCount(),
             1); // shown while the old picture is still on its way
    const QString shown = window.textEdit()->toHtml();
    QVERIFY(window.pendingImages().isEmpty());
    QVERIFY(m_service.release(QStringLiteral("/held/old.png")));
    // To show that nothing happens, the test needs something to wait for. A full exchange with the
    // service after the release, and then the posted events, give the late picture its chance to
    // change the page before the comparison.
    QVERIFY(m_service.roundTrip(new QNetworkAccessManager(&window)));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window.textEdit()->toHtml(), shown);
    // pageHtml() is checked besides the editor, because the old page could come back there without
    // being seen.
    QCOMPARE(window.pageHtml().contains(QStringLiteral("old page")), false);
  }

  // The answer "no" warns and keeps the page that is shown.
  void failedLoadKeepsPage() {
    MainWindow window;
    QCOMPARE(pageTexts(window.textEdit()), QStringLiteral("first page"));
    setPage(kSecond, QStringLiteral("no"));
    DialogAnswerer answerer;
    // The warning opens inside setCurrentIndex() and blocks it, so the answer must be queued
    // first. A pending count of 0 afterwards shows that the dialog did come.
    answerer.acceptNext();
    window.categoryBox()->setCurrentIndex(1);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("下载失败")));
    QCOMPARE(pageTexts(window.textEdit()), QStringLiteral("first page"));
    QVERIFY(window.pageHtml().contains(QStringLiteral("first page")));
  }

  void imageSizeDialog_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("offered");
    QTest::addColumn<QSize>("chosen");
    // The width 40 is raised to the least allowed 50, while the height stays 30. With the lock,
    // height 60 gives 60 * 40 / 30 = 80 from the picture's own shape; the offered 50 by 30 would
    // have given 100.
    QTest::newRow("narrow picture, locked")
        << QSize(40, 30) << true << 60 << QSize(50, 30) << QSize(80, 60);
    // Without the lock the new height leaves the width at the offered 50.
    QTest::newRow("unlocked")
        << QSize(40, 30) << false << 60 << QSize(50, 30) << QSize(50, 60);
    // Nothing is clamped here: height 50 is half of 100, so the width becomes half of 300.
    QTest::newRow("wide picture, locked")
        << QSize(300, 100) << true << 50 << QSize(300, 100) << QSize(150, 50);
  }

  // The dialog offers the picture's size (clamped) and keeps the
  // picture's own proportions while locked.
  void imageSizeDialog() {
    QFETCH(QSize, picture);
    QFETCH(bool, locked);
    QFETCH(int, height);
    QFETCH(QSize, offered);
    QFETCH(QSize, chosen);
    ImageSizeDialog dialog(picture);
    QCOMPARE(dialog.imageSize(), offered);
    // The proportions are locked from the start, so an unlocked row has to clear the box before it
    // changes the height.
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_ratio"))
                ->isChecked());
    dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_ratio"))
        ->setChecked(locked);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBox_height"))
        ->setValue(height);
    QCOMPARE(dialog.imageSize(), chosen);
  }

  // Formatting changes only selected text.
  void formatsSelectionOnly() {
    MainWindow window;
    QTextEdit *edit = window.textEdit();
    edit->setPlainText(QStringLiteral("alpha beta"));
    QTextCursor cursor(edit->document());
    // Position 6 is just before "beta", and nothing is selected, so setting the size must leave
    // the text alone.
    cursor.setPosition(6);
    edit->setTextCursor(cursor);
    window.setTextSize(QStringLiteral("12"));
    QVERIFY(QTextCursor(edit->document()).charFormat().fontPointSize() != 12);

    cursor.setPosition(6);
    // KeepAnchor selects from 6 to 10, the word "beta".
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    window.setTextSize(QStringLiteral("12"));
    // A size that is not positive must be ignored, so the 12 set just before has to remain.
    window.setTextSize(QStringLiteral("-3"));
    // Moves inside "beta" and drops the selection. The size box must follow the cursor to 12, and
    // at position 2, inside "alpha", the size must be another.
    cursor.setPosition(8);
    edit->setTextCursor(cursor);
    QCOMPARE(edit->currentCharFormat().fontPointSize(), 12.0);
    QCOMPARE(window.sizeBox()->currentText(), QStringLiteral("12"));
    cursor.setPosition(2);
    edit->setTextCursor(cursor);
    QVERIFY(edit->currentCharFormat().fontPointSize() != 12.0);
  }

  void saveAndOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("html") << "page.html"
                          << "保存成功";
    // The suffix decides the format to write, so an unknown one must end in the failure message.
    QTest::newRow("unknown suffix") << "page.xyz"
                                    << "保存失败";
  }

  // A page saved as HTML opens again with the same text.
  void saveAndOpen() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    MainWindow window;
    window.textEdit()->setHtml(
        QStringLiteral("<p>saved <b>text</b> &amp; more 中文</p>"));
    DialogAnswerer answerer;
    answerer.chooseFileNext(path);
    window.save();
    QCOMPARE(window.statusBar()->currentMessage(), message);
    if (message != QLatin1String("保存成功"))
      return;
    // Empties the editor first, so the text compared below can only have come from the file.
    window.textEdit()->clear();
    answerer.chooseFileNext(path);
    window.open();
    // The entity "&amp;" reads as "&" and the Chinese characters must survive, which covers both
    // escaping and encoding of the saved file.
    QCOMPARE(pageTexts(window.textEdit()),
             QStringLiteral("saved text & more 中文"));
  }

  // Publishing uploads each local picture once and posts the page with
  // their public addresses, encoded so that "&", "+" and "%" arrive.
  void publishUploadsPicturesAndPostsPage() {
    QTemporaryDir dir;
    const QString red = writePicture(dir, QStringLiteral("red.png"), Qt::red);
    QDir(dir.path()).mkpath(QStringLiteral("other"));
    // Same file name, other folder and other colour: an upload that keyed pictures by name would
    // mix the two up.
    const QString sameName =
        writePicture(dir, QStringLiteral("other/red.png"), Qt::blue);
    MainWindow window;
    window.setArguments(QStringLiteral("dealer7"), QString());
    window.textEdit()->setHtml(
        QStringLiteral("<html><head></head><body><p>a&amp;b+c%d</p></body></html>"));
    window.textEdit()->moveCursor(QTextCursor::End);
    // Three insertions of two files. The repeated red one must lead to a single upload used twice.
    for (const QString &path : {red, sameName, red})
      insertThroughChooser(window, path);
    const QString before = window.textEdit()->toHtml();
    const QStringList keysBefore = m_store.keys();
    DialogAnswerer answerer;
    // The window stays on the first category while the dialog picks the second, so the post must
    // take its type from the dialog.
    answerer.answerNext([](QWidget *dialog) {
      dialog->findChild<QComboBox *>(QStringLiteral("comboBox"))
          ->setCurrentIndex(1);
      dialog->findChild<QPushButton *>(QStringLiteral("btn_upload"))->click();
    });
    window.upload();
    QCOMPARE(answerer.lastSeen().objectName, QStringLiteral("RenameDialog"));

    // The store keeps keys from earlier tests, so those noted before are taken out and only this
    // publish's uploads remain.
    QStringList keys = m_store.keys();
    for (const QString &key : keysBefore)
      keys.removeOne(key);
    QCOMPARE(keys.size(), 2);
    QCOMPARE(m_store.signatureFailures(), 0);
    for (const QString &key : keys)
      QVERIFY2(key.startsWith(QStringLiteral("dealer7/introduction/")),
               qPrintable(key));
    // The pictures are in the store when upload() returns, but the post is sent on its own and has
    // to be waited for.
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("uploadIntroduction")),
                 1);
    const FakeMakerService::Request post =
        m_service.lastRequest(QStringLiteral("uploadIntroduction"));
    QCOMPARE(post.queryValue(QStringLiteral("type")), kSecond);
    const QString html = post.formValue(QStringLiteral("html"));
    // In a form body "&" separates fields, "+" means a blank and "%" starts an escape, so each
    // would be damaged if the HTML were sent unencoded.
    QVERIFY2(html.contains(QStringLiteral("a&amp;b+c%d")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<head><meta charset=\"UTF-8\">")));
    QVERIFY(!html.contains(dir.path()));
    QStringList urls;
    const QRegularExpression source(QStringLiteral("src=\"([^\"]+)\""));
    for (auto it = source.globalMatch(html); it.hasNext();)
      urls << it.next().captured(1);
    QCOMPARE(urls.size(), 3);
    // The first and third picture are the same file and share an address; the second must differ
    // despite its name.
    QCOMPARE(urls.at(0), urls.at(2));
    QVERIFY(urls.at(0) != urls.at(1));
    // Taking off the public host leaves the store's key, and the bytes under it must equal the
    // file's.
    QCOMPARE(m_store.object(
                 urls.at(0).mid(QStringLiteral("http://pic.test/").size())),
             readFile(red));
    QCOMPARE(m_store.object(
                 urls.at(1).mid(QStringLiteral("http://pic.test/").size())),
             readFile(sameName));
    QTRY_COMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("上传文件成功!"));
    // The public addresses go only into the posted copy; the editor keeps its local paths.
    QCOMPARE(window.textEdit()->toHtml(), before);
  }

  // A publish uploads only what is new since the page was opened: the
  // pictures fetched with the page keep their addresses, and a picture an
  // earlier publish uploaded is not sent again under a new name.
  void publishUploadsOnlyNewPictures() {
    const QString web = m_service.url(QStringLiteral("/pics/green/g.png"));
    setPage(kFirst, QStringLiteral("<p>page</p>") + tag(web));
    MainWindow window;
    window.setArguments(QStringLiteral("dealer7"), QString());
    // No pending pictures means the fetch is over, and one source in the editor means the page is
    // shown. Inserting before that would put the picture into a page about to be replaced.
    QTRY_VERIFY(window.pendingImages().isEmpty());
    QTRY_COMPARE(sources(window.textEdit()->toHtml()).size(), 1);
    QTemporaryDir dir;
    const QString red = writePicture(dir, QStringLiteral("red.png"), Qt::red);
    const QString blue = writePicture(dir, QStringLiteral("blue.png"), Qt::blue);
    window.textEdit()->moveCursor(QTextCursor::End);
    insertThroughChooser(window, red);

    QStringList keys;
    QStringList posted;
    publish(window, 1, &keys, &posted);
    // A failed check inside publish() returns only from publish(), so the test has to ask and stop
    // by itself, or it would go on with empty lists.
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(keys.size(), 1);
    QCOMPARE(m_store.object(keys.first()), readFile(red));
    const QString redUrl = QStringLiteral("http://pic.test/") + keys.first();
    // The fetched picture goes back under its web address although the editor shows a local file
    // for it.
    QCOMPARE(posted, (QStringList{web, redUrl}));

    window.textEdit()->moveCursor(QTextCursor::End);
    insertThroughChooser(window, blue);
    // Post number 2, since the count runs on from the first publish; init() alone clears it.
    publish(window, 2, &keys, &posted);
    if (QTest::currentTestFailed())
      return;
    // Only blue is new. The red picture is still in the editor as a local file, but its address
    // from the first publish is used again.
    QCOMPARE(keys.size(), 1);
    QCOMPARE(m_store.object(keys.first()), readFile(blue));
    QCOMPARE(posted, (QStringList{web, redUrl,
                                  QStringLiteral("http://pic.test/") + keys.first()}));
  }

  // A picture address with a query stands escaped in the page's HTML: it is
  // fetched by the address it stands for and posted back escaped once.
  void pictureAddressWithAQueryKeepsIt() {
    const QString web =
        m_service.url(QStringLiteral("/pics/green/g.png?w=40&h=30"));
    // The escaped form is what belongs in an HTML attribute, with "&amp;h=30" in place of "&h=30".
    setPage(kFirst, QStringLiteral("<p>page</p>") + tag(web.toHtmlEscaped()));
    MainWindow window;
    window.setArguments(QStringLiteral("dealer7"), QString());
    QTRY_VERIFY(window.pendingImages().isEmpty());
    QTRY_COMPARE(sources(window.textEdit()->toHtml()).size(), 1);
    bool fetched = false;
    for (const FakeMakerService::Request &request : m_service.requests()) {
      // Had the address been used still escaped, the query would hold a key "amp;h" and no "h",
      // and the comparison with "30" would fail.
      if (request.path == QLatin1String("/pics/green/g.png"))
        fetched = request.query.queryItemValue(QStringLiteral("h")) ==
                  QLatin1String("30");
    }
    QVERIFY2(fetched, "the picture was not asked for by its own address");

    QStringList keys;
    QStringList posted;
    publish(window, 1, &keys, &posted);
    if (QTest::currentTestFailed())
      return;
    QVERIFY(keys.isEmpty());
    // sources() returns the raw attribute text, so one escaping is expected; escaped twice it
    // would read "&amp;amp;".
    QCOMPARE(posted, QStringList{web.toHtmlEscaped()});
  }

  // A failed picture stops the publish before anything is posted.
  void failedUploadPostsNothing() {
    QTemporaryDir dir;
    const QString red = writePicture(dir, QStringLiteral("red.png"), Qt::red);
    MainWindow window;
    window.setArguments(QStringLiteral("dealer7"), QString());
    insertThroughChooser(window, red);
    // Makes the next upload fail with status 500. There is just one picture, so the publish must
    // stop there.
    m_store.failNext(FakeObjectStore::Put, 1, 500);
    DialogAnswerer answerer;
    answerer.clickNext(QStringLiteral("btn_upload"));
    window.upload();
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("上传失败"));
    // Gives a wrongly sent post time to reach the service before its absence is checked.
    QVERIFY(m_service.roundTrip(new QNetworkAccessManager(&window)));
    QCOMPARE(m_service.requestCount(QStringLiteral("uploadIntroduction")), 0);
  }

  // A picture whose download failed keeps its web address; publishing
  // posts it as it is instead of stopping at it.
  void webPictureIsPostedAsItIs() {
    const QString web = QStringLiteral("http://pic.test/old/p.png");
    MainWindow window;
    // setHtml() bypasses the editor's own page loading, so nothing fetches the picture and it
    // keeps its web address.
    window.textEdit()->setHtml(QStringLiteral("<p>web</p>") + tag(web));
    const QStringList keysBefore = m_store.keys();
    DialogAnswerer answerer;
    answerer.clickNext(QStringLiteral("btn_upload"));
    window.upload();
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("uploadIntroduction")),
                 1);
    QVERIFY(m_service.lastRequest(QStringLiteral("uploadIntroduction"))
                .formValue(QStringLiteral("html"))
                .contains(QStringLiteral("src=\"%1\"").arg(web)));
    QCOMPARE(m_store.keys(), keysBefore);
  }

  // A page that names files of this computer (any editor of the page on
  // the server can write one) gets neither read nor published: only the
  // pictures the user inserted go up, and those the editor fetched for the
  // page go back under the addresses they came from. The others stay in the
  // editor as they are, left out of the post and named in a message.
  void localSourcesOfThePageAreNotUploaded() {
    QTemporaryDir secrets;
    // Two files named in two ways, one through a file URL and one as a bare path, so that both
    // forms are covered.
    const QString first = secrets.filePath(QStringLiteral("id_rsa"));
    const QString second = secrets.filePath(QStringLiteral("wallet.png"));
    writeFile(first, "SECRET-ONE");
    writeFile(second, VomixTest::encodedPicture(40, 30, Qt::magenta));
    const QString firstSource = QUrl::fromLocalFile(first).toString();
    const QString web = m_service.url(QStringLiteral("/pics/red/r.png"));
    // a picture written into the page goes out as it is
    const QString inline_ = QStringLiteral("data:image/png;base64,") +
                            QString::fromLatin1(VomixTest::encodedPicture(4, 3, Qt::green).toBase64());
    // Five pictures: the file URL twice, the bare path, one from the web and one inline. Only the
    // last two kinds may be posted.
    setPage(kFirst, QStringLiteral("<p>page</p>") + tag(firstSource) + tag(web) +
                        tag(second) + tag(firstSource) + tag(inline_));
    // The image folder is shared with the other tests, so its files are noted first and only new
    // ones are looked at.
    const QStringList filesBefore =
        QDir(MainWindow::imageFolder()).entryList(QDir::Files);
    MainWindow window;
    window.setArguments(QStringLiteral("dealer7"), QString());
    // only the web picture is fetched
    QCOMPARE(window.pendingImages(), QStringList{web});
    QTRY_COMPARE(pageTexts(window.textEdit()), QStringLiteral("page"));
    // One request for the page and one for the web picture.
    QCOMPARE(m_service.requestCount() , 2);
    for (const QString &name :
         QDir(MainWindow::imageFolder()).entryList(QDir::Files)) {
      // A new file in the folder must hold the red web picture's bytes; a copy of one of the two
      // local files would fail here.
      if (!filesBefore.contains(name))
        QCOMPARE(readFile(MainWindow::imageFolder() + QLatin1Char('/') + name),
                 VomixTest::encodedPicture(40, 30, Qt::red));
    }
    QTemporaryDir dir;
    const QString chosen =
        writePicture(dir, QStringLiteral("chosen.png"), Qt::blue);
    window.textEdit()->moveCursor(QTextCursor::End);
    insertThroughChooser(window, chosen);
    const QString before = window.textEdit()->toHtml();

    const QStringList keysBefore = m_store.keys();
    DialogAnswerer answerer;
    // Two dialogs follow each other, the upload dialog and then the message about pictures left
    // out, so lastSeen() is the message.
    answerer.clickNext(QStringLiteral("btn_upload"));
    answerer.acceptNext();
    window.upload();
    QCOMPARE(answerer.pending(), 0);
    const QStringList message = answerer.lastSeen().texts;
    QVERIFY2(message.join(QLatin1Char(' ')).contains(firstSource) &&
                 message.join(QLatin1Char(' ')).contains(second),
             qPrintable(message.join(QLatin1Char('|'))));

    QStringList keys = m_store.keys();
    for (const QString &key : keysBefore)
      keys.removeOne(key);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(m_store.object(keys.first()), readFile(chosen));

    QTRY_COMPARE(m_service.requestCount(QStringLiteral("uploadIntroduction")),
                 1);
    const QString html =
        m_service.lastRequest(QStringLiteral("uploadIntroduction"))
            .formValue(QStringLiteral("html"));
    QVERIFY2(!html.contains(secrets.path()) && !html.contains(QStringLiteral("id_rsa")) &&
                 !html.contains(QStringLiteral("wallet")) &&
                 !html.contains(QStringLiteral("SECRET")),
             qPrintable(html));
    // The text may come back as a plain paragraph or with markup of the editor's own around it,
    // and either will do.
    QVERIFY2(html.contains(QStringLiteral("<p>page</p>")) ||
                 html.contains(QStringLiteral(">page<")),
             qPrintable(html));
    QStringList posted = sources(html);
    // Order counts too: the web and inline pictures keep their places from the page, and the
    // chosen one, inserted at the end, comes last.
    QCOMPARE(posted,
             (QStringList{web, inline_,
                          QStringLiteral("http://pic.test/") + keys.first()}));
    // the editor keeps the page as it was
    QCOMPARE(window.textEdit()->toHtml(), before);
    // Makes sure the comparison above means something: the bare path was in the editor before the
    // publish and so is still there.
    QVERIFY(before.contains(second));
  }

  void pastedPictureIsUploaded_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("picture data") << "image" << true;
    QTest::newRow("picture file") << "file" << true;
    // The HTML row is the counterpart: it names the very file that is uploaded in the row above,
    // but as text of a page.
    QTest::newRow("page text naming a file") << "html" << false;
  }

  // A picture pasted into the page is the user's: it is uploaded as one
  // chosen with the file chooser. Pasted text that names a local file is
  // not.
  void pastedPictureIsUploaded() {
    QFETCH(QString, kind);
    QFETCH(bool, uploaded);
    QTemporaryDir dir;
    const QString file = writePicture(dir, QStringLiteral("pasted.png"), Qt::cyan);
    MainWindow window;
    window.setArguments(QStringLiteral("dealer7"), QString());
    // No delete is needed, because the clipboard takes ownership in setMimeData().
    auto *data = new QMimeData;
    if (kind == QLatin1String("image"))
      data->setImageData(QImage::fromData(VomixTest::encodedPicture(40, 30, Qt::cyan)));
    else if (kind == QLatin1String("file"))
      data->setUrls({QUrl::fromLocalFile(file)});
    else
      data->setHtml(QStringLiteral("<p>copied</p>") + tag(QUrl::fromLocalFile(file).toString()));
    QGuiApplication::clipboard()->setMimeData(data);
    window.textEdit()->moveCursor(QTextCursor::End);
    DialogAnswerer answerer;
    // A pasted picture opens one dialog to be accepted. Pasted HTML opens none, and a queued
    // answer would be left over.
    if (uploaded)
      answerer.acceptNext();
    window.textEdit()->paste();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(sources(window.textEdit()->toHtml()).size(), 1);

    const QStringList keysBefore = m_store.keys();
    answerer.clickNext(QStringLiteral("btn_upload"));
    // For pasted HTML the dialog comes at the publish instead, as a message that names the picture
    // left out.
    if (!uploaded)
      answerer.acceptNext();
    window.upload();
    QCOMPARE(answerer.pending(), 0);
    QStringList keys = m_store.keys();
    for (const QString &key : keysBefore)
      keys.removeOne(key);
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("uploadIntroduction")),
                 1);
    const QStringList posted =
        sources(m_service.lastRequest(QStringLiteral("uploadIntroduction"))
                    .formValue(QStringLiteral("html")));
    // Clears the clipboard before the checks that end the row, so the next test does not find this
    // picture in it.
    QGuiApplication::clipboard()->clear();
    if (!uploaded) {
      QVERIFY(keys.isEmpty());
      QVERIFY(posted.isEmpty());
      QVERIFY(answerer.lastSeen().texts.join(QLatin1Char(' ')).contains(file));
      return;
    }
    QCOMPARE(keys.size(), 1);
    // The picture is decoded and compared by size and colour, because pasted picture data has no
    // file whose bytes could be matched.
    const QImage stored = QImage::fromData(m_store.object(keys.first()));
    QCOMPARE(stored.size(), QSize(40, 30));
    QCOMPARE(stored.pixelColor(5, 5), QColor(Qt::cyan));
    QCOMPARE(posted, QStringList{QStringLiteral("http://pic.test/") + keys.first()});
  }

  // Cancel publishes nothing.
  void cancelledPublishSendsNothing() {
    MainWindow window;
    window.textEdit()->setHtml(QStringLiteral("<p>text</p>"));
    DialogAnswerer answerer;
    answerer.clickNext(QStringLiteral("btn_cancel"));
    window.upload();
    // Any post sent despite the cancel would have to show up by the end of this exchange.
    QVERIFY(m_service.roundTrip(new QNetworkAccessManager(&window)));
    QCOMPARE(m_service.requestCount(QStringLiteral("uploadIntroduction")), 0);
  }

  // The server's answer to the post shows in the status bar; an answer
  // after the window has gone reaches nothing.
  void postAnswer() {
    // Held, so that the "uploading" text can be seen before the answer "no" turns it into the
    // failure text.
    FakeMakerService::Reply held = FakeMakerService::text("no");
    held.held = true;
    m_service.onCommand(QStringLiteral("uploadIntroduction"), held);
    {
      MainWindow window;
      window.uploadText(kFirst, QStringLiteral("<p>x</p>"));
      QCOMPARE(window.statusBar()->currentMessage(),
               QStringLiteral("正在上传..."));
      QVERIFY(m_service.waitForHeld(1));
      QVERIFY(m_service.release(QStringLiteral("uploadIntroduction")));
      QTRY_COMPARE(window.statusBar()->currentMessage(),
                   QStringLiteral("上传文件失败!"));
      // The second post is left unanswered while the block ends and destroys the window.
      window.uploadText(kFirst, QStringLiteral("<p>x</p>"));
      QVERIFY(m_service.waitForHeld(1));
    }
    QVERIFY(m_service.release(QStringLiteral("uploadIntroduction")));
    // Waits until the service has finished with the request, so the late answer falls within this
    // test and not in a later one.
    QTRY_COMPARE(m_service.openRequests(), 0);
    // init() does not restore command replies, so the normal answer is put back here for the tests
    // that follow.
    m_service.onCommand(QStringLiteral("uploadIntroduction"),
                        FakeMakerService::yes());
  }

  // A post the server never answers ends as a failure.
  void unansweredPostFails() {
    FakeMakerService::Reply hanging;
    hanging.action = FakeMakerService::Reply::Hang;
    m_service.onCommand(QStringLiteral("uploadIntroduction"), hanging);
    // Without this the failure would come only after the 30000 set in init().
    Fendal::VNetwork::setCommandTimeout(4000);
    MainWindow window;
    window.uploadText(kFirst, QStringLiteral("<p>x</p>"));
    QTRY_COMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("上传文件失败!"));
    m_service.onCommand(QStringLiteral("uploadIntroduction"),
                        FakeMakerService::yes());
  }

  // The preview shows the page the service holds for the category.
  void previewShowsServicePage() {
    MainWindow window;
    // The stored page changes after the window has loaded "first page", so a preview made from the
    // editor's own text would not pass.
    setPage(kFirst,
            QStringLiteral("<html><body><p>stored page</p></body></html>"));
    window.preview();
    QWebEngineView *view = window.previewView();
    QVERIFY(view);
    QVERIFY(view->isWindow());
    QVERIFY(view->isVisible());
    // the page answers every asked text, the last ones when it goes with
    // the window: after this function's locals are gone
    const auto text = std::make_shared<QString>();
    // toPlainText() answers later through its callback. Each try asks again and then looks at what
    // has arrived so far, so the text may come from an earlier try. Loading in the web engine can
    // be slow, hence the longer limit.
    QTRY_VERIFY_WITH_TIMEOUT(
        (view->page()->toPlainText([text](const QString &t) { *text = t; }),
         text->contains(QStringLiteral("stored page"))),
        30000);
    // A second preview must use the same view again and not open another window.
    window.preview();
    QCOMPARE(window.previewView(), view);
  }

private:
  // Each served picture is 40 by 30, the size that tag() writes into the page, and differs only in
  // colour.
  static FakeMakerService::Reply picture(const QColor &color) {
    FakeMakerService::Reply reply =
        FakeMakerService::text(VomixTest::encodedPicture(40, 30, color));
    reply.contentType = "image/png";
    return reply;
  }

  // Returns the path even if the file could not be written; the test then fails where the picture
  // is used.
  static QString writePicture(const QTemporaryDir &dir, const QString &name,
                              const QColor &color) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(VomixTest::encodedPicture(40, 30, color));
    return path;
  }

  static void writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(data);
  }

  // The picture sources of an HTML text, in order.
  static QStringList sources(const QString &html) {
    QStringList found;
    // Takes the text between the quotes as it stands, with entities such as "&amp;" left
    // undecoded.
    const QRegularExpression source(QStringLiteral("src=\"([^\"]+)\""));
    for (auto it = source.globalMatch(html); it.hasNext();)
      found << it.next().captured(1);
    return found;
  }

  // Publishes under the first category and waits for post number `posts`:
  // the keys the store got meanwhile and the sources of the posted page.
  void publish(MainWindow &window, int posts, QStringList *keys,
               QStringList *posted) {
    // Noted before the upload, as the keys handed back are the store's keys after it less these.
    // Both output lists are overwritten, so a test may pass the same ones again.
    const QStringList keysBefore = m_store.keys();
    DialogAnswerer answerer;
    answerer.clickNext(QStringLiteral("btn_upload"));
    window.upload();
    // The count includes earlier posts of the same test, so the caller gives the total it expects
    // and not 1 each time.
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("uploadIntroduction")),
                 posts);
    *keys = m_store.keys();
    for (const QString &key : keysBefore)
      keys->removeOne(key);
    *posted = sources(m_service.lastRequest(QStringLiteral("uploadIntroduction"))
                          .formValue(QStringLiteral("html")));
  }

  // Inserts a picture as the user does: the editor's file chooser, then
  // the size dialog.
  static void insertThroughChooser(MainWindow &window, const QString &path) {
    DialogAnswerer answerer;
    answerer.chooseFileNext(path);
    answerer.acceptNext();
    window.insertImage();
    // A count above 0 would mean that a dialog never opened, and its answer would still be
    // waiting.
    QCOMPARE(answerer.pending(), 0);
  }

  static QByteArray readFile(const QString &path) {
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void setPage(const QString &type, const QString &html) {
    // Replaces the page of this type for later requests; a window already open keeps what it has
    // loaded.
    QMutexLocker lock(&m_mutex);
    m_pages.insert(type, html);
  }

  FakeMakerService m_service;
  // Shared by all tests and not cleared between them, so keys are compared with a list taken
  // earlier and not with fixed numbers.
  FakeObjectStore m_store;
  // Guards m_pages, which tests write through setPage() and the service's request handler reads.
  QMutex m_mutex;
  QMap<QString, QString> m_pages;
};

VOMIX_TEST_MAIN(TestScrivoWindow)
#include "tst_scrivowindow.moc"
