/*
 * Checks the full-screen picture dialog by its pixels: how a picture is scaled and placed, what a
 * later picture leaves of the first, and how the dialog is left. A test tells the picture server
 * which single-coloured picture to serve, lets a COrderLine turn the url into a file name through
 * linePicture() and hands that name to setImage(). The grabbed dialog is then compared with the
 * served colour and the palette's background. The server is reset before each test and data row,
 * so request counts start afresh.
 */
#include "testmain.h"

#include "button.h"
#include "corderline.h"
#include "dlgorderimage.h"
#include "fakemakerservice.h"
#include "pagewithkeys.h"
#include "photomanager.h"
#include "pictureserver.h"
#include "testpictures.h"
#include "vnetwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

using VomixTest::FakeMakerService;

namespace {

// Top left corner kept clear of the back button in pixel checks.
const QRect ButtonCorner(0, 0, 45, 45);

// Whether every pixel of `area` (less the button's corner) has `colour`.
bool filled(const QImage &image, const QRect &area, const QColor &colour)
{
    // QRect::right() and bottom() are the last pixels inside, hence "<=": a width of 400 from 0
    // runs to 399. An empty area counts as filled.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (!ButtonCorner.contains(x, y) && image.pixelColor(x, y).rgb() != colour.rgb())
                return false;
    return true;
}

} // namespace

// The picture dialog of an order line: the big picture fetched from the
// server, fitted and centred, and the back button.
class TestDlgOrderImage : public QObject
{
    Q_OBJECT

private:
    PictureServer m_service;

    // Gets the file name the way an order line does, with the picture requested from the server on
    // the way. An empty url is allowed: it causes no request, and the dialog then shows no
    // picture.
    static QString linePicture(const QString &fileUrl)
    {
        COrderLine line;
        line.read({{"id", 1}, {"file_url", fileUrl}});
        return line.pictureFile();
    }

private slots:
    void init()
    {
        m_service.reset();
    }

    void coversTheScreenWithABackButton();
    void showsTheLinePictureFittedAndCentred_data();
    void showsTheLinePictureFittedAndCentred();
    void laterPictureReplacesTheFirst_data();
    void laterPictureReplacesTheFirst();
    void backButtonHidesTheDialog();
    void escapeLeavesAsTheBackButtonDoes();
};

void TestDlgOrderImage::coversTheScreenWithABackButton()
{
    QWidget window;
    DlgOrderImage dialog(&window);
    QCOMPARE(dialog.objectName(), QString("DlgOrderImage"));
    QCOMPARE(int(dialog.windowFlags()), 0x6800);
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    QVERIFY(dialog.autoFillBackground());
    // The dialog takes the free area of the screen and not the size of its parent.
    QCOMPARE(dialog.geometry(), QGuiApplication::primaryScreen()->availableGeometry());

    auto *back = dialog.findChild<Button *>("btnBack");
    QVERIFY(back);
    QCOMPARE(back->size(), QSize(40, 40));
    QWidget *row = back->parentWidget();
    QCOMPARE(row->objectName(), QString("layoutWidget"));
    QCOMPARE(row->geometry(), QRect(0, 0, 189, 31));
}

void TestDlgOrderImage::showsTheLinePictureFittedAndCentred_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRect>("shown");

    // the dialog is 400 x 200
    QTest::newRow("wide: bands above and below") << QSize(200, 50) << QRect(0, 50, 400, 100);
    // 50 x 100 could grow 8 times in width but only twice in height. The smaller factor counts and
    // gives 100 x 200, and the 300 left over are split into 150 on each side.
    QTest::newRow("tall: bands left and right") << QSize(50, 100) << QRect(150, 0, 100, 200);
    // Both factors are 20, so no bands remain. Small pictures are enlarged, not shown at their own
    // size.
    QTest::newRow("small: scaled up to fill") << QSize(20, 10) << QRect(0, 0, 400, 200);
}

