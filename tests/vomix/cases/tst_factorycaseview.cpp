/*
 * Drives the factory case grid against a fake service and a fake object store, and judges it by
 * grabbed pixels, model roles, emitted signals and the requests that arrive. initTestCase() sets
 * the shared settings, service addresses and database; init() then resets the service's replies so
 * that tests start alike. folder() and photo() build the input maps, cellOf() finds a cell by id,
 * and pixel() and drawn() read what was painted there. Pictures, layout and replies arrive through
 * the event loop, so checks that depend on them poll with QTRY macros. The deletion test uses a
 * small CaseLoadView subclass in place of the factory view.
 */
#include "testmain.h"

#include "caseloadview.h"
#include "dialoganswerer.h"
#include "factorycaseview.h"
#include "factorydelegate.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "photomanager.h"
#include "screenchecks.h"
#include "popupanswerer.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxcasecoveritem.h"
#include "vxtaskdlg.h"
#include "vxuploadmanager.h"
#include "warnanswerer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// A grid over a plain list of case maps, as the case lists have it: what
// the shared deletion acts on.
class ListCaseView : public CaseLoadView
{
public:
    using CaseLoadView::CaseLoadView;
    // These three overrides just store the value in the base class's member; nothing is laid out
    // or painted again, which the deletion test does not need.
    void setEditMode(bool on) override { m_editMode = on; }
    void setAutoHeight(bool on) override { m_autoHeight = on; }
    void setPressPos(const QPoint &pos) override { m_pressPos = pos; }
    // Turns each map of m_list into one row, with the id under IdRole and the whole map under
    // CaseMapRole. It appends without clearing the model first, and the model owns the items from
    // appendRow() on.
    void loadItems() override
    {
        for (const QVariant &entry : qAsConst(m_list)) {
            auto *item = new QStandardItem(entry.toMap().value("create_time").toString());
            item->setData(entry.toMap().value("id").toString(), IdRole);
            item->setData(entry, CaseMapRole);
            m_model->appendRow(item);
        }
    }
};

// Without a thumb the folder has an empty first_image map, which is how the tests ask for a folder
// with no picture of its own. The id is a string, the owner is always 15.
QVariantMap folder(int id, int count, const QString &thumb = QString())
{
    QVariantMap first;
    if (!thumb.isEmpty())
        first.insert("thumb_url", thumb);
    return QVariantMap{ { "id", QString::number(id) }, { "name", "杭州" }, { "area", "浙江" },
                        { "createTime", "2026-03-04" }, { "image_count", count }, { "clientName", "d" },
                        { "clientId", 15 }, { "first_image", first } };
}

// The default owner, 15, equals the client_id that the dealer tests store, so such a photo is the
// dealer's own; pass another number for somebody else's. The numbers id and hide go in as strings.
QVariantMap photo(int id, int hide, const QString &thumb, int owner = 15)
{
    return QVariantMap{ { "id", QString::number(id) }, { "name", QString("photo %1").arg(id) }, { "city", "杭州" },
                        { "address", "" }, { "create_time", "2026-05-06" }, { "hide", QString::number(hide) },
                        { "clientName", "dealer" }, { "clientId", owner }, { "thumb_url", thumb } };
}

} // namespace

// The gallery grid: its painted cells, the rename button, folder covers
// (from the service, a local file or one of the folder's photos) and the
// shared deletion of a case.
class TestFactoryCaseView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, before the other tests, and init() again before each test
    // function and each of its data rows.
    void initTestCase();
    void init();

    void cellsArePainted();
    void cityAndDateAreReadable_data();
    void cityAndDateAreReadable();
    void editCellsCarryTheRenameButton();
    void badgeWordsRead_data();
    void badgeWordsRead();
    void caseListCellsArePaintedAndOpen();
    void markedCellKeepsItsColoursAndCaptions_data();
    void markedCellKeepsItsColoursAndCaptions();
    void coverIsWholeFromTheLargestPictureAtHand_data();
    void coverIsWholeFromTheLargestPictureAtHand();
    void coverComesFromServiceOrPlaceholder();
    void pictureHiddenFromTheViewerIsNoCover();
    void coverFromFileKeepsTheGuiRunning();
    void coverChooserEndsWhenClosed();
    void deletedCaseLeavesOnlyAfterYes_data();
    void deletedCaseLeavesOnlyAfterYes();

private:
    static QModelIndex cellOf(CaseLoadView &view, int id);
    static QColor pixel(CaseLoadView &view, int id, const QPoint &at);
    // Where `colour` is drawn in the picture box of the cell of `id`, in
    // cell coordinates.
    static QRect drawn(CaseLoadView &view, int id, const QColor &colour);
    static void cache(const QString &url, const QSize &size, const QColor &colour);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

