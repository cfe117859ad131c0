/*
 * Drives the page editor against the sample service program, which runs as a process of its own on
 * data written at the start. initTestCase() writes the library, starts the service and points the
 * settings at it, and this must come before the first window, since a window loads its page from
 * the service. One test opens the sample pages and checks that their pictures are local files; the
 * other inserts a picture, publishes, and then looks at the result both in the service's answer
 * and in a second window. That test changes the stored history page, so the sample pages are
 * checked before it.
 */
#include "testmain.h"

#include "../tools/serviceprocess.h"
#include "dialoganswerer.h"
#include "samplelibrary.h"
#include "scrivowindow.h"
#include "testpictures.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace {

// The lambda is called while static objects are set up, before main() runs. Qt wants
// AA_ShareOpenGLContexts set before the application object is made, and the environment must be
// ready before the web engine starts, so initTestCase() would be too late for both.
const bool kWebEngineHeadless = [] {
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return true;
}();

} // namespace

// The page editor against the sample service program: each category's
// sample page shows with its pictures stored locally.
class TestScrivoSample : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY(kWebEngineHeadless);
    const QString folder =
        VomixTest::TestEnvironment::root() + QStringLiteral("/library");
    QString error;
    QVERIFY2(SampleLibrary::write(folder, &error), qPrintable(error));
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The address is
    // known only after the start, which is why the settings below are written afterwards.
    QVERIFY(m_service.start({QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--data"), folder,
                             QStringLiteral("--quiet")}));
    Fendal::VSetting setting;
    setting.setValue(QStringLiteral("host"), m_service.root());
    setting.setValue(QStringLiteral("programe_version"),
                     QStringLiteral("vomix"));
    setting.setValue(QStringLiteral("session_id"), QStringLiteral("sample"));
    // the service is the run's picture store too
    setting.setValue(QStringLiteral("oss_endpoint"), m_service.root().chopped(1));
    // root() ends in a slash, as the plain joining with "factory/introduction/" further down
    // shows, and chopped(1) takes it off for the two store settings.
    setting.setValue(QStringLiteral("oss_picture_host"),
                     m_service.root().chopped(1));
  }

  void cleanupTestCase() { m_service.stop(); }

  void samplePagesShowWithTheirPictures_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("title");
    QTest::newRow("introduction") << 0 << QStringLiteral("关于我们");
    QTest::newRow("history") << 1 << QStringLiteral("发展历程");
    QTest::newRow("staff") << 2 << QStringLiteral("我们的团队");
  }

  void samplePagesShowWithTheirPictures() {
    QFETCH(int, category);
    QFETCH(QString, title);
    MainWindow window;
    window.show();
    // The window loads category 0 by itself, and setting a combo box to the index it already has
    // sends no change signal.
    if (category != 0)
      window.categoryBox()->setCurrentIndex(category);
    // The page appears only after its pictures have been fetched, so its title is waited for, and
    // the pending list must be empty by then.
    QTRY_VERIFY(window.textEdit()->toPlainText().contains(title));
    QVERIFY(window.pendingImages().isEmpty());
    const QString html = window.textEdit()->toHtml();
    // No address of the service may remain in the page, or a picture would still point to the web
    // instead of its stored file.
    QVERIFY2(!html.contains(m_service.root()), qPrintable(html));
    const QRegularExpression source(QStringLiteral("<img src=\"([^\"]+)\""));
    QStringList paths;
    for (auto it = source.globalMatch(html); it.hasNext();)
      paths << it.next().captured(1);
    QCOMPARE(paths.size(), 2);
    for (const QString &path : paths) {
      QVERIFY2(path.startsWith(MainWindow::imageFolder() + QLatin1Char('/')),
               qPrintable(path));
      // A path in the right folder is not enough: the file must also decode as a picture.
      QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
  }

  // A published page is what the next start of the editor shows: its new
  // text, the sample's pictures and the one inserted, which alone went to
  // the picture store.
  void publishedPageIsKeptForTheNextStart() {
    // Declared outside the window's block so that the chosen file outlives the window that inserts
    // it.
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.png"));
    {
      // The inner block closes the file, so its bytes are on disk before the editor reads it.
      QFile file(chosen);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(VomixTest::encodedPicture(40, 30, Qt::magenta));
    }
    const QString added = QStringLiteral("新品发布会的一段介绍");
    {
      MainWindow window;
      window.setArguments(QStringLiteral("factory"), QString());
      window.show();
      window.categoryBox()->setCurrentIndex(1);
      QTRY_VERIFY(window.textEdit()->toPlainText().contains(
          QStringLiteral("发展历程")));
      QVERIFY(window.pendingImages().isEmpty());
      // The text and the picture go to the end of the page, which is why the new picture's address
      // is expected last.
      window.textEdit()->moveCursor(QTextCursor::End);
      window.textEdit()->insertPlainText(added);
      VomixTest::DialogAnswerer answerer;
      // Both answers are queued before insertImage(), because its dialogs open inside that call:
      // first the file chooser, then the size dialog.
      answerer.chooseFileNext(chosen);
      answerer.acceptNext();
      window.insertImage();
      QCOMPARE(answerer.pending(), 0);
      // Index 1 in the upload dialog is the history category, the same one chosen in the window,
      // so the page replaces the one it was loaded from.
      answerer.answerNext([](QWidget *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("comboBox"))
            ->setCurrentIndex(1);
        dialog->findChild<QPushButton *>(QStringLiteral("btn_upload"))
            ->click();
      });
      window.upload();
      QTRY_COMPARE(window.statusBar()->currentMessage(),
                   QStringLiteral("上传文件成功!"));
    }

    // the page as the service now answers it
    const QString page = Fendal::VNetwork::getInstance(
                             QStringLiteral("CompanyIntroduction"))
                             ->runCmd(Fendal::VCommand(QStringLiteral("getIntroduction"))
                                          .add(QStringLiteral("type"),
                                               QStringLiteral("企业历程")));
    QVERIFY2(page.contains(added), qPrintable(page));
    const QRegularExpression source(QStringLiteral("<img src=\"([^\"]+)\""));
    QStringList urls;
    for (auto it = source.globalMatch(page); it.hasNext();)
      urls << it.next().captured(1);
    // Two pictures come from the sample page and one was inserted.
    QCOMPARE(urls.size(), 3);
    const QString store = m_service.root() + QStringLiteral("factory/introduction/");
    // Just one of the three addresses may lie under the upload folder; a second would mean a
    // sample picture was sent again. The 1L matches the signed type that std::count_if returns,
    // since QCOMPARE wants both sides of one type.
    QCOMPARE(std::count_if(urls.cbegin(), urls.cend(),
                           [&store](const QString &url) {
                             return url.startsWith(store);
                           }),
             1L);
    QVERIFY2(urls.last().startsWith(store), qPrintable(urls.last()));

    // A new window has nothing of the first one's document, so what it shows must have come from
    // the service.
    MainWindow restarted;
    restarted.show();
    restarted.categoryBox()->setCurrentIndex(1);
    QTRY_VERIFY(restarted.textEdit()->toPlainText().contains(added));
    QVERIFY(restarted.pendingImages().isEmpty());
    QStringList paths;
    for (auto it = source.globalMatch(restarted.textEdit()->toHtml());
         it.hasNext();)
      paths << it.next().captured(1);
    QCOMPARE(paths.size(), 3);
    // The last picture is the inserted one. Its size of 40 by 30 and one pixel's colour show that
    // the picture itself made the round trip, not just its address.
    const QImage stored(paths.last());
    QCOMPARE(stored.size(), QSize(40, 30));
    QCOMPARE(stored.pixelColor(5, 5), QColor(Qt::magenta));
  }

private:
  // One service process serves all tests of the class, from initTestCase() to cleanupTestCase().
  VomixTest::ServiceProcess m_service;
};

VOMIX_TEST_MAIN(TestScrivoSample)
#include "tst_scrivosample.moc"
