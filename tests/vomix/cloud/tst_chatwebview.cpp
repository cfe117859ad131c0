#include "testmain.h"

#include "accountstatus.h"
#include "chatpage.h"
#include "fakemakerservice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

using VomixTest::FakeMakerService;

namespace {

// Qt WebEngine headless: no sandbox, no GPU, software scene graph. Set before
// the application exists.
const bool kWebEngineHeadless = [] {
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QT_QUICK_BACKEND", "software");
  // Qt reads this attribute when the application object is created, so it has to be set during
  // static initialisation, ahead of main.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return true;
}();

// What the chat page's script does, chosen by the query: calls the bridge
// and writes the outcome into the page title. A call's answer arrives after
// the calls made before it, so "done" follows them.
const char kPageScript[] = R"(
<script>
var query = new URLSearchParams(location.search);
var tag = query.get("tag") || "";
function run(channel) {
    var vt = channel.objects.vt;
    var action = query.get("do");
    if (action === "product") {
        query.getAll("text").forEach(function (text) { vt.openProduct(text); });
        vt.getUser(function (user) { document.title = "done:" + user + tag; });
    } else if (action === "dravel") {
        vt.dravel(query.get("a"), query.get("b"));
        vt.getUser(function () { document.title = "done" + tag; });
    } else {
        vt.getPassword(function (password) { document.title = "pw:" + password + tag; });
    }
}
function connect() {
    if (typeof QWebChannel === "undefined") {
        setTimeout(connect, 50);
        return;
    }
    new QWebChannel(qt.webChannelTransport, run);
}
// the transport is there from the start of a page that has a channel
if (typeof qt === "undefined" || !qt.webChannelTransport)
    document.title = "no-channel" + tag;
else
    connect();
</script>
)";

QByteArray page() {
  return QByteArray("<!DOCTYPE html><html><head><meta "
                    "charset=\"UTF-8\"><title>start</title></head><body>") +
         kPageScript + "</body></html>";
}

} // namespace