void TestFactoryCaseView::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    // QSettings-like values outlive a single test: one that changes user_type has to put 0 back,
    // or the tests after it run as a dealer.
    VSetting setting;
    setting.setValue("session_id", "sess-grid");
    setting.setValue("user_type", 0);
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The name comes first, since the schema is then created in the database that getDataBase()
    // returns. The deletion test relies on its cases table.
    VDataBase::getInstance()->setName("factorycaseview");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestFactoryCaseView::init()
{
    // Replies and counted requests from the test before would otherwise spoil the exact request
    // counts checked further down.
    m_service->clearReplies();
    m_service->clearRequests();
    // By default the service names no cover, so a folder falls back to its own first picture or
    // the placeholder. Tests that want a named cover add a handler with onRequest().
    m_service->onCommand("customer_case_cover", FakeMakerService::text("no"));
    // 600 x 470 is exactly twice the 300 x 235 of a fitted picture, so the red picture fills its
    // place with no border. The green and blue ones are smaller but still cover the middle, where
    // pixel() looks.
    m_service->onPath("/api/case/red", FakeMakerService::text(VomixTest::encodedPicture(600, 470, QColor(220, 0, 0))));
    m_service->onPath("/api/case/green",
                      FakeMakerService::text(VomixTest::encodedPicture(100, 100, QColor(0, 200, 0))));
    m_service->onPath("/api/covers/blue", FakeMakerService::text(VomixTest::encodedPicture(90, 90, QColor(0, 0, 230))));
}

// Searches row by row and returns the first match. An id that is not there gives an invalid index,
// which tests use to prove that a cell has gone; IdRole may hold a string, as toInt() converts it.
QModelIndex TestFactoryCaseView::cellOf(CaseLoadView &view, int id)
{
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QModelIndex index = view.model()->index(row, 0);
        if (index.data(CaseLoadView::IdRole).toInt() == id)
            return index;
    }
    return QModelIndex();
}

// Paints the viewport anew on each call, so a QTRY macro around it sees progress. The point counts
// from the cell's top left corner; check that the cell exists first, as an invalid index has no
// place of its own.
QColor TestFactoryCaseView::pixel(CaseLoadView &view, int id, const QPoint &at)
{
    const QImage image = view.viewport()->grab().toImage();
    return image.pixelColor(view.visualRect(cellOf(view, id)).topLeft() + at);
}

// Returns the bounding box of the exact colour, or an empty rectangle if it is nowhere. One grab
// serves the whole scan; calling pixel() for each point would paint the view tens of thousands of
// times.
QRect TestFactoryCaseView::drawn(CaseLoadView &view, int id, const QColor &colour)
{
    const QImage image = view.viewport()->grab().toImage();
    const QPoint corner = view.visualRect(cellOf(view, id)).topLeft();
    // The box is centred on a strip 215 high that starts at y = 40. A box of 300 x 235 gives (215
    // - 235) / 2 = -10, so it starts at y = 30, and its middle is near (190, 147).
    const QRect box(QPoint(40, 40 + (215 - FactoryDelegate::pictureBox().height()) / 2), FactoryDelegate::pictureBox());
    QRect found;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (image.pixelColor(corner + QPoint(x, y)) == colour)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// Puts a picture where PhotoManager looks for that address, so the view finds it as if it had been
// downloaded. The function returns void because QVERIFY leaves it with a plain return on failure.
void TestFactoryCaseView::cache(const QString &url, const QSize &size, const QColor &colour)
{
    const QString path = PhotoManager::cachePathForUrl(url);
    // QFile::open() creates the file but not its directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(size.width(), size.height(), colour));
}

void TestFactoryCaseView::cellsArePainted()
{
    FactoryCaseView view;
    view.resize(1100, 800);
    view.show();
    view.setData(QVariantMap{ { "fold", QVariantList{ folder(5, 12, "case/green.png") } },
                              { "image", QVariantList{ photo(7, 1, "case/red.png"), photo(8, 0, "case/red.png") } } });
    QCOMPARE(view.model()->rowCount(), 3);
    // both photos share one fitted picture
    QCOMPARE(view.pixmapCache().size(), 1);
    // 600 x 470 scaled by one half.
    QCOMPARE(view.pixmapCache().begin().value().size(), QSize(300, 235));
    QCOMPARE(view.visualRect(cellOf(view, 5)).size(), QSize(350, 350));
    // the folder: its first photo as cover, the count badge
    QTRY_COMPARE(pixel(view, 5, QPoint(190, 150)), QColor(0, 200, 0));
    // The count badge is checked for being a dark neutral shade, not for one colour. The point
    // lies near the badge's edge, away from its words.
    const QColor badge = pixel(view, 5, QPoint(282, 247));
    QVERIFY2(badge.red() < 140 && badge.red() == badge.blue(), qPrintable(badge.name()));
    // the photos: the picture, "私有" in orange, "公开" in blue
    QCOMPARE(pixel(view, 7, QPoint(190, 150)), QColor(220, 0, 0));
    // Two pixels inside the corner of the badge at (280, 300), where its fill shows and no letter
    // does.
    QCOMPARE(pixel(view, 7, QPoint(282, 302)), FactoryDelegate::privateColour());
    QCOMPARE(pixel(view, 8, QPoint(282, 302)), FactoryDelegate::publicColour());
    // no overlay or button outside edit mode
    QCOMPARE(pixel(view, 8, QPoint(40, 320 - 30)), QColor(Qt::white));
}

void TestFactoryCaseView::cityAndDateAreReadable_data()
{
    // The column is a QVariant because the rows differ in type: folders and photos come in a map,
    // shared cases in a list. None has a thumbnail, so the text is checked without a picture.
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<int>("id");
    QTest::newRow("folder") << QVariant(QVariantMap{ { "fold", QVariantList{ folder(5, 12) } } }) << 5;
    QTest::newRow("photo") << QVariant(QVariantMap{ { "image", QVariantList{ photo(7, 1, "") } } }) << 7;
    QTest::newRow("shared case")
            << QVariant(QVariantList{ QVariantMap{ { "id", "21" }, { "city", "杭州" }, { "address", "小区" },
                                                   { "create_time", "2026-02-03 10:00:00" }, { "pid", "0" },
                                                   { "hide", "0" }, { "view_times", "1" } } })
            << 21;
}

// The card's bottom line (city and date) stands out from the white card.
void TestFactoryCaseView::cityAndDateAreReadable()
{
    QFETCH(QVariant, data);
    QFETCH(int, id);
    FactoryCaseView view;
    view.resize(1100, 800);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // setData() has one overload for a list and one for a map, so the variant has to be unpacked
    // by its type.
    if (data.type() == QVariant::List)
        view.setData(data.toList());
    else
        view.setData(data.toMap());
    QVERIFY(cellOf(view, id).isValid());

    // the grid lays its cells out on a later turn of the event loop
    QTRY_COMPARE(pixel(view, id, QPoint(45, 347)), QColor(Qt::white));
    // One image is scanned for both texts, so that they are judged from the same painting.
    const QImage image = view.viewport()->grab().toImage();
    const QPoint corner = view.visualRect(cellOf(view, id)).topLeft();
    const QColor card(Qt::white);
    // The left and right parts of the bottom line are measured apart; in one scan a dark text on
    // one side would hide a pale one on the other.
    for (const QRect &text : { QRect(40, 327, 170, 19), QRect(220, 327, 125, 19) }) {
        QColor ink = card;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right(); ++x) {
                const QColor at = image.pixelColor(corner + QPoint(x, y));
                // Letters are smoothed at their edges, so the darkest pixel found comes closest to
                // the real text colour.
                if (at.lightness() < ink.lightness())
                    ink = at;
            }
        }
        const double ratio = VomixTest::ScreenChecks::contrast(ink, card);
        // Text that is not drawn fails here as well: ink then stays white, and white on white has
        // a ratio of 1.
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 on white: %2").arg(ink.name()).arg(ratio)));
    }
}

