/*
 * Serves part listings from a fake service and checks how ObjectStoreClient::listUploadParts()
 * walks through their pages. Both tests install a request handler, point the client's endpoint at
 * the service and then compare the returned status and parts. listing() builds an answer from a
 * marker and a page size. readsEveryPage takes both from the client's own query, so a wrong query
 * yields wrong parts, and it also checks the requests the service recorded.
 * failedPageFailsTheListing breaks the second page instead.
 */
#include "fakemakerservice.h"
#include "objectstoreclient.h"
#include "testmain.h"

using VomixTest::FakeMakerService;

// The part listing of a multipart upload comes in pages of at most
// max-parts; the client reads them all.
class TestObjectStoreListing : public QObject
{
    Q_OBJECT

private:
    // Parts 1..total as the service lists them from `marker` on, `page`
    // at a time; `stuckMarker` names the same marker again.
    static QByteArray listing(int total, int marker, int page, bool stuckMarker)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListPartsResult><Bucket>zelkarin</Bucket>"
                         "<Key>k</Key><UploadId>u1</UploadId><PartNumberMarker>"
                + QByteArray::number(marker) + "</PartNumberMarker>";
        // The last part number on this page. With 2500 parts, marker 2000 and page 1000 it is
        // min(2500, 3000) = 2500, so the page is not truncated. With exactly 1000 parts the first
        // page already ends the listing.
        const int last = qMin(total, marker + page);
        const bool truncated = last < total;
        // A stuck marker repeats the one just asked for while IsTruncated stays true, so a client
        // that followed it would ask for the same page forever.
        xml += "<NextPartNumberMarker>" + QByteArray::number(stuckMarker ? marker : last)
                + "</NextPartNumberMarker><MaxParts>" + QByteArray::number(page) + "</MaxParts><IsTruncated>"
                + (truncated ? "true" : "false") + "</IsTruncated>";
        // The marker is exclusive: marker 1000 starts at part 1001. The quotes belong to the ETag
        // value, and the test expects them back.
        for (int n = marker + 1; n <= last; ++n)
            xml += "<Part><PartNumber>" + QByteArray::number(n) + "</PartNumber><ETag>\"e" + QByteArray::number(n)
                    + "\"</ETag><Size>204800</Size></Part>";
        return xml + "</ListPartsResult>";
    }

private slots:
    void readsEveryPage_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("stuck");
        QTest::addColumn<int>("listed");
        // The marker of each expected request in order, so its length is also the expected number
        // of requests. The first one is empty.
        QTest::addColumn<QStringList>("markers");
        QTest::newRow("one page") << 3 << false << 3 << QStringList{ "" };
        QTest::newRow("exactly one full page") << 1000 << false << 1000 << QStringList{ "" };
        QTest::newRow("three pages") << 2500 << false << 2500 << QStringList{ "", "1000", "2000" };
        // The client gives up after one request, keeps that page's 1000 parts and still reports
        // success.
        QTest::newRow("marker that does not move") << 2500 << true << 1000 << QStringList{ "" };
    }

    void readsEveryPage()
    {
        QFETCH(int, total);
        QFETCH(bool, stuck);
        QFETCH(int, listed);
        QFETCH(QStringList, markers);
        FakeMakerService service;
        service.onRequest([&](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            // The first request has no marker value, which toInt() turns into 0, so the listing
            // starts at part 1.
            const int marker = request.queryValue(QStringLiteral("part-number-marker")).toInt();
            const int page = request.queryValue(QStringLiteral("max-parts")).toInt();
            reply = FakeMakerService::text(listing(total, marker, page, stuck));
            reply.contentType = "application/xml";
            return true;
        });
        ObjectStoreConfig config;
        config.endpoint = service.baseUrl();
        config.accessKeyId = QStringLiteral("id");
        config.accessKeySecret = QStringLiteral("secret");
        ObjectStoreClient client(config);

        QList<ObjectStorePart> parts;
        const ObjectStoreStatus status =
                client.listUploadParts(QStringLiteral("zelkarin"), QStringLiteral("k"), QStringLiteral("u1"), 1000, &parts);
        QVERIFY(status.isOk());
        QCOMPARE(parts.size(), listed);
        for (int i = 0; i < parts.size(); ++i) {
            // Tying the number to the position catches a gap, a repeated part or pages joined in
            // the wrong order.
            QCOMPARE(parts.at(i).number, i + 1);
            QCOMPARE(parts.at(i).etag, QStringLiteral("\"e%1\"").arg(i + 1));
        }
        const QList<FakeMakerService::Request> requests = service.requests();
        // Must come before the loop, which indexes markers by request.
        QCOMPARE(requests.size(), markers.size());
        for (int i = 0; i < requests.size(); ++i) {
            QCOMPARE(requests.at(i).method, QByteArray("GET"));
            QCOMPARE(requests.at(i).queryValue(QStringLiteral("uploadId")), QStringLiteral("u1"));
            QCOMPARE(requests.at(i).queryValue(QStringLiteral("max-parts")), QStringLiteral("1000"));
            QCOMPARE(requests.at(i).queryValue(QStringLiteral("part-number-marker")), markers.at(i));
        }
    }

    void failedPageFailsTheListing()
    {
        FakeMakerService service;
        service.onRequest([&](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            const int marker = request.queryValue(QStringLiteral("part-number-marker")).toInt();
            // The first page holds parts 1 to 1000 of 1500 and names 1000 as the next marker, so
            // the second request is the one answered with 500.
            reply = marker > 0 ? FakeMakerService::text("<Error><Code>InternalError</Code></Error>", 500)
                               : FakeMakerService::text(listing(1500, 0, 1000, false));
            return true;
        });
        ObjectStoreConfig config;
        config.endpoint = service.baseUrl();
        ObjectStoreClient client(config);
        QList<ObjectStorePart> parts;
        const ObjectStoreStatus status =
                client.listUploadParts(QStringLiteral("zelkarin"), QStringLiteral("k"), QStringLiteral("u1"), 1000, &parts);
        QCOMPARE(status.code, 500);
        // The 1000 parts already read are not handed out, so a caller cannot take half a listing
        // for a whole one.
        QVERIFY(parts.isEmpty());
    }
};

VOMIX_TEST_MAIN(TestObjectStoreListing)
#include "tst_objectstorelisting.moc"
