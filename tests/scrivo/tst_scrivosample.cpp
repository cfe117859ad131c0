#include "testmain.h"

#include "../tools/serviceprocess.h"
#include "samplelibrary.h"
#include "scrivowindow.h"
#include "vsetting.h"

#include <QComboBox>
#include <QTextEdit>

namespace {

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
    QVERIFY(m_service.start({QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--data"), folder,
                             QStringLiteral("--quiet")}));
    Fendal::VSetting setting;
    setting.setValue(QStringLiteral("host"), m_service.root());
    setting.setValue(QStringLiteral("programe_version"),
                     QStringLiteral("vomix"));
    setting.setValue(QStringLiteral("session_id"), QStringLiteral("sample"));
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
    if (category != 0)
      window.categoryBox()->setCurrentIndex(category);
    QTRY_VERIFY(window.textEdit()->toPlainText().contains(title));
    QVERIFY(window.pendingImages().isEmpty());
    const QString html = window.textEdit()->toHtml();
    QVERIFY2(!html.contains(m_service.root()), qPrintable(html));
    const QRegularExpression source(QStringLiteral("<img src=\"([^\"]+)\""));
    QStringList paths;
    for (auto it = source.globalMatch(html); it.hasNext();)
      paths << it.next().captured(1);
    QCOMPARE(paths.size(), 2);
    for (const QString &path : paths) {
      QVERIFY2(path.startsWith(MainWindow::imageFolder() + QLatin1Char('/')),
               qPrintable(path));
      QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
  }

private:
  VomixTest::ServiceProcess m_service;
};

VOMIX_TEST_MAIN(TestScrivoSample)
#include "tst_scrivosample.moc"