void TestFactoryCaseView::badgeWordsRead_data()
{
    QTest::addColumn<int>("hide");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QRect>("badge");
    QTest::newRow("私有") << 1 << false << QRect(280, 300, 60, 20);
    QTest::newRow("公开") << 0 << false << QRect(280, 300, 60, 20);
    // The rename button needs edit mode and a dealer's own photo, hence the extra flag; its place
    // comes from the delegate.
    QTest::newRow("重命名") << 0 << true << FactoryDelegate::renameRect();
}

// The white words of the badges and of the rename button stand out from
// their fill.
void TestFactoryCaseView::badgeWordsRead()
{
    QFETCH(int, hide);
    QFETCH(bool, edit);
    QFETCH(QRect, badge);
    VSetting setting;
    // Photo 7 belongs to client 15, so user_type 1 with client_id 15 makes it the viewer's own and
    // brings out the button.
    setting.setValue("user_type", edit ? 1 : 0);
    setting.setValue("client_id", 15);
    // A failing QVERIFY returns from the middle of the test; the guard still sets user_type back
    // then.
    auto restore = qScopeGuard([] { VSetting().setValue("user_type", 0); });
    FactoryCaseView view;
    view.resize(1100, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setData(QVariantMap{ { "image", QVariantList{ photo(7, hide, "case/red.png") } } });
    view.setEditMode(edit);
    QVERIFY(cellOf(view, 7).isValid());
    // Near the corner there is fill but no text, so this point tells when the badge has been
    // painted. Either of the two fills will do, as the row decides which one it is.
    const QPoint inside = badge.topLeft() + QPoint(2, 2);
    QTRY_VERIFY(pixel(view, 7, inside) == FactoryDelegate::privateColour()
                || pixel(view, 7, inside) == FactoryDelegate::publicColour());
    const QImage image = view.viewport()->grab().toImage();
    // The badge rectangle is in cell coordinates and has to be moved by the cell's place in the
    // viewport. Cutting it out keeps the card and the picture from being measured as ink.
    const QImage words = image.copy(badge.translated(view.visualRect(cellOf(view, 7)).topLeft()));
    const double ratio = VomixTest::ScreenChecks::inkContrast(words);
    // These words have to reach 4.5, more than the 3.0 asked of the captions on the white card.
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
}

void TestFactoryCaseView::caseListCellsArePaintedAndOpen()
{
    // A shared case differs from a photo() map: it has view_times and pid and names a full picture
    // beside the thumbnail, but has no name or owner.
    const auto sharedCase = [](int id, int hide) {
        return QVariantMap{ { "id", QString::number(id) }, { "city", "杭州" },
                            { "address", "小区" },           { "create_time", "2026-02-03 10:00:00" },
                            { "pid", "0" },                  { "hide", QString::number(hide) },
                            { "view_times", "1" },           { "thumb_url", "case/red.png" },
                            { "file_url", "case/red_full.png" } };
    };
    const QVariantList cases = { sharedCase(21, 1), sharedCase(22, 0) };
    FactoryCaseView view;
    QSignalSpy opened(&view, &CaseLoadView::sShowFull);
    QSignalSpy more(&view, &CaseLoadView::sShowMore);
    view.resize(1100, 800);
    view.show();
    // folders first, then a list of cases: the list is what shows
    view.setData(QVariantMap{ { "fold", QVariantList{ folder(5, 12, "case/green.png") } } });
    // The list replaces the folders and is not added to them, as the missing cell 5 shows below.
    view.setData(cases);
    view.addMoreItem();
    // Two cases and the "more" cell, which carries the id -10000 and so can be found with cellOf()
    // like the others.
    QCOMPARE(view.model()->rowCount(), 3);
    QCOMPARE(cellOf(view, 21).data(CaseLoadView::CaseMapRole).toMap(), cases.at(0).toMap());
    QVERIFY(!cellOf(view, 5).isValid());
    QTRY_COMPARE(pixel(view, 21, QPoint(190, 150)), QColor(220, 0, 0));
    QCOMPARE(pixel(view, 21, QPoint(282, 302)), FactoryDelegate::privateColour());
    QCOMPARE(pixel(view, 22, QPoint(282, 302)), FactoryDelegate::publicColour());
    // The "more" cell has no fixed colour to compare with; it is enough that something is painted
    // in its middle.
    QVERIFY(pixel(view, -10000, QPoint(190, 150)) != QColor(Qt::white));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(cellOf(view, 22)).center());
    QCOMPARE(opened.count(), 1);
    // The signal carries the clicked case and then the whole list, in which the "more" cell does
    // not appear.
    QCOMPARE(opened.at(0).at(0).toMap(), cases.at(1).toMap());
    QCOMPARE(opened.at(0).at(1).toList(), cases);
    // in edit mode a case is still opened, never marked for the folder operations
    view.setEditMode(true);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(cellOf(view, 21)).center());
    QCOMPARE(opened.count(), 2);
    QVERIFY(view.selectedImages().isEmpty());
    // A click on the "more" cell asks for more cases and must not be taken for opening one, so
    // opened stays at 2.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(cellOf(view, -10000)).center());
    QCOMPARE(more.count(), 1);
    QCOMPARE(opened.count(), 2);
}

