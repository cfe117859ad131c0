/*
 * Checks the delegate of AlbumCoverView by the sizes it reports and the pixels it paints. Most
 * painting tests go through paintCard(), which draws one card into an image at a known rectangle,
 * so fixed offsets from the card's edges and centre tell what was drawn there. The size test and
 * the one for the new-album card on the page show a real window instead and measure the laid-out
 * grid. The fake service and the factory sign-in are set up once for all tests.
 */
#include "testmain.h"

#include "albumcoverfixture.h"
#include "albumcoverwidget.h"
#include "albumdelegate.h"
#include "screenchecks.h"

#include <QPainter>

// The cards of the cover grid: their size from the grid's width and what
// is painted on them (grabbed into images).
class TestAlbumDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cardSizeFollowsTheGridWidth_data();
    void cardSizeFollowsTheGridWidth();
    void markDrawsARibbonOnlyWithItsColour_data();
    void markDrawsARibbonOnlyWithItsColour();
    void newAlbumCardShowsItsPlusSign();
    void newAlbumCardReadsOnTheGrid();
    void selectedCardShowsTheSelectionPicture();

private:
    QImage paintCard(const QString &id, const QString &mark, bool selected, const QRect &rect);

    VomixTest::FakeMakerService *m_service = nullptr;
};

void TestAlbumDelegate::initTestCase()
{
    m_service = new VomixTest::FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
    AlbumCoverFixture::signIn(true, "900", "900");
}

// Builds a view with a single cover, so row 0 is the card asked for, and calls its delegate
// directly; the view is never shown.
QImage TestAlbumDelegate::paintCard(const QString &id, const QString &mark, bool selected, const QRect &rect)
{
    AlbumCoverView view;
    view.resize(1400, 900);
    view.coverModel()->addCover(id, "新品画册", "900", QString(), QString(), mark);
    // Leaves ground to the right and below: the card at (20, 20) sized 216 by 268 ends at (235,
    // 287), which makes an image of 275 by 327.
    QImage image(rect.right() + 40, rect.bottom() + 40, QImage::Format_ARGB32);
    // A dark ground, unlike the white card, so a pixel the delegate left alone can be told from
    // one it painted.
    image.fill(QColor(50, 50, 50));
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // Takes font and palette from the viewport. It also sets rectangle and state, so both have to
    // be assigned after it.
    option.initFrom(view.viewport());
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    view.itemDelegate()->paint(&painter, option, view.model()->index(0, 0));
    return image;
}

void TestAlbumDelegate::cardSizeFollowsTheGridWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("card");
    // Only the width follows the grid. Five cards of 216 take 1080 of 1400, six of 258 take 1548
    // of 1920, and a grid of 200 still gets a card of 80.
    QTest::newRow("1400: five columns") << 1400 << QSize(216, 268);
    QTest::newRow("1920: six columns") << 1920 << QSize(258, 268);
    QTest::newRow("too narrow for one") << 200 << QSize(80, 268);
}

void TestAlbumDelegate::cardSizeFollowsTheGridWidth()
{
    QFETCH(int, width);
    QFETCH(QSize, card);
    AlbumCoverView view;
    view.resize(width, 900);
    view.coverModel()->addCover("1", "A", "900", QString(), QString(), QString());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The option is empty, so the size has to come from the view's width and not from the option.
    QCOMPARE(view.itemDelegate()->sizeHint(QStyleOptionViewItem(), view.model()->index(0, 0)), card);
    // The view may lay out its items later than the show, so the real cell is waited for.
    QTRY_COMPARE(view.visualRect(view.model()->index(0, 0)).size(), card);
}

void TestAlbumDelegate::markDrawsARibbonOnlyWithItsColour_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("ribbon");
    QTest::newRow("red") << "新品:rgb(255,0,0)" << true;
    QTest::newRow("words only") << "新品" << false;
    // A colour needs three numbers; with two the mark counts as words only and no ribbon is drawn.
    QTest::newRow("two colours") << "新品:rgb(255,0)" << false;
    QTest::newRow("empty") << QString() << false;
}

