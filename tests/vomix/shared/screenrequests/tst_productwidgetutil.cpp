/*
 * Checks that a finished network reply handed to the request object comes out as one signal with
 * the body as text, and that going offline is announced by a signal of its own. Each data row
 * picks one of two handlers, which is called from the reply's finished signal as the event loop
 * runs.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "productwidgetutil.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// The product widget's request object: a finished reply becomes its text.
class TestProductWidgetUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Fendal::VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("pw1"));
        VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api?")));
    }

    void replyBecomesText_data()
    {
        QTest::addColumn<bool>("labels");
        QTest::newRow("new style count") << false;
        QTest::newRow("labels") << true;
    }

    void replyBecomesText()
    {
        QFETCH(bool, labels);
        const QByteArray body = QStringLiteral("{\"name\":\"现代风格\"}").toUtf8();
        m_service.onCommand(QStringLiteral("probe"), FakeMakerService::json(body));
        ProductWidgetUtil util;
        QSignalSpy count(&util, &ProductWidgetUtil::sLoadNarethNewStyleCountDone);
        QSignalSpy label(&util, &ProductWidgetUtil::sLoadLabelDone);
        // The pointer turns null once the reply is deleted, so the test can watch the handler let
        // go of it without touching freed memory.
        QPointer<QNetworkReply> reply = VNetwork::getInstance(QStringLiteral("defalut"))->getData(QStringLiteral("&cmd=probe"));
        QVERIFY(reply);
        connect(reply, &QNetworkReply::finished, &util, [&util, reply, labels] {
            if (labels)
                util.loadLabelDone(reply);
            else
                util.loadNarethNewStyleCountDone(reply);
        });
        // Picks the spy for the handler under test; the other one must still count 0 at the end.
        QSignalSpy &wanted = labels ? label : count;
        QVERIFY(wanted.wait(10000));
        QCOMPARE(wanted.at(0).at(0).toString(), QString::fromUtf8(body));
        QCOMPARE((labels ? count : label).count(), 0);
        // the reply is let go once read
        QTRY_VERIFY(reply.isNull());
    }

    void offlineLabelsAreAnnounced()
    {
        ProductWidgetUtil util;
        QSignalSpy offline(&util, &ProductWidgetUtil::sLabelOffline);
        util.labelOffline();
        QCOMPARE(offline.count(), 1);
    }

private:
    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestProductWidgetUtil)
#include "tst_productwidgetutil.moc"