void TestFactoryCaseView::editCellsCarryTheRenameButton()
{
    VSetting setting;
    // Photos 7 and 9 belong to this dealer, photo 8 has owner 16. That covers an own cell to mark,
    // a foreign one, and an own cell that stays unmarked for comparison.
    setting.setValue("user_type", 1);
    setting.setValue("client_id", 15);
    FactoryCaseView view;
    view.resize(1100, 900);
    view.show();
    view.setData(QVariantMap{ { "image", QVariantList{ photo(7, 0, "case/red.png"), photo(8, 0, "case/red.png", 16),
                                                       photo(9, 0, "case/red.png") } } });
    view.setEditMode(true);
    // Edit mode makes a cell 60 pixels higher, 350 to 410, and the button lies in that added
    // strip. The new layout comes later, so positions may be read only once this size is reached.
    QTRY_COMPARE(view.visualRect(cellOf(view, 7)).size(), QSize(350, 410));
    // the dealer's own cell carries the button; another's does not; neither
    // is dimmed
    QTRY_COMPARE(pixel(view, 7, QPoint(152, 362)), FactoryDelegate::publicColour());
    // Where the button would be, the foreign cell shows the grey behind the card.
    QCOMPARE(pixel(view, 8, QPoint(152, 362)), QColor(240, 240, 240));
    QCOMPARE(pixel(view, 7, QPoint(60, 300)), QColor(Qt::white));
    QCOMPARE(pixel(view, 8, QPoint(60, 300)), QColor(Qt::white));

    QSignalSpy renamed(&view, &CaseLoadView::renameImgClicked);
    QSignalSpy refreshed(&view, &CaseLoadView::refreshed);
    const QPoint button = view.visualRect(cellOf(view, 7)).topLeft() + QPoint(190, 377);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, button);
    QCOMPARE(renamed.count(), 1);
    // The id arrives as an int although the map holds it as a string, followed by the current
    // name.
    QCOMPARE(renamed.at(0), (QVariantList{ 7, "photo 7" }));
    // The button takes the click for itself: the cell beneath it must not become marked.
    QVERIFY(view.selectedImages().isEmpty());
    // a press elsewhere on the card marks it: ticked in the picture's
    // corner and framed
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(cellOf(view, 7)).topLeft() + QPoint(100, 100));
    QCOMPARE(view.selectedImages(), QStringList{ "7" });
    QCOMPARE(refreshed.count(), 1);
    // The count of 1 is still from the click on the button; marking a card must not ask for a
    // rename.
    QCOMPARE(renamed.count(), 1);
    const QPoint tick = FactoryDelegate::markRect().topLeft() + QPoint(9, 9);
    QCOMPARE(pixel(view, 7, tick), FactoryDelegate::markColour());
    // Cell 9 has the same picture and owner, so a difference at this point comes from the mark and
    // not from the picture.
    QVERIFY(pixel(view, 9, tick) != FactoryDelegate::markColour());
    // x = 30 lies on the left edge of the card, outside the picture, where the frame runs.
    QCOMPARE(pixel(view, 7, QPoint(30, 150)), FactoryDelegate::markColour());
    QCOMPARE(pixel(view, 9, QPoint(30, 150)), QColor(Qt::white));
    // another dealer's cell cannot be marked
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(cellOf(view, 8)).topLeft() + QPoint(100, 100));
    QCOMPARE(view.selectedImages(), QStringList{ "7" });
    // Settings last beyond this test, so the dealer's values are taken back for the ones that
    // follow.
    setting.setValue("user_type", 0);
    setting.setValue("client_id", 0);
}

