/*
 * Feeds replies to the portal's request object and checks the signals that come out. Real replies
 * are fetched from a fake service with a plain QNetworkAccessManager and connected to a handler
 * through VReply::onFinished(), so the handlers are tested apart from the code that sends the
 * requests. A null reply is passed in directly and must produce no signal. The scripted answers
 * are set once and shared by the tests.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "uploadnarethutil.h"
#include "vreply.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

using VomixTest::FakeMakerService;

// The portal's request object passes each answer on as its text.
class TestUploadNarethUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void handlerWithoutReplyEmitsNothing();
    void bodyIsPassedOn_data();
    void bodyIsPassedOn();
    void uploadSignalsCarryTheReply();

private:
    QNetworkReply *get(const QString &command);

    // Both objects are created in initTestCase() with the test object as parent, which deletes
    // them.
    FakeMakerService *m_service = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
};

void TestUploadNarethUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_manager = new QNetworkAccessManager(this);
    m_service->onCommand("allCatelogs", FakeMakerService::json("[{\"id\":1,\"name\":\"门\"}]"));
    m_service->onCommand("nothing", FakeMakerService::text(""));
    // Status 201 instead of the usual 200 lets the upload test tell that the reply it is handed is
    // really this one.
    m_service->onCommand("upload", FakeMakerService::text("yes", 201));
}

// Returns a request that is still running. The command is joined to the URL as it stands, so it
// has to be a plain word without & or #.
QNetworkReply *TestUploadNarethUtil::get(const QString &command)
{
    return m_manager->get(QNetworkRequest(QUrl(m_service->url("/nareth/?r=Nareth/index&cmd=" + command))));
}

void TestUploadNarethUtil::handlerWithoutReplyEmitsNothing()
{
    UploadNarethUtil util;
    QSignalSpy all(&util, &UploadNarethUtil::sLoadAllCatelogDone);
    QSignalSpy one(&util, &UploadNarethUtil::sLoadCatelogDone);
    QSignalSpy upload(&util, &UploadNarethUtil::sDoUploadDone);
    QSignalSpy styles(&util, &UploadNarethUtil::sLoadAllStyleDone);
    QSignalSpy photo(&util, &UploadNarethUtil::sDoUploadPhotoDone);
    // Plays the part of a load that has begun, so that the handler has a wait cursor to take away.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    util.loadAllCatelogDone(nullptr);
    // the load's wait cursor ends all the same
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    util.loadCatelogDone(nullptr);
    util.doUploadDone(nullptr);
    util.loadAllStyleDone(nullptr);
    util.doUploadPhotoDone(nullptr);
    // Counts cannot be negative, so a sum of 0 means that none of the five signals came.
    QCOMPARE(all.count() + one.count() + upload.count() + styles.count() + photo.count(), 0);
}

void TestUploadNarethUtil::bodyIsPassedOn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("text");
    QTest::newRow("all catalogues") << "allCatelogs" << "loadAllCatelogDone" << "[{\"id\":1,\"name\":\"门\"}]";
    QTest::newRow("one catalogue, empty") << "nothing" << "loadCatelogDone" << "";
    // The catalogue reply serves for the styles too, as the handler only passes the text on.
    QTest::newRow("all styles") << "allCatelogs" << "loadAllStyleDone" << "[{\"id\":1,\"name\":\"门\"}]";
}

void TestUploadNarethUtil::bodyIsPassedOn()
{
    QFETCH(QString, command);
    QFETCH(QString, handler);
    QFETCH(QString, text);
    UploadNarethUtil util;
    QSignalSpy all(&util, &UploadNarethUtil::sLoadAllCatelogDone);
    QSignalSpy one(&util, &UploadNarethUtil::sLoadCatelogDone);
    QSignalSpy styles(&util, &UploadNarethUtil::sLoadAllStyleDone);
    // The table carries handler names as text; these two maps turn a name into the member function
    // to connect and the spy that has to see its signal.
    const QMap<QString, void (UploadNarethUtil::*)(QNetworkReply *)> handlers{
        {"loadAllCatelogDone", &UploadNarethUtil::loadAllCatelogDone},
        {"loadCatelogDone", &UploadNarethUtil::loadCatelogDone},
        {"loadAllStyleDone", &UploadNarethUtil::loadAllStyleDone},
    };
    const QMap<QString, QSignalSpy *> spies{
        {"loadAllCatelogDone", &all}, {"loadCatelogDone", &one}, {"loadAllStyleDone", &styles}};
    Fendal::VReply::onFinished(get(command), &util, handlers.value(handler));
    QSignalSpy *spy = spies.value(handler);
    QTRY_COMPARE(spy->count(), 1);
    QCOMPARE(spy->at(0).at(0).toString(), text);
    // The wanted spy already holds one signal, so a total of 1 shows that the other two stayed
    // silent.
    QCOMPARE(all.count() + one.count() + styles.count(), 1);
}

void TestUploadNarethUtil::uploadSignalsCarryTheReply()
{
    UploadNarethUtil util;
    int status = 0;
    QString text;
    connect(&util, &UploadNarethUtil::sDoUploadPhotoDone, this, [&](QNetworkReply *reply, const QString &body) {
        // The status is copied while the signal is being delivered, so the test does not need the
        // reply to live on afterwards.
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        text = body;
    });
    QSignalSpy upload(&util, &UploadNarethUtil::sDoUploadDone);
    Fendal::VReply::onFinished(get("upload"), &util, &UploadNarethUtil::doUploadPhotoDone);
    // The status is 0 until the signal arrives. The text is set in the same call, so it can be
    // compared without a further wait.
    QTRY_COMPARE(status, 201);
    QCOMPARE(text, QStringLiteral("yes"));
    QCOMPARE(upload.count(), 0);
    Fendal::VReply::onFinished(get("upload"), &util, &UploadNarethUtil::doUploadDone);
    QTRY_COMPARE(upload.count(), 1);
    // Argument 0 is the reply itself and argument 1 its text.
    QCOMPARE(upload.at(0).at(1).toString(), QStringLiteral("yes"));
}

VOMIX_TEST_MAIN(TestUploadNarethUtil)
#include "tst_uploadnarethutil.moc"