// The chat view in its plugin: the bridge "vt" on the program's own chat
// page, and no bridge anywhere else.
class TestChatWebView : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY(kWebEngineHeadless);
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("res")));
    QFile chat(m_folder.filePath(QStringLiteral("res/index.html")));
    QVERIFY(chat.open(QIODevice::WriteOnly));
    chat.write(page());
    // Closing writes out the buffered text, so the view later loads a complete page.
    chat.close();
    // the copy of Qt's channel script that the build puts beside the program
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() +
                            QStringLiteral("/qwebchannel.js"),
                        m_folder.filePath(QStringLiteral("qwebchannel.js"))));
    // the maker's helper program: writes its arguments, one a line
    QFile helper(m_folder.filePath(QStringLiteral("dravel")));
    QVERIFY(helper.open(QIODevice::WriteOnly));
    // The arguments go to a .part file that is then renamed, so once arguments.txt exists it is
    // complete and a polling test cannot read half of it.
    helper.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname "
                 "\"$0\")/arguments.part\"\n"
                 "mv \"$(dirname \"$0\")/arguments.part\" \"$(dirname "
                 "\"$0\")/arguments.txt\"\n");
    // Must be closed before it is run: the text is flushed, and Linux refuses to execute a file
    // still open for writing.
    helper.close();
    QVERIFY(
        helper.setPermissions(helper.permissions() | QFileDevice::ExeOwner));

    QString error;
    m_chat = ChatPage::instance(&error);
    QVERIFY2(m_chat, qPrintable(error));
    // From here on the page, the channel script and the helper are those written above.
    m_chat->setProgramFolder(m_folder.path());
    m_view = m_chat->view();
    QVERIFY(m_view);
    QCOMPARE(m_view->size(), QSize(800, 800));
    m_view->show();
    // The very page that lies in the folder, so a different outcome can only come from where it
    // was loaded.
    m_service.onPath(QStringLiteral("/foreign.html"),
                     FakeMakerService::text(page()));
    // These two values come back through the bridge and show up in the titles, as in
    // "done:chat-user" and "pw:secret-pw".
    AccountStatus::instance()->setUserName(QStringLiteral("chat-user"));
    AccountStatus::instance()->setUserPassword(QStringLiteral("secret-pw"));
  }

  // A text opens a product only if "$$" cuts it into exactly two parts, and the second part is the
  // id: "x$$12" gives 12, while "a$$b$$c" has three parts and gives nothing.
  void openProduct_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("first part and id")
        << QStringList{"x$$12"} << QStringList{"12"};
    QTest::newRow("empty first part") << QStringList{"$$7"} << QStringList{"7"};
    QTest::newRow("no separator") << QStringList{"12"} << QStringList();
    QTest::newRow("separator twice") << QStringList{"a$$b$$c"} << QStringList();
    QTest::newRow("single dollar") << QStringList{"a$12"} << QStringList();
    QTest::newRow("in order")
        << QStringList{"a$$3", "b$$4"} << QStringList{"3", "4"};
  }

  void openProduct() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, opened);
    // The view is held as a plain QWidget, so its signal is named as a string and looked up at run
    // time.
    QSignalSpy wanted(m_view, SIGNAL(productWanted(QString)));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("do"), QStringLiteral("product"));
    // The row's name ends up in the title, so the wait below cannot be satisfied by the title a
    // previous row left behind.
    query.addQueryItem(QStringLiteral("tag"),
                       QString::fromLatin1(QTest::currentDataTag()));
    // Encoded first, so "x$$12" is added as "x%24%2412" and no character of a text can be taken
    // for query syntax; the script's URLSearchParams decodes it again.
    for (const QString &text : texts)
      query.addQueryItem(QStringLiteral("text"),
                         QString::fromLatin1(QUrl::toPercentEncoding(text)));
    QUrl url = QUrl::fromLocalFile(
        m_folder.filePath(QStringLiteral("res/index.html")));
    url.setQuery(query);
    m_chat->openUrl(url, QString());
    // The user name is asked for after the openProduct calls, so once this title shows, rows that
    // expect no product can be checked without a further delay.
    QTRY_COMPARE(title(), QStringLiteral("done:chat-user") +
                              QLatin1String(QTest::currentDataTag()));
    QStringList ids;
    for (const QList<QVariant> &call : wanted)
      ids << call.at(0).toString();
    QCOMPARE(ids, opened);
  }

  void dravelStartsTheHelper_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("two texts") << "a"
                               << "b";
    // An empty argument must still be passed and one with a blank must stay whole: the helper then
    // writes "\nx y\n". A dropped or split argument would change the lines.
    QTest::newRow("empty and blanks") << ""
                                      << "x y";
  }

  void dravelStartsTheHelper() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Without this the file of the previous row would satisfy the wait below before the helper had
    // run.
    QFile::remove(m_folder.filePath(QStringLiteral("arguments.txt")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("do"), QStringLiteral("dravel"));
    query.addQueryItem(QStringLiteral("tag"),
                       QString::fromLatin1(QTest::currentDataTag()));
    query.addQueryItem(QStringLiteral("a"),
                       QString::fromLatin1(QUrl::toPercentEncoding(first)));
    query.addQueryItem(QStringLiteral("b"),
                       QString::fromLatin1(QUrl::toPercentEncoding(second)));
    QUrl url = QUrl::fromLocalFile(
        m_folder.filePath(QStringLiteral("res/index.html")));
    url.setQuery(query);
    m_chat->openUrl(url, QStringLiteral("助手"));
    QTRY_COMPARE(title(), QStringLiteral("done") +
                              QLatin1String(QTest::currentDataTag()));
    // The title only tells that the bridge call is through; the helper is a process of its own and
    // may finish later, so its file is polled for separately.
    QTRY_VERIFY(
        QFile::exists(m_folder.filePath(QStringLiteral("arguments.txt"))));
    QFile written(m_folder.filePath(QStringLiteral("arguments.txt")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()),
             first + QLatin1Char('\n') + second + QLatin1Char('\n'));
  }

  void onlyTheChatPageReadsThePassword() {
    QUrl chat = QUrl::fromLocalFile(
        m_folder.filePath(QStringLiteral("res/index.html")));
    // "password" is neither "product" nor "dravel", so the script falls through to its last branch
    // and asks for the password.
    chat.setQuery(QStringLiteral("do=password&tag=-own"));
    m_chat->openUrl(chat, QString());
    QTRY_COMPARE(title(), QStringLiteral("pw:secret-pw-own"));

    // the same script from the web service, in the same view
    QSignalSpy titles(m_view, SIGNAL(titleChanged(QString)));
    m_chat->openUrl(QUrl(m_service.url(QStringLiteral(
                        "/foreign.html?do=password&tag=-foreign"))),
                    QString());
    QTRY_COMPARE(title(), QStringLiteral("no-channel-foreign"));
    QVERIFY(!titles.isEmpty());
    // The spy was attached after the first load, so its first entry belongs to the second openUrl.
    // That call gave an empty title, and the loading text stands in for it.
    QCOMPARE(titles.first().at(0).toString(), QStringLiteral("正在加载..."));
  }

  void javascriptAddressIsNeverLoaded() {
    // Both spies start before the first openUrl, so even a title or address that lasts only a
    // moment is recorded.
    QSignalSpy titles(m_view, SIGNAL(titleChanged(QString)));
    QSignalSpy addresses(m_view, SIGNAL(urlChanged(QUrl)));
    // Were this address run, it would set the title of the page still loaded from before; were it
    // merely accepted, "js" would show as the title.
    m_chat->openUrl(QUrl(QStringLiteral("javascript:document.title='hacked'")),
                    QStringLiteral("js"));
    // a marker load after it: only the marker comes through
    QUrl chat = QUrl::fromLocalFile(
        m_folder.filePath(QStringLiteral("res/index.html")));
    chat.setQuery(QStringLiteral("do=password&tag=-marker"));
    m_chat->openUrl(chat, QStringLiteral("marker"));
    QTRY_COMPARE(title(), QStringLiteral("pw:secret-pw-marker"));
    for (const QList<QVariant> &address : addresses)
      QVERIFY(address.at(0).toUrl().scheme() != QLatin1String("javascript"));
    // The first change is already the marker's, so the javascript address did not even set its own
    // title.
    QCOMPARE(titles.first().at(0).toString(), QStringLiteral("marker"));
    for (const QList<QVariant> &change : titles)
      QVERIFY(change.at(0).toString() != QLatin1String("js") &&
              change.at(0).toString() != QLatin1String("hacked"));
  }

  void cleanupTestCase() {
    // as the program's end does, while Qt WebEngine still runs
    delete m_view;
  }

private:
  // Read by property name, since the view's own class is not known here; a view without such a
  // property would give an empty string.
  QString title() const { return m_view->property("title").toString(); }

  // Holds the page, the channel script and the helper for the whole run; the directory is removed
  // together with the test object.
  QTemporaryDir m_folder;
  FakeMakerService m_service;
  ChatPage *m_chat = nullptr;
  // Obtained from m_chat in initTestCase and deleted in cleanupTestCase, which Qt Test calls after
  // the last test.
  QWidget *m_view = nullptr;
};

VOMIX_TEST_MAIN(TestChatWebView)
#include "tst_chatwebview.moc"