void TestFactoryCaseView::markedCellKeepsItsColoursAndCaptions_data()
{
    QTest::addColumn<QVariantMap>("data");
    QTest::addColumn<int>("id");
    // Each row names the plain colour of its picture, so a tint laid over a marked cell would show
    // up as another colour.
    QTest::addColumn<QColor>("picture");
    QTest::newRow("folder") << QVariantMap{ { "fold", QVariantList{ folder(5, 3, "case/green.png") } } } << 5
                            << QColor(0, 200, 0);
    QTest::newRow("photo") << QVariantMap{ { "image", QVariantList{ photo(7, 0, "case/red.png") } } } << 7
                           << QColor(220, 0, 0);
}

// In edit mode a marked cell keeps its picture's colours and its captions
// on the white card; its tick lies in the picture's corner, a frame goes
// round the card.
void TestFactoryCaseView::markedCellKeepsItsColoursAndCaptions()
{
    QFETCH(QVariantMap, data);
    QFETCH(int, id);
    QFETCH(QColor, picture);
    FactoryCaseView view;
    view.resize(1100, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setData(data);
    view.setEditMode(true);
    // Marks the cell directly, without a click; the way there by mouse is covered by the rename
    // button test.
    view.selectIndex(cellOf(view, id));
    QVERIFY(view.isMarked(cellOf(view, id)));
    QTRY_COMPARE(view.visualRect(cellOf(view, id)).size(), QSize(350, 410));

    QTRY_COMPARE(pixel(view, id, QPoint(190, 150)), picture);
    const QColor card(Qt::white);
    QCOMPARE(pixel(view, id, QPoint(200, 295)), card);
    const QImage image = view.viewport()->grab().toImage();
    const QPoint corner = view.visualRect(cellOf(view, id)).topLeft();
    // The area ends at x = 269 and y = 342, so it misses the badge that starts at x = 280 and the
    // frame at x = 30. Neither can be mistaken for a mark over the text.
    const QRect captions(40, 268, 230, 75);
    QColor ink = card;
    for (int y = captions.top(); y <= captions.bottom(); ++y) {
        for (int x = captions.left(); x <= captions.right(); ++x) {
            const QColor at = image.pixelColor(corner + QPoint(x, y));
            // The mark colour has to be ruled out pixel by pixel: a mark over the text could
            // otherwise count as dark ink and help the contrast check to pass.
            QVERIFY2(at != FactoryDelegate::markColour(), "the mark lies over the captions");
            if (at.lightness() < ink.lightness())
                ink = at;
        }
    }
    const double ratio = VomixTest::ScreenChecks::contrast(ink, card);
    QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 on white: %2").arg(ink.name()).arg(ratio)));
    QCOMPARE(image.pixelColor(corner + FactoryDelegate::markRect().topLeft() + QPoint(9, 9)),
             FactoryDelegate::markColour());
    QCOMPARE(image.pixelColor(corner + QPoint(30, 150)), FactoryDelegate::markColour());
}

void TestFactoryCaseView::coverIsWholeFromTheLargestPictureAtHand_data()
{
    // The picture has to fit into 300 x 235 with its proportions kept, and the smaller scale
    // decides. 600 x 400 gives 0.5 by width, so 300 x 200; 400 x 600 gives 235 / 600 by height, so
    // about 156 x 235. A thumbnail of 150 x 100 already fits and is not enlarged.
    QTest::addColumn<QSize>("thumbnail");
    QTest::addColumn<QSize>("full"); // none: not in the cache
    QTest::addColumn<bool>("named"); // the service names the cover
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("fromFull");
    QTest::newRow("wide, full picture cached") << QSize(150, 100) << QSize(600, 400) << false << QSize(300, 200) << true;
    QTest::newRow("tall, full picture cached") << QSize(100, 150) << QSize(400, 600) << false << QSize(156, 235) << true;
    QTest::newRow("named, full picture cached") << QSize(150, 100) << QSize(900, 600) << true << QSize(300, 200) << true;
    QTest::newRow("only the thumbnail") << QSize(150, 100) << QSize() << false << QSize(150, 100) << false;
}

void TestFactoryCaseView::coverIsWholeFromTheLargestPictureAtHand()
{
    QFETCH(QSize, thumbnail);
    QFETCH(QSize, full);
    QFETCH(bool, named);
    QFETCH(QSize, shown);
    QFETCH(bool, fromFull);
    // Makes addresses, and so cache files, that differ from row to row: "wide, full picture
    // cached" becomes "wide-full-picture-cached". A picture cached for one row can then not be
    // found by the next.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-");
    const QString thumbUrl = "case/cover-" + tag + "_t.png";
    const QString fullUrl = "case/cover-" + tag + ".png";
    // told apart by colour: the thumbnail would be the same picture, smaller
    const QColor thumbColour(0, 200, 0);
    const QColor fullColour(0, 0, 230);
    cache(thumbUrl, thumbnail, thumbColour);
    // A full picture may be left in the cache from an earlier run and would spoil the row that has
    // just the thumbnail.
    QFile::remove(PhotoManager::cachePathForUrl(fullUrl));
    // A default QSize is invalid, which is how a row says that the full picture is not at hand.
    if (full.isValid())
        cache(fullUrl, full, fullColour);
    const QVariantMap record{ { "id", "9" }, { "thumb_url", thumbUrl }, { "file_url", fullUrl } };
    QVariantMap fold = folder(5, 1, named ? QString() : thumbUrl);
    if (named) {
        // The handler is kept by the service and called later, so it holds its own copy of
        // thumbUrl.
        m_service->onRequest([thumbUrl](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (request.command() != "customer_case_cover")
                return false;
            // The service names the thumbnail. To show the full picture the view has to find the
            // record with this thumb_url in the folder's image list and take its file_url.
            reply = FakeMakerService::text(thumbUrl.toUtf8());
            return true;
        });
        fold.insert("image", QVariantList{ record });
    } else {
        // Replaces the first_image that folder() made, which has a thumb_url but no file_url.
        fold.insert("first_image", record);
    }
    FactoryCaseView view;
    view.resize(1100, 800);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setData(QVariantMap{ { "fold", QVariantList{ fold } } });
    QVERIFY(cellOf(view, 5).isValid());

    const QColor colour = fromFull ? fullColour : thumbColour;
    QRect picture;
    // The assignment is repeated with each attempt, so picture holds the rectangle of the last
    // one, which the size checks below go on with.
    QTRY_VERIFY(!(picture = drawn(view, 5, colour)).isEmpty());
    // One pixel either way allows for rounding, as in 156.67 for the tall picture, and for edges
    // blended with the card.
    QVERIFY2(qAbs(picture.width() - shown.width()) <= 1 && qAbs(picture.height() - shown.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
    // whole and in the middle of the picture's place
    QVERIFY2(qAbs(picture.center().x() - 190) <= 1, qPrintable(QString::number(picture.center().x())));
    // The full picture has to take the thumbnail's place; a green rest would mean that both are
    // painted.
    if (fromFull)
        QVERIFY(drawn(view, 5, thumbColour).isEmpty());
}

void TestFactoryCaseView::coverComesFromServiceOrPlaceholder()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves the request for folder 5 to the "no" set in init().
        if (request.command() != "customer_case_cover" || request.queryValue("id") != "6")
            return false;
        reply = FakeMakerService::text("covers/blue.png");
        return true;
    });
    FactoryCaseView view;
    view.resize(1100, 800);
    view.show();
    view.setData(QVariantMap{ { "fold", QVariantList{ folder(5, 0), folder(6, 3, "case/green.png") } } });
    // Folder 5 has neither a named cover nor a first picture and gets the placeholder from the
    // resources. It is there right after setData(), already fitted to 300 x 235.
    QCOMPARE(cellOf(view, 5).data(CaseLoadView::LocalFileRole).toString(), QString(":/images/01.jpg"));
    QCOMPARE(cellOf(view, 5).data(CaseLoadView::PixmapRole).value<QPixmap>().size(), QSize(300, 235));
    // Folder 6 has a green picture of its own, so blue proves that the cover named by the service
    // goes first.
    QTRY_COMPARE(pixel(view, 6, QPoint(190, 150)), QColor(0, 0, 230));
    // One question for each folder, including the one without pictures.
    QCOMPARE(m_service->requestCount("customer_case_cover"), 2);
}

