/*
 * Drives an AddAlbumWidget against a fake service and checks the requests it sends and the rows it
 * shows. One service serves the whole run and both named network instances point at it; canned
 * replies and the request log are reset before a test, and held replies are let go after it. The
 * tests act through mouse and key events, then read the request log and the model behind the view.
 * Many checks follow an action directly, without waiting, so they count on the widget having
 * handled its answer by the time the triggering call returns.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "addalbumwidget.h"
#include "albumcovermodel.h"
#include "albumcoverview.h"
#include "fakemakerservice.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>

using VomixTest::FakeMakerService;

// Binding albums or album pages to a brand's carousel against the fake
// service: the album list and the pages of an open album, what "确定"
// sends in either state, and answers held past a second press or a later
// load.
class TestAddAlbumWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheAlbumListWithoutTheNewAlbumCard();
    void albumPagesLoadAndReturnToTheList_data();
    void albumPagesLoadAndReturnToTheList();
    void bindingSendsAlbumsOrPages_data();
    void bindingSendsAlbumsOrPages();
    void secondPressDuringAHeldBindingSendsNothing();
    void pagesAnsweredAfterTheListCameBackAreDropped();
    void escapeGoesBackToTheListThenLeaves();

private:
    static QByteArray entries(const QStringList &ids);
    static QStringList shownIds(const AddAlbumWidget &widget);
    static QPushButton *button(const AddAlbumWidget &widget, const char *name);
    void show(AddAlbumWidget &widget);
    void openAlbum(AddAlbumWidget &widget, int row);
    static void select(AddAlbumWidget &widget, const QList<int> &rows);

    FakeMakerService *m_service = nullptr;
};

void TestAddAlbumWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting settings;
    settings.setValue("session_id", "sess-tvalbum");
    settings.setValue("user_type", 0);
    // Both instances reach the same service under different paths, so the path of a logged request
    // tells which instance sent it; the tests look for "/album/".
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/files/index.php?"));
    Fendal::VNetwork::getInstance("album")->setServerUrl(m_service->url("/album/index.php?"));
}

void TestAddAlbumWidget::init()
{
    // The tests compare absolute request counts, so a request left in the log by an earlier test
    // would break them.
    m_service->clearReplies();
    m_service->clearRequests();
    // The order matters to the tests: row 0 is album 11, row 1 is 12 and row 2 is 13.
    m_service->onCommand("load_album_cover", FakeMakerService::json(entries({ "11", "12", "13" })));
    m_service->onCommand("load_album",
                         FakeMakerService::json("{\"album\":" + entries({ "121", "122", "123" }) + ",\"area\":[]}"));
    m_service->onCommand("bind_to_tv", FakeMakerService::yes());
}

void TestAddAlbumWidget::cleanup()
{
    // A failed check ends a test at once and may leave an answer held; letting it go here keeps it
    // out of the next test.
    m_service->releaseAll();
}

// Used bare as the answer for the album list and wrapped in {"album": ...} as the answer for
// pages. The id "11" becomes an object named "n11" whose addresses are empty.
QByteArray TestAddAlbumWidget::entries(const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids)
        list.append(QJsonObject { { "id", id }, { "name", "n" + id }, { "uid", "0" }, { "thumb_url", "" },
                                  { "file_url", "" }, { "mark", "" } });
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// Reads the ids in row order, so comparing the result checks order and number as well: one extra
// card in the view would show up as an extra id.
QStringList TestAddAlbumWidget::shownIds(const AddAlbumWidget &widget)
{
    QStringList ids;
    const QAbstractItemModel *model = widget.coverView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 0).data(AlbumCoverModel::IdRole).toString();
    return ids;
}

// The name has to be the object name of an existing button, because findChild gives null otherwise
// and the callers use the result directly.
QPushButton *TestAddAlbumWidget::button(const AddAlbumWidget &widget, const char *name)
{
    return widget.findChild<QPushButton *>(QLatin1String(name));
}

void TestAddAlbumWidget::show(AddAlbumWidget &widget)
{
    widget.show();
    // A failed QVERIFY leaves only this helper; the calling test is marked as failed but runs on.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

void TestAddAlbumWidget::openAlbum(AddAlbumWidget &widget, int row)
{
    AlbumCoverView *view = widget.coverView();
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // view. The widget has to be shown first.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view->visualRect(view->model()->index(row, 0)).center());
}

void TestAddAlbumWidget::select(AddAlbumWidget &widget, const QList<int> &rows)
{
    // Control adds a row to the selection where a plain click would replace it. Rows are clicked
    // in the order given, which the binding test relies on.
    AlbumCoverView *view = widget.coverView();
    for (int row : rows)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(row, 0)).center());
}

void TestAddAlbumWidget::opensOnTheAlbumListWithoutTheNewAlbumCard()
{
    QWidget parent;
    AddAlbumWidget widget(&parent);
    // The constructor itself loads the list: the request is there before the widget is shown.
    QCOMPARE(m_service->requestCount("load_album_cover"), 1);
    QCOMPARE(shownIds(widget), QStringList({ "11", "12", "13" }));
    QVERIFY(!widget.isAlbumOpen());
    // Nothing has been shown yet, so isVisible() would be false for any button; isHidden() tells
    // that this one was hidden on purpose.
    QVERIFY(button(widget, "btn_return")->isHidden());
    // It is a window of its own although it was given a parent.
    QVERIFY(widget.isWindow());
    QCOMPARE(button(widget, "btn_confirm")->text(), QString("确定"));
    QCOMPARE(button(widget, "btn_cancel")->text(), QString("取消"));
    show(widget);
    QTest::mouseClick(button(widget, "btn_cancel"), Qt::LeftButton);
    QVERIFY(!widget.isVisible());
}

void TestAddAlbumWidget::albumPagesLoadAndReturnToTheList_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("pages");
    // An empty answer keeps the reply set in init().
    QTest::newRow("the album's pages") << QByteArray() << QStringList({ "121", "122", "123" });
    // Answers without a usable page list give an empty view, yet the album still counts as open.
    QTest::newRow("not JSON") << QByteArray("error") << QStringList();
    QTest::newRow("no page list") << QByteArray("{\"album\":{\"id\":1}}") << QStringList();
}

void TestAddAlbumWidget::albumPagesLoadAndReturnToTheList()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, pages);
    if (!answer.isEmpty())
        m_service->onCommand("load_album", FakeMakerService::json(answer));
    AddAlbumWidget widget;
    show(widget);
    openAlbum(widget, 1);
    QCOMPARE(m_service->requestCount("load_album"), 1);
    const FakeMakerService::Request request = m_service->requests().last();
    QVERIFY(request.path.startsWith("/album/"));
    // The id travels inside single quotes, which are part of the value.
    QCOMPARE(request.queryValue("aid"), QString("'12'"));
    QCOMPARE(shownIds(widget), pages);
    // This holds for the unusable answers too, so the return button is there to leave the empty
    // album.
    QVERIFY(widget.isAlbumOpen());
    QVERIFY(button(widget, "btn_return")->isVisible());

    // inside an album a double click opens nothing
    if (!pages.isEmpty()) {
        // Left out when there are no pages, as there would be no row to click.
        openAlbum(widget, 0);
        QCOMPARE(m_service->requestCount("load_album"), 1);
    }

    QTest::mouseClick(button(widget, "btn_return"), Qt::LeftButton);
    // Going back asks the service again: one load from the constructor and one from the return
    // button.
    QCOMPARE(m_service->requestCount("load_album_cover"), 2);
    QCOMPARE(shownIds(widget), QStringList({ "11", "12", "13" }));
    QVERIFY(!widget.isAlbumOpen());
    QVERIFY(!button(widget, "btn_return")->isVisible());
}

// Inside an album Escape does what 返回 does; on the list what 取消 does.
void TestAddAlbumWidget::escapeGoesBackToTheListThenLeaves()
{
    AddAlbumWidget widget;
    show(widget);
    widget.activateWindow();
    // The key goes to the window handle and takes the way of a real key press, which needs the
    // window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    openAlbum(widget, 1);
    QVERIFY(widget.isAlbumOpen());

    QTest::keyClick(widget.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!widget.isAlbumOpen());
    QCOMPARE(m_service->requestCount("load_album_cover"), 2);
    QCOMPARE(shownIds(widget), QStringList({ "11", "12", "13" }));
    QVERIFY(widget.isVisible());

    QTest::keyClick(widget.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!widget.isVisible());
    // The round trip gives a stray binding request time to arrive, so the zero below is not just
    // read too early.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("album")));
    QCOMPARE(m_service->requestCount("bind_to_tv"), 0);
}

void TestAddAlbumWidget::bindingSendsAlbumsOrPages_data()
{
    QTest::addColumn<bool>("inAlbum");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("aids");
    QTest::addColumn<QString>("ids");
    // Row 2 is clicked before row 0, so the ids are expected in click order, "13,11", and not in
    // list order.
    QTest::newRow("albums") << false << QList<int> { 2, 0 } << QByteArray("yes") << "13,11" << "";
    // With album 12 open the selected rows are pages: rows 1 and 2 give 122 and 123, sent as ids
    // while aids stays empty.
    QTest::newRow("pages of the open album") << true << QList<int> { 1, 2 } << QByteArray("yes") << "" << "122,123";
    // An empty selection still sends the request, with both lists empty.
    QTest::newRow("nothing selected") << false << QList<int>() << QByteArray("yes") << "" << "";
    QTest::newRow("refused") << false << QList<int> { 1 } << QByteArray("no") << "12" << "";
}

void TestAddAlbumWidget::bindingSendsAlbumsOrPages()
{
    QFETCH(bool, inAlbum);
    QFETCH(QList<int>, rows);
    QFETCH(QByteArray, answer);
    QFETCH(QString, aids);
    QFETCH(QString, ids);
    m_service->onCommand("bind_to_tv", FakeMakerService::text(answer));
    AddAlbumWidget widget;
    // The ampersand, spaces and Chinese characters come back whole only if the brand is encoded in
    // the query.
    widget.setBrand("样品 & 家居");
    show(widget);
    if (inAlbum)
        openAlbum(widget, 1);
    select(widget, rows);
    QSignalSpy updated(&widget, &AddAlbumWidget::sUpdate);
    QTest::mouseClick(button(widget, "btn_confirm"), Qt::LeftButton);

    QCOMPARE(m_service->requestCount("bind_to_tv"), 1);
    const FakeMakerService::Request request = m_service->requests().last();
    QVERIFY(request.path.startsWith("/album/"));
    QCOMPARE(request.queryValue("aids"), aids);
    QCOMPARE(request.queryValue("ids"), ids);
    // An empty value compared above does not show that the parameter was sent; both names have to
    // be in the query in every case.
    QVERIFY(request.query.hasQueryItem("aids"));
    QVERIFY(request.query.hasQueryItem("ids"));
    QCOMPARE(request.queryValue("brand"), QString("样品 & 家居"));
    QCOMPARE(updated.count(), answer == "yes" ? 1 : 0);
    if (!updated.isEmpty())
        QCOMPARE(updated.first().first().toString(), QString("样品 & 家居"));
    // closed in every case, and opened again as it was left
    QVERIFY(!widget.isVisible());
    show(widget);
    // Closing resets nothing: an album that was open is still open.
    QCOMPARE(widget.isAlbumOpen(), inAlbum);
}

void TestAddAlbumWidget::secondPressDuringAHeldBindingSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("bind_to_tv", held);
    AddAlbumWidget widget;
    widget.setBrand("Oak");
    show(widget);
    select(widget, { 0 });
    QSignalSpy updated(&widget, &AddAlbumWidget::sUpdate);
    bool confirmWasOff = false;
    // Set up before the click because the callback runs while the click is still waiting for its
    // answer, and it is the callback that releases that answer.
    m_service->whenHeld("bind_to_tv", this, [&] {
        confirmWasOff = !button(widget, "btn_confirm")->isEnabled();
        // the brand changes while the answer is on its way
        widget.setBrand("Pine");
        // Called directly, since a disabled button would swallow a mouse click and leave the
        // widget's own guard untried.
        widget.confirmClick();
        m_service->release("bind_to_tv");
    });
    QTest::mouseClick(button(widget, "btn_confirm"), Qt::LeftButton);
    QVERIFY(confirmWasOff);
    QCOMPARE(m_service->requestCount("bind_to_tv"), 1);
    QCOMPARE(updated.count(), 1);
    // The signal names the brand the request was sent for, not the one set while the answer was
    // under way.
    QCOMPARE(updated.first().first().toString(), QString("Oak"));
    QVERIFY(button(widget, "btn_confirm")->isEnabled());
    QVERIFY(!widget.isVisible());
}

void TestAddAlbumWidget::pagesAnsweredAfterTheListCameBackAreDropped()
{
    FakeMakerService::Reply held = FakeMakerService::json("{\"album\":" + entries({ "991", "992" }) + "}");
    held.held = true;
    m_service->onCommand("load_album", held);
    AddAlbumWidget widget;
    show(widget);
    // The ampersand ends the command in the query, so load_album_cover, which begins the same way,
    // is not meant.
    m_service->whenHeld("load_album&", this, [&] {
        // The list is back before the pages 991 and 992 are answered, so their answer belongs to
        // an album no longer open.
        widget.returnToAlbumCoverView();
        m_service->release("load_album&");
    });
    openAlbum(widget, 0);
    QCOMPARE(m_service->requestCount("load_album"), 1);
    QCOMPARE(m_service->requestCount("load_album_cover"), 2);
    QCOMPARE(shownIds(widget), QStringList({ "11", "12", "13" }));
    QVERIFY(!widget.isAlbumOpen());

    // the list shown is the one bound
    select(widget, { 1 });
    QTest::mouseClick(button(widget, "btn_confirm"), Qt::LeftButton);
    // Row 1 is album 12 and goes out under aids; had the widget still taken the album for open, it
    // would be under ids.
    QCOMPARE(m_service->requests().last().queryValue("aids"), QString("12"));
}

VOMIX_TEST_MAIN(TestAddAlbumWidget)

#include "tst_addalbumwidget.moc"
