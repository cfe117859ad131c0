/*
 * Runs the company page through whole loads and checks its widgets, which the tests find by object
 * name, so renaming one in the page breaks them. A load sends the brands from the settings in one
 * command. The reply is an object keyed by brand, and the chosen brand's section fills the page,
 * after which its pictures are fetched by address and kept in the PhotoManager's temporary folder.
 * Tests therefore wait for a widget to change first, and count requests only after that.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "photomanager.h"
#include "screenchecks.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxcompanycontainer.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTextEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

const QString kCommand = QStringLiteral("load_basic_information_by_brands");

// The address and the introduction are built from the company name, so "乙公司" gives "乙公司的介绍" and a
// test can tell whose section is shown. The photos must be a JSON array, since they are pasted in
// as they are.
QByteArray section(const QByteArray &company, const QByteArray &color,
                   const QByteArray &font, const QByteArray &photos = "[]") {
  return "{\"information\":{\"company_name\":\"" + company +
         "\",\"address\":\"" + company +
         "路\",\"telephone\":\"1\",\"website\":\"w\",\"email\":\"m\",\"fax\":"
         "\"2\",\"company_profile\":\"" +
         company + "的介绍\",\"color\":\"" + color + "\",\"font\":\"" + font +
         "\"},\"photo\":" + photos + "}";
}

// The type decides the place: 0 is the code, 1 an entry in the honours list, 2 the page picture.
// Type 7, used below, has no place on the page.
QByteArray photo(int type, const QByteArray &fileUrl) {
  return "{\"type\":" + QByteArray::number(type) + ",\"file_url\":\"" +
         fileUrl + "\",\"thumb_url\":\"\"}";
}

// PNG loses nothing, so the exact colours painted here can be looked for again after the fetch.
QByteArray encoded(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Where `colour` lies in `image`.
QRect extentOf(const QImage &image, const QColor &colour) {
  // Only exact matches count. Where scaling blends an edge with its surroundings the found area is
  // a little smaller, which is why the tests allow some tolerance.
  QRect found;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour)
        found |= QRect(x, y, 1, 1);
  return found;
}

// The brand list has no model before the first load, and a null model gives an empty list here.
QStringList rows(const QAbstractItemModel *model) {
  QStringList out;
  for (int row = 0; model && row < model->rowCount(); ++row)
    out << model->index(row, 0).data().toString();
  return out;
}

} // namespace

// The company page against the fake "card" service: which brand's section
// it shows, the introduction style, the pictures it fetches and keeps, and
// answers that come after a later load.
class TestVXCompanyContainer : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("cc1"));
    VNetwork::getInstance(QStringLiteral("card"))
        ->setServerUrl(m_service.url(QStringLiteral("/card/index.php?")));
    VNetwork::setCommandTimeout(5000);
  }

  void init() {
    m_service.clearReplies();
    m_service.clearRequests();
    // The picture cache outlives a page. Emptying it makes each test start cold, so the number of
    // fetches does not depend on which tests ran before.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    VSetting().setValue(QStringLiteral("brand"), QStringLiteral("A,B"));
    // The default answer for a picture under this path: 40 x 30, plain dark green. Tests that need
    // another picture register a narrower path.
    m_service.onPath(QStringLiteral("/card/pics/"),
                     FakeMakerService::text(
                         VomixTest::encodedPicture(40, 30, Qt::darkGreen)));
  }

  void clickingABrandAsksAgainAndShowsItsSection() {
    m_service.onCommand(
        kCommand, FakeMakerService::json(
                      "{\"A\":" + section("甲公司", "1,2,3", "12") +
                      ",\"B\":" + section("乙公司", "4,5,6", "14") + "}"));
    VXCompanyContainer page;
    page.show();
    auto *brands = page.findChild<QListView *>(QStringLiteral("itemsListView"));
    auto *company = page.findChild<QLineEdit *>(QStringLiteral("lineCompany"));
    page.loadData();
    // The first load shows the first brand of the setting, as nothing has been chosen yet.
    QTRY_COMPARE(company->text(), QStringLiteral("甲公司"));
    QCOMPARE(rows(brands->model()), (QStringList{"A", "B"}));
    QCOMPARE(
        m_service.lastRequest(kCommand).queryValue(QStringLiteral("brands")),
        QStringLiteral("A,B"));
    QCOMPARE(m_service.lastRequest(kCommand).cookie(),
             QByteArray("PHPSESSID=cc1"));
    // The busy cursor is an override cursor of the whole application. Its end tells that the load
    // is over, so the click below starts a fresh one.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());

    // A list view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates.
    QTest::mouseClick(
        brands->viewport(), Qt::LeftButton, {},
        brands->visualRect(brands->model()->index(1, 0)).center());
    QTRY_COMPARE(company->text(), QStringLiteral("乙公司"));
    // The click costs a second request, and that one again names both brands: the choice is not
    // sent but applied to the answer.
    QCOMPARE(m_service.requestCount(kCommand), 2);
    QCOMPARE(
        m_service.lastRequest(kCommand).queryValue(QStringLiteral("brands")),
        QStringLiteral("A,B"));
    QCOMPARE(
        page.findChild<QTextEdit *>(QStringLiteral("lineIntro"))->toPlainText(),
        QStringLiteral("乙公司的介绍"));
    // the list keeps its rows from the first load
    QCOMPARE(rows(brands->model()), (QStringList{"A", "B"}));
  }

  void brandListFromAnEmptySetting() {
    VSetting().setValue(QStringLiteral("brand"), QString());
    m_service.onCommand(kCommand, FakeMakerService::json("{}"));
    VXCompanyContainer page;
    auto *brands = page.findChild<QListView *>(QStringLiteral("itemsListView"));
    page.loadData();
    QTRY_VERIFY(brands->model());
    // Splitting an empty string at the comma still gives one entry, an empty one, so the list has
    // one blank row and not none.
    QCOMPARE(rows(brands->model()), QStringList{QString()});
    // The parameter is sent even when it is empty.
    QVERIFY(m_service.lastRequest(kCommand).rawTarget.endsWith("brands="));
    // no section: the maker's sample contact data
    QVERIFY(!page.findChild<QLineEdit *>(QStringLiteral("lineCompany"))
                 ->text()
                 .isEmpty());
  }

  void introductionStyle_data() {
    QTest::addColumn<QByteArray>("color");
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QString>("style");
    QTest::newRow("three parts")
        << QByteArray("40,50,60") << QByteArray("16") << QColor(40, 50, 60)
        << QStringLiteral("color:rgb(40,50,60);font:16");
    // Only a colour of exactly three parts is taken. With fewer or more, the 10,20,30 of the first
    // load stays, while the font still changes to 16.
    QTest::newRow("two parts keep the colour")
        << QByteArray("1,2") << QByteArray("16") << QColor(10, 20, 30)
        << QStringLiteral("color:rgb(10,20,30);font:16");
    QTest::newRow("four parts keep the colour")
        << QByteArray("1,2,3,4") << QByteArray("16") << QColor(10, 20, 30)
        << QStringLiteral("color:rgb(10,20,30);font:16");
    // Three parts are enough to replace the colour, and each that is no number becomes 0.
    QTest::newRow("parts that are no numbers")
        << QByteArray("a,b,c") << QByteArray("16") << QColor(0, 0, 0)
        << QStringLiteral("color:rgb(0,0,0);font:16");
    // An empty size falls back to 12, unlike the next row, where a text that is no number turns
    // into 0.
    QTest::newRow("empty font")
        << QByteArray("40,50,60") << QByteArray() << QColor(40, 50, 60)
        << QStringLiteral("color:rgb(40,50,60);font:12");
    QTest::newRow("font no number")
        << QByteArray("40,50,60") << QByteArray("big") << QColor(40, 50, 60)
        << QStringLiteral("color:rgb(40,50,60);font:0");
  }

  void introductionStyle() {
    QFETCH(QByteArray, color);
    QFETCH(QByteArray, font);
    QFETCH(QColor, expected);
    QFETCH(QString, style);
    VXCompanyContainer page;
    auto *intro = page.findChild<QTextEdit *>(QStringLiteral("lineIntro"));
    // The first load sets a known style. Without it "keeps the colour" could not be told from a
    // default.
    m_service.onCommand(kCommand,
                        FakeMakerService::json(
                            "{\"A\":" + section("甲", "10,20,30", "14") + "}"));
    page.loadData();
    QTRY_COMPARE(intro->styleSheet(),
                 QStringLiteral("color:rgb(10,20,30);font:14"));
    m_service.onCommand(
        kCommand,
        FakeMakerService::json("{\"A\":" + section("甲", color, font) + "}"));
    // The second load goes to the same page, so what the first one left is still there to be kept
    // or replaced.
    page.loadData();
    QTRY_COMPARE(intro->styleSheet(), style);
    // rgb() compares plain channel values, so two colours that QColor stores differently still
    // match.
    QCOMPARE(page.introColor().rgb(), expected.rgb());
  }

  void picturesAreFetchedOnceAndPlaced() {
    // One code, two honours, one page picture and one of a type without a place: five fetches, but
    // only two rows in the honours list.
    const QByteArray photos =
        "[" + photo(0, "pics/qr.png") + "," + photo(1, "pics/h1.png") + "," +
        photo(1, "pics/h2.png") + "," + photo(2, "pics/page.png") + "," +
        photo(7, "pics/other.png") + "]";
    m_service.onCommand(
        kCommand, FakeMakerService::json(
                      "{\"A\":" + section("甲", "1,2,3", "12", photos) + "}"));
    VXCompanyContainer page;
    page.show();
    auto *glory = page.findChild<QListView *>(QStringLiteral("glorylistView"));
    auto *qr = page.findChild<QLabel *>(QStringLiteral("QR_Code"));
    auto *pagePic = page.findChild<QLabel *>(QStringLiteral("page_pic"));
    auto *videos =
        page.findChild<QListView *>(QStringLiteral("videodisplaylistView"));
    // The list starts with two rows before any load. The load empties it, which the count of 0
    // further down relies on.
    QCOMPARE(videos->model()->rowCount(), 2);
    page.loadData();
    QTRY_COMPARE(glory->model()->rowCount(), 2);
    // The pointer is tested before the pixmap, since a label without a picture returns null here.
    QVERIFY(qr->pixmap() && !qr->pixmap()->isNull());
    QCOMPARE(qr->pixmap()->toImage().pixelColor(50, 50), QColor(Qt::darkGreen));
    QVERIFY(pagePic->pixmap() && !pagePic->pixmap()->isNull());
    // the 4:3 of the served picture, as large as 180 x 130 holds it
    QCOMPARE(glory->model()->index(0, 0).data().value<QPixmap>().size(),
             QSize(173, 130));
    QCOMPARE(videos->model()->rowCount(), 0);
    QStringList fetched;
    for (const FakeMakerService::Request &request : m_service.requests())
      if (request.path.startsWith(QLatin1String("/card/pics/")))
        fetched << request.path;
    // The fetches may arrive in any order, so the paths are sorted before they are compared.
    fetched.sort();
    QCOMPARE(fetched,
             (QStringList{"/card/pics/h1.png", "/card/pics/h2.png",
                          "/card/pics/other.png", "/card/pics/page.png",
                          "/card/pics/qr.png"}));

    // a warm cache costs one request
    m_service.clearRequests();
    page.loadData();
    // The wait for the request comes first: right after loadData() the cursor and the row count
    // could still be those of the previous load.
    QVERIFY(m_service.waitForRequests(1));
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    QTRY_COMPARE(glory->model()->rowCount(), 2);
    // A picture fetched again would come after the command's answer. The round trip gives it time
    // to arrive before the count.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("card"))));
    QCOMPARE(m_service.requestCount(), 1);
  }

  // A portrait honour stays a portrait in its list, and the page picture
  // covers its strip without being squeezed: a square in it stays square.
  void picturesKeepTheirShape() {
    QImage page(40, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The painter is a temporary and ends with the statement, so the image is complete when it is
    // encoded below.
    QPainter(&page).fillRect(QRect(15, 10, 10, 10), Qt::red);
    // Replaces the general picture answer of init() for addresses that start like this.
    m_service.onPath(QStringLiteral("/card/pics/page"),
                     FakeMakerService::text(encoded(page)));
    m_service.onPath(QStringLiteral("/card/pics/tall"),
                     FakeMakerService::text(
                         VomixTest::encodedPicture(30, 60, Qt::magenta)));
    const QByteArray photos = "[" + photo(1, "pics/tall.png") + "," +
                              photo(2, "pics/page.png") + "]";
    m_service.onCommand(
        kCommand, FakeMakerService::json(
                      "{\"A\":" + section("甲", "1,2,3", "12", photos) + "}"));
    VXCompanyContainer container;
    container.show();
    auto *glory = container.findChild<QListView *>(QStringLiteral("glorylistView"));
    auto *pagePic = container.findChild<QLabel *>(QStringLiteral("page_pic"));
    container.loadData();
    QTRY_COMPARE(glory->model()->rowCount(), 1);

    // Black lies behind the picture, so that the magenta is found without the cell's ground mixing
    // in.
    QImage cell(180, 130, QImage::Format_ARGB32);
    cell.fill(Qt::black);
    {
      QPainter painter(&cell);
      QStyleOptionViewItem option;
      option.rect = cell.rect();
      // The list's own delegate paints into an image of one cell, so the result does not hang on
      // scrolling or on the layout of the page.
      glory->itemDelegate()->paint(&painter, option,
                                   glory->model()->index(0, 0));
    }
    const QRect honour = extentOf(cell, QColor(Qt::magenta));
    QVERIFY(!honour.isEmpty());
    // The served picture is 30 x 60, so its width over its height has to stay near 0.5.
    QVERIFY2(qAbs(double(honour.width()) / honour.height() - 0.5) < 0.05,
             qPrintable(QStringLiteral("honour drawn %1x%2")
                            .arg(honour.width())
                            .arg(honour.height())));

    QTRY_VERIFY(!pagePic->pixmap(Qt::ReturnByValue).isNull());
    const QImage shown = pagePic->pixmap(Qt::ReturnByValue).toImage();
    // The pixmap is as large as the label, so the label has nothing left to stretch and what is
    // measured is what the user sees.
    QCOMPARE(shown.size(), pagePic->size());
    const QRect square = extentOf(shown, QColor(Qt::red));
    // The ratio needs some size to mean anything: at 21 pixels, one pixel off is just under the 5
    // percent allowed below.
    QVERIFY(square.height() > 20);
    QVERIFY2(qAbs(double(square.width()) / square.height() - 1.0) < 0.05,
             qPrintable(QStringLiteral("square drawn %1x%2 in %3x%4")
                            .arg(square.width())
                            .arg(square.height())
                            .arg(shown.width())
                            .arg(shown.height())));
  }

  // Each brand's section shows its own pictures: one without a code or a
  // page picture does not keep the previous brand's.
  void aBrandWithoutPicturesShowsNoneOfAnother() {
    // Only brand A has pictures. B's section comes with an empty photo array, so whatever is seen
    // after the switch is either cleared or left over from A.
    const QByteArray photos =
        "[" + photo(0, "pics/qr-a.png") + "," + photo(2, "pics/page-a.png") + "]";
    m_service.onCommand(
        kCommand, FakeMakerService::json(
                      "{\"A\":" + section("甲公司", "1,2,3", "12", photos) +
                      ",\"B\":" + section("乙公司", "4,5,6", "14") + "}"));
    VXCompanyContainer page;
    page.show();
    auto *brands = page.findChild<QListView *>(QStringLiteral("itemsListView"));
    auto *company = page.findChild<QLineEdit *>(QStringLiteral("lineCompany"));
    auto *qr = page.findChild<QLabel *>(QStringLiteral("QR_Code"));
    auto *pagePic = page.findChild<QLabel *>(QStringLiteral("page_pic"));
    page.loadData();
    QTRY_COMPARE(company->text(), QStringLiteral("甲公司"));
    // A's pictures have to be in place first, otherwise there would be nothing that could be left
    // over.
    QVERIFY(qr->pixmap() && !qr->pixmap()->isNull());
    QCOMPARE(qr->pixmap()->toImage().pixelColor(50, 50), QColor(Qt::darkGreen));
    QVERIFY(pagePic->pixmap() && !pagePic->pixmap()->isNull());

    QTest::mouseClick(
        brands->viewport(), Qt::LeftButton, {},
        brands->visualRect(brands->model()->index(1, 0)).center());
    QTRY_COMPARE(company->text(), QStringLiteral("乙公司"));
    // the grey plus an empty code shows, and no page picture
    const QImage plus = QPixmap(QStringLiteral(":/images/plus_gray.png"))
                            .scaled(qr->size(), Qt::IgnoreAspectRatio,
                                    Qt::FastTransformation)
                            .toImage();
    QVERIFY(qr->pixmap() && !qr->pixmap()->isNull());
    // The expected image is built with the same size and scaling mode, so the two can be compared
    // pixel by pixel.
    QCOMPARE(qr->pixmap()->toImage(), plus);
    // Both a label that holds no pixmap and one that holds a null pixmap count as showing nothing.
    QVERIFY(!pagePic->pixmap() || pagePic->pixmap()->isNull());
  }

  void missingPicturesAreNotFetched() {
    // The address here is two single quotes, not an empty text. The page treats it as no picture
    // and does not ask for it.
    const QByteArray photos = "[" + photo(0, "''") + "," + photo(1, "''") + "]";
    m_service.onCommand(
        kCommand, FakeMakerService::json(
                      "{\"A\":" + section("甲", "1,2,3", "12", photos) + "}"));
    VXCompanyContainer page;
    auto *glory = page.findChild<QListView *>(QStringLiteral("glorylistView"));
    auto *qr = page.findChild<QLabel *>(QStringLiteral("QR_Code"));
    page.loadData();
    // The honour keeps its row in the list although there is no picture to fetch for it.
    QTRY_COMPARE(glory->model()->rowCount(), 1);
    // The label has been given a pixmap, but a null one. This differs from the empty address
    // below, where a visible one is set.
    QVERIFY(qr->pixmap() && qr->pixmap()->isNull());
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("card"))));
    QCOMPARE(m_service.requestCount(), 1);

    // an empty address shows the grey plus instead
    m_service.onCommand(
        kCommand,
        FakeMakerService::json(
            "{\"A\":" + section("甲", "1,2,3", "12", "[" + photo(0, "") + "]") +
            "}"));
    page.loadData();
    QTRY_COMPARE(glory->model()->rowCount(), 0);
    QVERIFY(qr->pixmap() && !qr->pixmap()->isNull());
    // Two loads and no picture: the count is that of the commands alone.
    QCOMPARE(m_service.requestCount(), 2);
  }

  void absoluteAddressIsFetchedAsItIs() {
    // This path lies outside the card service's folder and answers in dark red. Dark green, the
    // colour of init(), would show that the address was joined to the service's base.
    m_service.onPath(
        QStringLiteral("/elsewhere/"),
        FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::darkRed)));
    const QByteArray url =
        m_service.url(QStringLiteral("/elsewhere/qr.png")).toUtf8();
    m_service.onCommand(
        kCommand,
        FakeMakerService::json(
            "{\"A\":" +
            section("甲", "1,2,3", "12", "[" + photo(0, url) + "]") + "}"));
    VXCompanyContainer page;
    auto *qr = page.findChild<QLabel *>(QStringLiteral("QR_Code"));
    page.loadData();
    QTRY_VERIFY(qr->pixmap() && !qr->pixmap()->isNull());
    QCOMPARE(qr->pixmap()->toImage().pixelColor(50, 50), QColor(Qt::darkRed));
    // The picture is asked for after the section has come, so it is the last request.
    QCOMPARE(m_service.lastRequest().path, QStringLiteral("/elsewhere/qr.png"));
  }

  // Both answers carry the same body with both brands. What the company line shows therefore
  // depends on the brand that was chosen, and on the late answer being dropped.
  void answerOfAnEarlierLoadChangesNothing() {
    FakeMakerService::Reply held = FakeMakerService::json(
        "{\"A\":" + section("甲公司", "1,2,3", "12") +
        ",\"B\":" + section("乙公司", "4,5,6", "14") + "}");
    held.held = true;
    m_service.onCommand(kCommand, held);
    VXCompanyContainer page;
    page.show();
    auto *brands = page.findChild<QListView *>(QStringLiteral("itemsListView"));
    auto *company = page.findChild<QLineEdit *>(QStringLiteral("lineCompany"));
    page.loadData();
    QVERIFY(m_service.waitForHeld(1));
    // The first load has to finish, as the brand list gets its rows from it and row 1 is clicked
    // below.
    m_service.releaseAt(0);
    QTRY_COMPARE(company->text(), QStringLiteral("甲公司"));

    // A's load is held while B is chosen; B answers first
    page.loadData();
    QVERIFY(m_service.waitForHeld(1));
    QTest::mouseClick(
        brands->viewport(), Qt::LeftButton, {},
        brands->visualRect(brands->model()->index(1, 0)).center());
    QVERIFY(m_service.waitForHeld(2));
    // Index 1 is the load that the click started. After its release the older one is still held,
    // at index 0.
    m_service.releaseAt(1);
    QTRY_COMPARE(company->text(), QStringLiteral("乙公司"));
    m_service.releaseAt(0);
    // Without this wait the comparison below could run before the older answer has been handled,
    // and would say nothing.
    QVERIFY(FakeMakerService::waitForHandledReply(
        VNetwork::getInstance(QStringLiteral("card"))));
    QCOMPARE(company->text(), QStringLiteral("乙公司"));
    // Override cursors are stacked, so each one that is set has to be restored, also for a load
    // whose answer is dropped.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
  }

  void replyThatIsNoJsonChangesNothing() {
    m_service.onCommand(
        kCommand, FakeMakerService::json(
                      "{\"A\":" + section("甲公司", "1,2,3", "12") + "}"));
    VXCompanyContainer page;
    auto *company = page.findChild<QLineEdit *>(QStringLiteral("lineCompany"));
    page.loadData();
    QTRY_COMPARE(company->text(), QStringLiteral("甲公司"));
    m_service.onCommand(kCommand, FakeMakerService::text("<html>busy</html>"));
    page.loadData();
    // The count includes the first load, so 2 means that the second command has arrived. The end
    // of the busy cursor then shows that its answer was dealt with, even though no text changes.
    QVERIFY(m_service.waitForRequests(2));
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(company->text(), QStringLiteral("甲公司"));
  }

  void editTogglesAreIndependent() {
    VXCompanyContainer page;
    auto *intro =
        page.findChild<QPushButton *>(QStringLiteral("IntroEditSave"));
    auto *glory =
        page.findChild<QPushButton *>(QStringLiteral("GloryEditSave"));
    auto *contact =
        page.findChild<QPushButton *>(QStringLiteral("ContactEditSave"));
    // Reads the captions at the time of the call, so one helper serves every step. "编辑" stands on
    // a section at rest and "保存" on one being edited.
    const auto texts = [&] {
      return QStringList{intro->text(), glory->text(), contact->text()};
    };
    QCOMPARE(texts(), (QStringList{"编辑", "编辑", "编辑"}));
    QTest::mouseClick(intro, Qt::LeftButton);
    QCOMPARE(texts(), (QStringList{"保存", "编辑", "编辑"}));
    QTest::mouseClick(contact, Qt::LeftButton);
    QCOMPARE(texts(), (QStringList{"保存", "编辑", "保存"}));
    // The third click goes back to the first button while the contact section is still open, which
    // shows that closing one leaves the other as it is.
    QTest::mouseClick(intro, Qt::LeftButton);
    QCOMPARE(texts(), (QStringList{"编辑", "编辑", "保存"}));
    QTest::mouseClick(glory, Qt::LeftButton);
    QCOMPARE(texts(), (QStringList{"编辑", "保存", "保存"}));
    // The toggles only change the page, also on the way back from "保存": nothing goes to the
    // service.
    QCOMPARE(m_service.requestCount(), 0);
  }

  void tabsSwitchPagesAndStyles() {
    VXCompanyContainer page;
    auto *stack =
        page.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *news = page.findChild<QPushButton *>(QStringLiteral("NewsBtn"));
    auto *brand =
        page.findChild<QPushButton *>(QStringLiteral("ManageBrandBtn"));
    QCOMPARE(stack->currentIndex(), 0);
    // The orange in the style sheet marks the chosen tab. It has to move with the choice, so the
    // old tab is checked for its absence below.
    QVERIFY(brand->styleSheet().contains(QLatin1String("rgb(255,80,0)")));
    QTest::mouseClick(news, Qt::LeftButton);
    QCOMPARE(stack->currentIndex(), 1);
    QVERIFY(news->styleSheet().contains(QLatin1String("rgb(255,80,0)")));
    QVERIFY(!brand->styleSheet().contains(QLatin1String("rgb(255,80,0)")));
    QTest::mouseClick(
        page.findChild<QPushButton *>(QStringLiteral("VideoDisplayBtn")),
        Qt::LeftButton);
    QCOMPARE(stack->currentIndex(), 2);
  }

  void textsStandOutOnEveryTab_data() {
    QTest::addColumn<QString>("tab");
    QTest::newRow("管理品牌") << QStringLiteral("ManageBrandBtn");
    QTest::newRow("新闻资讯") << QStringLiteral("NewsBtn");
    QTest::newRow("视频展示") << QStringLiteral("VideoDisplayBtn");
  }

  // The chosen tab's orange lies on the page's light grey: it must still be
  // read there, as must every caption of the filled brand section.
  void textsStandOutOnEveryTab() {
    QFETCH(QString, tab);
    m_service.onCommand(
        kCommand,
        FakeMakerService::json("{\"A\":" + section("甲公司", "1,2,3", "12") + "}"));
    VXCompanyContainer page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.loadData();
    // The section is filled before the tab changes, so its captions and fields hold real text when
    // they are judged.
    QTRY_COMPARE(page.findChild<QLineEdit *>(QStringLiteral("lineCompany"))->text(),
                 QStringLiteral("甲公司"));
    QTest::mouseClick(page.findChild<QPushButton *>(tab), Qt::LeftButton);
    using namespace VomixTest::ScreenChecks;
    // Both checks return descriptions of what they found. Joined, they name all of it in one
    // failure and not just the first.
    const QStringList faults = unreadableTexts(&page) + cutTexts(&page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // On a small laptop's screen the page is lower than its section: the
  // section scrolls, and no row lies over the caption of the next.
  void sectionRowsStayApartOnASmallScreen() {
    m_service.onCommand(
        kCommand,
        FakeMakerService::json("{\"A\":" + section("甲公司", "1,2,3", "12") + "}"));
    // laid over a window of that size, as the home page lays it
    QWidget window;
    // The size that the banner test below uses for a 1280 x 720 screen.
    window.resize(1160, 650);
    // The window owns the page and deletes it when it goes out of scope, so the page is made with
    // new and not freed here.
    auto &page = *new VXCompanyContainer(&window);
    page.setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    page.loadData();
    QTRY_COMPARE(page.findChild<QLineEdit *>(QStringLiteral("lineCompany"))->text(),
                 QStringLiteral("甲公司"));
    // The widgets sit at different depths in the page. Mapping them all to the page gives
    // positions that can be compared.
    const auto bounds = [&page](QWidget *widget) {
      return QRect(widget->mapTo(&page, QPoint(0, 0)), widget->size());
    };
    // The captions are looked up by their text. A null result, for a caption that is gone or
    // reworded, is caught in the loop before it is used.
    const auto caption = [&page](const QString &text) -> QWidget * {
      for (QLabel *label : page.findChildren<QLabel *>())
        if (label->text() == text)
          return label;
      return nullptr;
    };
    // Each pair is a row's widget and the caption that follows it, from the top of the section
    // down.
    const QList<QPair<QWidget *, QWidget *>> rows = {
        {page.findChild<QLabel *>(QStringLiteral("page_pic")), caption(QStringLiteral("公司介绍"))},
        {page.findChild<QTextEdit *>(QStringLiteral("lineIntro")), caption(QStringLiteral("荣誉资质"))},
        {page.findChild<QListView *>(QStringLiteral("glorylistView")), caption(QStringLiteral("联系我们"))},
    };
    for (const auto &row : rows) {
      QVERIFY(row.first && row.second);
      // QRect::bottom() is the last row of pixels inside the rectangle, so "less than" means that
      // the two do not share a single row.
      QVERIFY2(bounds(row.first).bottom() < bounds(row.second).top(),
               qPrintable(QStringLiteral("%1 reaches %2, its next caption starts at %3")
                              .arg(row.first->objectName())
                              .arg(bounds(row.first).bottom())
                              .arg(bounds(row.second).top())));
    }
  }

  // A wide page picture with its caption band at the foot shows whole at
  // any window size: the band keeps its full height in the strip, and the
  // row below starts under the strip.
  void pagePictureShowsWholeAboveTheNextRow_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("1280x720") << QSize(1160, 650);
    QTest::newRow("1600x900") << QSize(1480, 830);
    QTest::newRow("1920x1080") << QSize(1800, 1010);
  }

  void pagePictureShowsWholeAboveTheNextRow() {
    QFETCH(QSize, windowSize);
    // 3:1 like a showroom banner: blue sky at the top, the caption band
    // (a seventh of the height) at the foot
    QImage banner(1200, 400, QImage::Format_RGB32);
    banner.fill(Qt::white);
    {
      QPainter painter(&banner);
      painter.fillRect(QRect(0, 0, 1200, 40), Qt::blue);
      // 400 / 7 is 57 when rounded down, so the band covers rows 343 to 399 and touches the lower
      // edge. Any cut at the foot would take from it.
      painter.fillRect(QRect(0, 400 - 57, 1200, 57), Qt::red);
    }
    m_service.onPath(QStringLiteral("/card/pics/banner"),
                     FakeMakerService::text(encoded(banner)));
    m_service.onCommand(
        kCommand,
        FakeMakerService::json("{\"A\":" +
                               section("甲公司", "1,2,3", "12",
                                       "[" + photo(2, "pics/banner.png") + "]") +
                               "}"));
    QWidget window;
    window.resize(windowSize);
    auto &page = *new VXCompanyContainer(&window);
    page.setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *pagePic = page.findChild<QLabel *>(QStringLiteral("page_pic"));
    page.loadData();
    // The picture can be set before the strip has its final height. Equal sizes tell that it has
    // been scaled again for the label as it is now.
    QTRY_VERIFY(!pagePic->pixmap(Qt::ReturnByValue).isNull() &&
                pagePic->pixmap(Qt::ReturnByValue).size() == pagePic->size());
    const QImage shown = pagePic->pixmap(Qt::ReturnByValue).toImage();
    const QRect sky = extentOf(shown, QColor(Qt::blue));
    const QRect band = extentOf(shown, QColor(Qt::red));
    // Finding both colours already shows that neither the top nor the foot was cut away
    // completely.
    QVERIFY(!sky.isEmpty() && !band.isEmpty());
    // drawn whole at the scale of its width, top to foot (a strip that
    // reaches its greatest height shows it narrower, never cut)
    const double scale = double(band.width()) / banner.width();
    const QString drawn = QStringLiteral("band %1x%2 at %3, sky %4 high, in %5x%6")
                              .arg(band.width()).arg(band.height()).arg(band.top())
                              .arg(sky.height()).arg(shown.width()).arg(shown.height());
    // The sky starts at the picture's upper edge, so a larger top would mean an empty margin or a
    // picture set too low.
    QVERIFY2(sky.top() <= 1, qPrintable(drawn));
    // A band drawn 900 wide gives a scale of 0.75, so its 57 rows should be about 43 and the 40 of
    // the sky about 30. The two pixels allow for rounding and for blended edges, which the exact
    // colour search leaves out.
    QVERIFY2(qAbs(band.height() - 57 * scale) <= 2, qPrintable(drawn));
    QVERIFY2(qAbs(sky.height() - 40 * scale) <= 2, qPrintable(drawn));
    // The band has to end at the foot of the strip, give or take a soft edge, with no blank rows
    // under it.
    QVERIFY2(band.bottom() >= shown.height() - 2, qPrintable(drawn));
    // the next row, 公司介绍, lies under the strip
    QLabel *next = nullptr;
    for (QLabel *label : page.findChildren<QLabel *>())
      if (label->text() == QStringLiteral("公司介绍"))
        next = label;
    // Checked before use: the lookup goes by the caption's text and finds nothing if that is
    // reworded.
    QVERIFY(next);
    // once the section is laid out again for the strip's new height
    QTRY_VERIFY2(pagePic->mapTo(&page, QPoint(0, pagePic->height())).y() <=
                 next->mapTo(&page, QPoint(0, 0)).y(),
             qPrintable(QStringLiteral("strip %1 high ends at %2, 公司介绍 at %3")
                            .arg(pagePic->height())
                            .arg(pagePic->mapTo(&page, QPoint(0, pagePic->height())).y())
                            .arg(next->mapTo(&page, QPoint(0, 0)).y())));
  }

  void chosenBrandRowIsOrange() {
    // An empty reply is enough, because the rows come from the brand setting and not from the
    // answer.
    m_service.onCommand(kCommand, FakeMakerService::json("{}"));
    VXCompanyContainer page;
    page.show();
    auto *brands = page.findChild<QListView *>(QStringLiteral("itemsListView"));
    page.loadData();
    QTRY_VERIFY(brands->model());
    // The row is chosen through the view and not by a click, so no further load is started before
    // the picture is taken.
    brands->setCurrentIndex(brands->model()->index(0, 0));
    const QRect row = brands->visualRect(brands->model()->index(0, 0));
    const QImage image = brands->viewport()->grab().toImage();
    // The sample lies two pixels in from the lower right corner, away from the brand's name. This
    // orange, 250,80,0, is not quite the 255,80,0 of the tabs.
    QCOMPARE(image.pixelColor(row.right() - 2, row.bottom() - 2),
             QColor(250, 80, 0));
  }

private:
  // One service for all tests: the manager's address is set once in initTestCase(), so the service
  // has to keep its port until the last test is done.
  FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestVXCompanyContainer)
#include "tst_vxcompanycontainer.moc"