// The service names a folder's first case as its cover whoever asks; a dealer
// it is hidden from gets the first picture it may see, or the placeholder.
void TestFactoryCaseView::pictureHiddenFromTheViewerIsNoCover()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "customer_case_cover")
            return false;
        reply = FakeMakerService::text("covers/blue.png");
        return true;
    });
    FactoryCaseView view;
    view.resize(1100, 800);
    view.show();
    // The named cover is on the unseen list, so neither folder may show it: folder 5 has nothing
    // else and keeps the placeholder, folder 6 falls back to green.
    view.setData(QVariantMap{ { "fold", QVariantList{ folder(5, 0), folder(6, 3, "case/green.png") } },
                              { "unseen_pictures", QStringList{ "case/red.png", "covers/blue.png" } } });
    QCOMPARE(cellOf(view, 5).data(CaseLoadView::LocalFileRole).toString(), QString(":/images/01.jpg"));
    QTRY_COMPARE(pixel(view, 6, QPoint(190, 150)), QColor(0, 200, 0));
    QCOMPARE(m_service->requestCount("customer_case_cover"), 2);

    // what the viewer may see stays the cover
    view.setData(QVariantMap{ { "fold", QVariantList{ folder(6, 3, "case/green.png") } },
                              { "unseen_pictures", QStringList{ "case/red.png" } } });
    // This second load no longer lists the blue picture. That it appears shows that the unseen
    // list is taken from the latest data and not added up.
    QTRY_COMPARE(pixel(view, 6, QPoint(190, 150)), QColor(0, 0, 230));
}