void TestDlgOrderImage::showsTheLinePictureFittedAndCentred()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QRect, shown);

    m_service.serve("big/line.png", pictureSize.width(), pictureSize.height(), Qt::red);
    DlgOrderImage dialog;
    dialog.resize(400, 200);
    const QColor background = dialog.palette().color(QPalette::Window);
    // If the background were red as well, the checks below could not tell the picture from the
    // bands.
    QVERIFY(background.rgb() != QColor(Qt::red).rgb());

    dialog.setImage(linePicture("big/line.png"));
    QCOMPARE(m_service.requestCount(), 1);
    const QImage image = dialog.grab().toImage();
    QCOMPARE(image.size(), QSize(400, 200));
    QVERIFY(filled(image, shown, Qt::red));
    // what the picture leaves is background
    const QRegion bands = QRegion(image.rect()).subtracted(shown);
    // A picture that fills the dialog leaves no bands, and the loop then has nothing to check.
    for (const QRect &band : bands)
        QVERIFY(filled(image, band, background));
}

void TestDlgOrderImage::laterPictureReplacesTheFirst_data()
{
    QTest::addColumn<QString>("secondUrl");
    QTest::addColumn<bool>("shows");

    QTest::newRow("another picture") << "big/blue.png" << true;
    // This url is requested and fails, while the empty one below is not requested at all. The
    // count at the end of the test tells the two apart.
    QTest::newRow("one the server does not have") << "big/gone.png" << false;
    QTest::newRow("a line without picture") << QString() << false;
}

void TestDlgOrderImage::laterPictureReplacesTheFirst()
{
    QFETCH(QString, secondUrl);
    QFETCH(bool, shows);

    m_service.serve("big/red.png", 40, 20, Qt::red);
    m_service.serve("big/blue.png", 40, 20, Qt::blue);
    DlgOrderImage dialog;
    dialog.resize(400, 200);
    dialog.setImage(linePicture("big/red.png"));
    // Red has to be on show first. Otherwise the later check could not prove that the old picture
    // was taken away.
    QVERIFY(filled(dialog.grab().toImage(), {0, 0, 400, 200}, Qt::red));

    dialog.setImage(linePicture(secondUrl));
    const QColor background = dialog.palette().color(QPalette::Window);
    const QImage image = dialog.grab().toImage();
    QVERIFY(filled(image, {0, 0, 400, 200}, shows ? QColor(Qt::blue) : background));
    if (!shows) {
        // the back button alone stands on the background
        int drawn = 0;
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 30; ++y)
                drawn += image.pixelColor(x, y).rgb() != background.rgb();
        // Each pixel that differs from the background adds 1, out of 40 x 30 = 1200. The button
        // has to show even when there is no picture.
        QVERIFY(drawn > 100);
    }
    QCOMPARE(m_service.requestCount(), secondUrl.isEmpty() ? 1 : 2);
}

void TestDlgOrderImage::backButtonHidesTheDialog()
{
    m_service.serve("big/red.png", 40, 20, Qt::red);
    QWidget window;
    window.resize(600, 400);
    // The QPointer turns null if the dialog is destroyed, which lets the test tell hiding from
    // deleting.
    QPointer<DlgOrderImage> dialog = new DlgOrderImage(&window);
    dialog->resize(400, 200);
    dialog->setImage(linePicture("big/red.png"));
    window.show();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(dialog->isVisible());

    auto *back = dialog->findChild<Button *>("btnBack");
    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, back->rect().center());
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(dialog);

    // the same widget comes back with its picture
    dialog->show();
    QVERIFY(dialog->isVisible());
    QVERIFY(filled(dialog->grab().toImage(), {0, 0, 400, 200}, Qt::red));
}

void TestDlgOrderImage::escapeLeavesAsTheBackButtonDoes()
{
    // laid over a page whose field holds the keys, as the program lays it
    VomixTest::PageWithKeys page;
    QVERIFY(page.showWithKeys());
    auto *view = new DlgOrderImage(page.window());
    QVERIFY(page.escapeFrom(view));
    QVERIFY(!view->isVisible());
    // Escape closes the dialog alone; the window under it has to stay.
    QVERIFY(page.window()->isVisible());
}

VOMIX_TEST_MAIN(TestDlgOrderImage)
#include "tst_dlgorderimage.moc"
