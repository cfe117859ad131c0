/*
 * Tests the read records page, whose tiles combine the service's answer with thumbnails from the
 * local database. Setup creates the tables and then adds one product, one room and one case, each
 * with a picture in the photo cache. The records refer to these by type and id, so the tests can
 * tell a tile with a local picture from one without. The lookup is also called directly with ids
 * that are not plain numbers.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "readrecordmodel.h"
#include "readrecordview.h"
#include "readrecordwidget.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {
// All records share one read time, so the expected tile texts differ just in kind and name. The
// values are inserted unescaped and must hold no quotes.
QByteArray record(const QString &type, const QString &typeId, const QString &name)
{
    return QString("{\"type\":\"%1\",\"type_id\":\"%2\",\"name\":\"%3\",\"read_time\":\"2016-05-04 10:20:30\"}")
        .arg(type, typeId, name)
        .toUtf8();
}
} // namespace

// The read records page: one tile per record, thumbnails from the local tables.
class TestReadRecordWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tilesShowKindNameAndThumbnail();
    void anIdThatReadsLikeAConditionFindsNothing();
    void unreadableAnswerEmptiesTheView();

private:
    void addItem(const QString &table, int id, const QString &url);

    FakeMakerService *m_service = nullptr;
};

void TestReadRecordWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-rr");
    VNetwork::getInstance("activity")->setServerUrl(m_service->url("/api/activity.php?"));
    VDataBase::getInstance()->setName("reads");
    // The tables have to exist before addItem can insert into them.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    addItem("product", 1, "/thumbs/p1.jpg");
    addItem("room", 2, "/thumbs/r2.jpg");
    addItem("cases", 3, "/thumbs/c3.jpg");
}

// Adds a row and stores a picture under the cache path of its url, so the thumbnail can be found
// without a download.
void TestReadRecordWidget::addItem(const QString &table, int id, const QString &url)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A table name cannot be bound as a value, so it is joined into the statement; the id and the
    // url are bound.
    query.prepare("INSERT INTO " + table + "(id, thumb_url) VALUES(?, ?)");
    query.addBindValue(id);
    query.addBindValue(url);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    const QString cache = PhotoManager::cachePathForUrl(url);
    // QImage::save does not create missing folders.
    QDir().mkpath(QFileInfo(cache).absolutePath());
    QImage picture(250, 180, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The format is named because it would otherwise be taken from the file's suffix.
    QVERIFY(picture.save(cache, "PNG"));
}

void TestReadRecordWidget::tilesShowKindNameAndThumbnail()
{
    // Three records match a local row, one for each known type. Type 5 is unknown, and product 99
    // has no local row.
    m_service->onCommand("load_read_data",
                         FakeMakerService::json("[" + record("0", "1", "沙发") + "," + record("1", "2", "客厅") + ","
                                                + record("2", "3", "样板间") + "," + record("5", "1", "x") + ","
                                                + record("0", "99", "不在本地") + "]"));
    ReadRecordWidget page;
    ReadRecordModel *model = page.view()->recordModel();
    page.loadReadRecord("u&1");
    QTRY_COMPARE(model->rowCount(), 5);
    QCOMPARE(m_service->lastRequest().command(), QString("load_read_data"));
    QCOMPARE(m_service->lastRequest().queryValue("uid"), QString("u&1"));

    // The read time is split at its space into two lines. For the unknown type the whole first
    // line is left out, the name "x" included.
    const QStringList texts{ "产品:沙发\n2016-05-04\n10:20:30", "场景:客厅\n2016-05-04\n10:20:30",
                             "案例:样板间\n2016-05-04\n10:20:30", "2016-05-04\n10:20:30",
                             "产品:不在本地\n2016-05-04\n10:20:30" };
    const QList<bool> withPicture{ true, true, true, false, false };
    for (int row = 0; row < 5; ++row) {
        QStandardItem *item = model->item(row);
        QCOMPARE(item->text(), texts.at(row));
        QCOMPARE(!item->icon().isNull(), withPicture.at(row));
        // Tiles have the same size with or without a picture.
        QCOMPARE(item->sizeHint(), QSize(300, 270));
    }
}

void TestReadRecordWidget::anIdThatReadsLikeAConditionFindsNothing()
{
    QCOMPARE(ReadRecordModel::thumbnailUrl("0", "1"), QString("/thumbs/p1.jpg"));
    // The text must be taken as one id. Read as a condition it would match each product and return
    // a url.
    QCOMPARE(ReadRecordModel::thumbnailUrl("0", "1 or 1=1"), QString());
    QCOMPARE(ReadRecordModel::thumbnailUrl("1", "0; drop table room"), QString());
    // Asked after the "drop table" id, so it also shows that the room table is still there and
    // readable.
    QCOMPARE(ReadRecordModel::thumbnailUrl("1", "2"), QString("/thumbs/r2.jpg"));
    ReadRecordModel model;
    model.addRecord("2", "1 or 1=1", "x", "t");
    QVERIFY(model.item(0)->icon().isNull());
}

void TestReadRecordWidget::unreadableAnswerEmptiesTheView()
{
    // Drops the five-record answer that an earlier test registered for the same command.
    m_service->clearReplies();
    m_service->onCommand("load_read_data", FakeMakerService::json("[" + record("0", "1", "沙发") + "]"));
    ReadRecordWidget page;
    page.loadReadRecord("1");
    // One tile has to be there first, or the later wait for zero rows would pass at once.
    QTRY_COMPARE(page.view()->recordModel()->rowCount(), 1);
    m_service->clearReplies();
    m_service->onCommand("load_read_data", FakeMakerService::text("oops"));
    page.loadReadRecord("2");
    // An unreadable answer clears the tiles of the load before it.
    QTRY_COMPARE(page.view()->recordModel()->rowCount(), 0);
}

VOMIX_TEST_MAIN(TestReadRecordWidget)
#include "tst_readrecordwidget.moc"