void TestFactoryCaseView::coverFromFileKeepsTheGuiRunning()
{
    m_service->onCommand("set_case_cover", FakeMakerService::yes());
    const QString file = Fendal::VPaths::dataDir() + "/cover.png";
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(VomixTest::encodedPicture(400, 300, QColor(250, 200, 0)));
    // Closing writes out what is still buffered; the upload reads the file by its path and needs
    // all of it.
    out.close();
    FactoryCaseView view;
    view.resize(1100, 800);
    view.show();
    view.setData(QVariantMap{ { "fold", QVariantList{ folder(5, 0) } } });
    QSignalSpy coverSet(&view, &FactoryCaseView::coverSet);

    // the store keeps the part waiting: the GUI thread must go on meanwhile
    m_store->holdPartsUntil(2, 3000);
    // The timer fires only while the event loop of this thread runs, so the count of ticks
    // measures whether the GUI stays alive.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start(10);
    VomixTest::DialogAnswerer files;
    // The answer is prepared beforehand, because the file dialog opens within the sendEvent() call
    // below, where the test cannot step in.
    files.chooseFileNext(file);
    const QStringList offered = VomixTest::PopupAnswerer::contextMenuAt(
            view.viewport(), view.visualRect(cellOf(view, 5)).center(), QString());
    QCOMPARE(offered, QStringList{ "设置封面" });
    // Set up before the event is sent, since the menu opens during that call: the first entry
    // leads to a submenu, and the second is chosen there.
    VomixTest::PopupAnswerer popup(VomixTest::PopupAnswerer::choose(QStringList{ "设置封面", "使用本地图片" }));
    QContextMenuEvent event(QContextMenuEvent::Mouse, view.visualRect(cellOf(view, 5)).center(),
                            view.viewport()->mapToGlobal(view.visualRect(cellOf(view, 5)).center()));
    QApplication::sendEvent(view.viewport(), &event);
    QCOMPARE(files.pending(), 0);
    // The menu and the file dialog are done, yet the cover is not set: the upload goes on after
    // the handler has returned.
    QCOMPARE(coverSet.count(), 0);
    const int ticksAtStart = ticks;
    QTRY_COMPARE_WITH_TIMEOUT(coverSet.count(), 1, 20000);
    // At one tick every 10 ms, more than 20 stand for over 200 ms in which the event loop kept
    // turning during the upload.
    QVERIFY2(ticks - ticksAtStart > 20, qPrintable(QString::number(ticks - ticksAtStart)));
    QCOMPARE(coverSet.at(0), (QVariantList{ 5, true }));
    const FakeMakerService::Request request = m_service->lastRequest("set_case_cover");
    QCOMPARE(request.queryValue("id"), QString("5"));
    const QString url = request.queryValue("fileUrl");
    QVERIFY(url.startsWith(m_store->baseUrl() + "/album/"));
    // The object's key is the address without the store's base and the slash after it, hence + 1:
    // "album/a.png" remains of base + "/album/a.png".
    QVERIFY(m_store->hasObject(url.mid(m_store->baseUrl().size() + 1)));
    QTRY_COMPARE(pixel(view, 5, QPoint(190, 150)), QColor(250, 200, 0));
    // The upload manager is a shared object, so its task dialog would stay open over the tests
    // that follow.
    VXUploadManager::instance()->taskDialog()->hide();
}