void TestAlbumDelegate::markDrawsARibbonOnlyWithItsColour()
{
    QFETCH(QString, mark);
    QFETCH(bool, ribbon);
    const QRect card(20, 20, 216, 268);
    const QImage image = paintCard("7", mark, false, card);
    // inside any ribbon: it is at least 40 wide and ends 20 left of the edge
    const QColor corner = image.pixelColor(card.right() - 22, card.top() + 5);
    QCOMPARE(corner, ribbon ? QColor(255, 0, 0) : QColor(Qt::white));
    int white = 0;
    // Covers 19 columns by 50 rows of the ribbon. Above 230 in each channel counts as white, which
    // takes in slightly blended edges of the letters.
    for (int x = card.right() - 39; x < card.right() - 20; ++x) {
        for (int y = card.top(); y < card.top() + 50; ++y) {
            const QColor c = image.pixelColor(x, y);
            white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
        }
    }
    // Without a ribbon the white card itself fills this area, so the count says something only for
    // the ribbon.
    if (ribbon)
        QVERIFY2(white > 5, "the words are white on the ribbon");
}

void TestAlbumDelegate::newAlbumCardShowsItsPlusSign()
{
    const QRect card(20, 20, 216, 268);
    // Mark and selection are passed on purpose: the id -10000 has to make the delegate ignore
    // both.
    const QImage image = paintCard("-10000", "新品:rgb(255,0,0)", true, card);
    // The middle of the plus sign, 10 above the card's centre: (127, 143) for this card.
    const int cx = (card.left() + card.right()) / 2;
    const int cy = (card.top() + card.bottom()) / 2 - 10;
    const QColor ground(50, 50, 50);
    QVERIFY(image.pixelColor(cx, cy - 12) != ground);
    // One point on the upright arm and one on the level arm, each 12 from the middle, have the
    // same colour; the point between the arms, checked next, is bare ground.
    QCOMPARE(image.pixelColor(cx + 12, cy), image.pixelColor(cx, cy - 12));
    // no white card, no ribbon, no selection under the outline
    QCOMPARE(image.pixelColor(cx + 8, cy - 8), ground);
    QCOMPARE(image.pixelColor(card.right() - 22, card.top() + 5), ground);
}

// The new-album card has no card of its own: its sign and words stand out
// from the grid's own background where the page shows it.
void TestAlbumDelegate::newAlbumCardReadsOnTheGrid()
{
    m_service->onCommand("load_album_cover",
                         VomixTest::FakeMakerService::json(AlbumCoverFixture::coverList({ { "1", "沙发", "900", "", "" } })));
    AlbumCoverWidget page;
    page.resize(1600, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.reload();
    AlbumCoverView *view = page.view();
    // One album from the service and the new-album card after it, hence row 1 below.
    QTRY_COMPARE(view->model()->rowCount(), 2);
    const QModelIndex newCard = view->model()->index(1, 0);
    QCOMPARE(newCard.data(AlbumCoverModel::IdRole).toString(), QString(AlbumCoverModel::NewAlbumId));
    const QRect card = view->visualRect(newCard);
    QVERIFY(!card.isEmpty());
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int cx = (card.left() + card.right()) / 2;
    const int cy = (card.top() + card.bottom()) / 2 - 10;
    // inside the outline, off the sign and the words
    const QColor ground = shot.pixelColor(cx + 8, cy - 8);
    const double sign = VomixTest::ScreenChecks::contrast(shot.pixelColor(cx, cy - 12), ground);
    QVERIFY2(sign >= 3.0, qPrintable(QString("plus sign %1:1").arg(sign)));
    // the words' ink: the colour that stands out most in their box
    double words = 1.0;
    for (int x = cx - 75; x <= cx + 75; ++x) {
        for (int y = cy + 18; y <= cy + 55; ++y)
            words = qMax(words, VomixTest::ScreenChecks::contrast(shot.pixelColor(x, y), ground));
    }
    QVERIFY2(words >= 3.0, qPrintable(QString("新建画册 %1:1").arg(words)));
}

void TestAlbumDelegate::selectedCardShowsTheSelectionPicture()
{
    const QRect card(20, 20, 216, 268);
    const QImage plain = paintCard("7", QString(), false, card);
    const QImage selected = paintCard("7", QString(), true, card);
    // The middle 64 by 65 pixels of the card, from (96, 121) here, where the selection picture has
    // to make a difference.
    const QRect mark(int(card.left() + card.width() / 2.0 - 32), int(card.top() + card.height() / 2.0 - 32.5), 64, 65);
    QVERIFY(plain.copy(mark) != selected.copy(mark));
    // The card's top left corner stays the same, so selecting does not repaint the whole card in
    // another colour.
    QCOMPARE(plain.copy(QRect(card.left(), card.top(), 20, 20)), selected.copy(QRect(card.left(), card.top(), 20, 20)));
}

VOMIX_TEST_MAIN(TestAlbumDelegate)
#include "tst_albumdelegate.moc"
