#include "testmain.h"

#include "casedetailmodel.h"
#include "casedetailview.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QAction>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The photo grid: the add tile's signals, remembered new photos, server
// photos fetched into the cache and deleted only once the server agrees.
class TestCaseDetailView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addTileEmitsBothSignals();
    void deletingANewPhotoKeepsTheOthers();
    void serverPhotosFetchedAndScaled();
    void serverPhotoLeavesOnlyOnYes_data();
    void serverPhotoLeavesOnlyOnYes();
    void secondServerDeleteWhileHeldSendsNothing();

private:
    QString picture(const QString &name) const;

    FakeMakerService m_service;
    QTemporaryDir m_dir;
};

void TestCaseDetailView::initTestCase()
{
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("grid1"));
    VNetwork::getInstance(QStringLiteral("case"))->setServerUrl(m_service.url(QStringLiteral("/case?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
}

void TestCaseDetailView::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
}

QString TestCaseDetailView::picture(const QString &name) const
{
    const QString path = m_dir.filePath(name);
    QPixmap pixmap(60, 40);
    pixmap.fill(Qt::darkCyan);
    pixmap.save(path);
    return path;
}

void TestCaseDetailView::addTileEmitsBothSignals()
{
    CaseDetailView view;
    view.resize(400, 300);
    view.loadPhotos({});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.model()->rowCount(), 1);
    QCOMPARE(view.caseModel()->item(0)->data(Qt::UserRole).toInt(), -1);
    QVERIFY(!view.caseModel()->item(0)->icon().isNull());
    QSignalSpy plain(&view, QOverload<>::of(&CaseDetailView::sAddPhoto));
    QSignalSpy placed(&view, QOverload<const QPoint &>::of(&CaseDetailView::sAddPhoto));
    const QRect tile = view.visualRect(view.model()->index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, tile.center());
    QCOMPARE(plain.count(), 1);
    QCOMPARE(placed.count(), 1);
    QCOMPARE(placed.first().first().toPoint(), view.viewport()->mapToGlobal(tile.center()));
    // the right button does not add
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, tile.center());
    QCOMPARE(plain.count(), 1);
}

void TestCaseDetailView::deletingANewPhotoKeepsTheOthers()
{
    CaseDetailView view;
    view.loadPhotos({});
    view.removeLastRow();
    const QStringList paths = { picture("a.png"), picture("b.png"), picture("c.png") };
    for (const QString &path : paths)
        view.addPhoto(path, true);
    view.addButton();
    QCOMPARE(view.newPhotoPaths(), paths);
    view.setCurrentIndex(view.model()->index(1, 0));
    view.doDelete();
    QCOMPARE(view.newPhotoPaths(), (QStringList { paths.at(0), paths.at(2) }));
    QCOMPARE(view.model()->rowCount(), 3);
    QCOMPARE(m_service.requestCount(), 0);
    view.clear();
    QVERIFY(view.newPhotoPaths().isEmpty());
    QCOMPARE(view.model()->rowCount(), 0);
}

void TestCaseDetailView::serverPhotosFetchedAndScaled()
{
    m_service.onPath(QStringLiteral("/api/p/"), FakeMakerService::text(VomixTest::encodedPicture(400, 200, Qt::darkRed)));
    const QString thumb = QStringLiteral("p/grid-thumb.png");
    QFile::remove(PhotoManager::cachePathForUrl(thumb));
    CaseDetailView view;
    view.loadPhotos({ QVariantMap { { "id", 31 }, { "thumb_url", thumb }, { "file_url", QStringLiteral("p/grid-big.png") } } });
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(m_service.requestCount(), 1);
    QVERIFY(m_service.lastRequest().path.contains("grid-big.png"));
    QStandardItem *item = view.caseModel()->item(0);
    QCOMPARE(item->data(Qt::UserRole).toString(), PhotoManager::cachePathForUrl(thumb));
    QCOMPARE(item->data(Qt::UserRole + 2).toInt(), 31);
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(thumb)).size(), QSize(400, 200));
    QCOMPARE(item->icon().availableSizes().value(0), QSize(140, 70));
    QCOMPARE(view.caseModel()->item(1)->data(Qt::UserRole).toInt(), -1);
}

void TestCaseDetailView::serverPhotoLeavesOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("yes") << QByteArray("yes") << 3;
    QTest::newRow("refused") << QByteArray("no") << 4;
}

void TestCaseDetailView::serverPhotoLeavesOnlyOnYes()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rowsAfter);
    FakeMakerService::Reply held = FakeMakerService::text(reply);
    held.held = true;
    m_service.onCommand(QStringLiteral("delete_case_photo"), held);
    CaseDetailView view;
    view.caseModel()->addCase(41, QStringLiteral("p/none-41.png"), QStringLiteral("p/none-41.png"));
    view.caseModel()->addCase(42, QStringLiteral("p/none-42.png"), QStringLiteral("p/none-42.png"));
    view.addPhoto(picture("n1.png"), true);
    view.addPhoto(picture("n2.png"), true);
    view.addButton();
    view.setCurrentIndex(view.model()->index(1, 0));
    view.doDelete();
    QVERIFY(m_service.waitForHeld(1));
    QCOMPARE(m_service.heldRequests().first().queryValue(QStringLiteral("id")), QStringLiteral("42"));
    QCOMPARE(view.model()->rowCount(), 5);
    // a new photo is dropped while the answer is on its way
    view.setCurrentIndex(view.model()->index(2, 0));
    view.doDelete();
    QCOMPARE(view.model()->rowCount(), 4);
    m_service.releaseAll();
    QTRY_COMPARE(m_service.openRequests(), 0);
    QTRY_COMPARE(view.model()->rowCount(), rowsAfter);
    QCOMPARE(view.caseModel()->item(1)->data(Qt::UserRole + 2).toInt(), reply == "yes" ? 0 : 42);
    QCOMPARE(view.newPhotoPaths(), QStringList { m_dir.filePath("n2.png") });
}

// A server photo's delete is on its way: the menu's delete is off, and a
// delete of another server photo sends nothing until the answer is in.
void TestCaseDetailView::secondServerDeleteWhileHeldSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service.onCommand(QStringLiteral("delete_case_photo"), held);
    CaseDetailView view;
    view.caseModel()->addCase(41, QStringLiteral("p/none-41.png"), QStringLiteral("p/none-41.png"));
    view.caseModel()->addCase(42, QStringLiteral("p/none-42.png"), QStringLiteral("p/none-42.png"));
    view.addButton();
    QAction *remove = nullptr;
    for (QAction *action : view.findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("删除"))
            remove = action;
    }
    QVERIFY(remove);

    view.setCurrentIndex(view.model()->index(1, 0));
    view.doDelete();
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(!remove->isEnabled());
    view.setCurrentIndex(view.model()->index(0, 0));
    view.doDelete();
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("case"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("delete_case_photo")), 1);

    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("delete_case_photo"),
                                            VNetwork::getInstance(QStringLiteral("case"))));
    QCOMPARE(view.model()->rowCount(), 2);
    QTRY_VERIFY(remove->isEnabled());
    view.setCurrentIndex(view.model()->index(0, 0));
    view.doDelete();
    QVERIFY(m_service.waitForHeld(1));
    QCOMPARE(m_service.heldRequests().first().queryValue(QStringLiteral("id")), QStringLiteral("41"));
    m_service.releaseAll();
    QTRY_COMPARE(view.model()->rowCount(), 1);
}

VOMIX_TEST_MAIN(TestCaseDetailView)
#include "tst_casedetailview.moc"