void TestFactoryCaseView::coverChooserEndsWhenClosed()
{
    m_service->onCommand("set_case_cover", FakeMakerService::yes());
    FactoryCaseView view;
    view.resize(1100, 800);
    view.show();
    view.setData(QVariantMap{ { "fold", QVariantList{ folder(5, 0) } } });
    const QVariantMap map{ { "id", "5" },
                           { "image", QVariantList{ photo(7, 0, "case/red.png"), photo(8, 0, "case/green.png") } } };
    // Both pictures are fetched before the chooser opens, so its list does not have to wait for
    // them.
    PhotoManager::ensurePictureDownloaded("case/red.png", PhotoManager::cachePathForUrl("case/red.png"));
    PhotoManager::ensurePictureDownloaded("case/green.png", PhotoManager::cachePathForUrl("case/green.png"));

    view.setCaseCoverWithCaseImage(map, cellOf(view, 5));
    // A QPointer turns null when the widget is destroyed. That is how the test sees that the
    // chooser is deleted on closing and not just hidden.
    QPointer<QWidget> chooser = view.coverChooser();
    QVERIFY(chooser && chooser->isVisible());
    // a window of its own over the view's window
    QVERIFY(chooser->isWindow());
    QVERIFY(chooser->parentWidget());
    QCOMPARE(chooser->parentWidget()->window(), &view);
    chooser->close();
    QTRY_VERIFY(!chooser);
    // Closing without a choice must leave the folder's cover as it is.
    QCOMPARE(m_service->requestCount("set_case_cover"), 0);

    view.setCaseCoverWithCaseImage(map, cellOf(view, 5));
    chooser = view.coverChooser();
    auto *list = chooser->findChild<QListView *>("coverList");
    // Row 1 is photo 8, the green one. Taking the second row shows that the chosen item counts and
    // not simply the first.
    const QModelIndex second = list->model()->index(1, 0);
    // as a user does: a click, then the double click on the same item
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(second).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(second).center());
    QTRY_VERIFY(!chooser);
    // The click and the double click together may send one request only.
    QTRY_COMPARE(m_service->requestCount("set_case_cover"), 1);
    // The address goes out just as the photo's thumb_url has it.
    QCOMPARE(m_service->lastRequest("set_case_cover").queryValue("fileUrl"), QString("case/green.png"));
    QTRY_COMPARE(pixel(view, 5, QPoint(190, 150)), QColor(0, 200, 0));
}

void TestFactoryCaseView::deletedCaseLeavesOnlyAfterYes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
}

void TestFactoryCaseView::deletedCaseLeavesOnlyAfterYes()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, deleted);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM cases"));
    // Case 41 alone is in the local table, so a look for any row tells whether it was deleted
    // there.
    QVERIFY(query.exec("INSERT INTO cases (id, name) VALUES (41, 'a')"));
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    // The held reply keeps the request open until releaseAll(), which gives the test time to look
    // at the view before the answer and to press again.
    reply.held = true;
    m_service->onCommand("delete_case", reply);
    VomixTest::WarnAnswerer warnings;
    ListCaseView view;
    view.setDeleteLocal(true);
    const QVariantMap first{ { "id", "41" }, { "create_time", "2026-01-01" } };
    const QVariantMap second{ { "id", "42" }, { "create_time", "2026-01-02" } };
    view.setData(QVariantList{ first, second });
    QSignalSpy gone(&view, &CaseLoadView::sDeleteOne);
    // doDelete() takes no argument: the current index says which case goes.
    view.setCurrentIndex(view.model()->index(0, 0));
    view.doDelete();
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(warnings.messages, QStringList{ "删除后，该操作将无法恢复,是否确认？" });
    // nothing leaves before the answer, and a second press sends nothing
    QCOMPARE(view.model()->rowCount(), 2);
    // The first request is still held here. That this press is ignored is proved by the single
    // delete_case request counted below.
    view.doDelete();
    m_service->releaseAll();
    // For "yes" this waits until the signal has come once. For "no" the sum is 0 + 1 and passes at
    // once, so the wait for the failure message in the next check does the work, and a signal sent
    // by mistake would make it 2.
    QTRY_COMPARE(gone.count() + (deleted ? 0 : 1), 1);
    // "yes" leaves the confirmation as the sole message; "no" adds the failure message.
    QTRY_COMPARE(warnings.messages.size(), deleted ? 1 : 2);
    QCOMPARE(m_service->requestCount("delete_case"), 1);
    QCOMPARE(m_service->lastRequest("delete_case").formValue("data").contains("41"), true);
    QCOMPARE(view.model()->rowCount(), deleted ? 1 : 2);
    // The kept list has to shrink along with the model, or the deleted case would come back when
    // the rows are built again from it.
    QCOMPARE(view.keptList().size(), deleted ? 1 : 2);
    // next() is true while a row is left, so the local record goes only when the service has
    // agreed.
    QCOMPARE(QSqlQuery("SELECT id FROM cases", VDataBase::getInstance()->getDataBase()).next(), !deleted);
    if (deleted)
        QCOMPARE(gone.at(0).at(0).toMap().value("id").toString(), QString("41"));
    else
        QCOMPARE(warnings.messages.last(), QString("删除失败:no"));
}

VOMIX_TEST_MAIN(TestFactoryCaseView)
#include "tst_factorycaseview.moc"
