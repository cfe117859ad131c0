/*
 * Shows one solid-coloured photo in four different list views and measures it in the pixels they
 * draw. The picture is put into the photo cache first, then a view is built with a record naming
 * it, shown, and grabbed as an image. The first grab gives the rectangle the photo covers, which
 * is checked against the shape of the source. After the row is selected, a second grab is probed
 * at places taken from that same rectangle, so the measuring has to come before the selecting.
 */
#include "testmain.h"

#include "casebottomview.h"
#include "caseeditview.h"
#include "clientcaseview.h"
#include "factorycaseview.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QStandardItemModel>

#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Pixels are matched against this exactly, so one that is blended with a background or tinted does
// not count as part of the photo.
const QColor PictureColour(0, 200, 0);

} // namespace

// The case lists that show photos as icons, and the chooser of a folder's
// cover among its photos: each photo whole at its own shape, and a chosen
// one in its own colours with a frame round it, not tinted by the selection.
class TestCasePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void chosenPhotoKeepsItsShapeAndColours_data();
    void chosenPhotoKeepsItsShapeAndColours();

private:
    FakeMakerService *m_service = nullptr;
};

void TestCasePictures::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-case-pictures");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::setCommandTimeout(10000);
}

void TestCasePictures::init()
{
    m_service->clearRequests();
    QDir(PhotoManager::tempFolder()).removeRecursively();
    // The folder is made again after the wipe because the test writes into it with QFile, which
    // creates no directories.
    QDir().mkpath(PhotoManager::tempFolder());
}

void TestCasePictures::chosenPhotoKeepsItsShapeAndColours_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("picture");
    for (const char *kind : {"photo strip", "client cases", "case editor", "cover chooser"}) {
        // Each view gets a wide and a tall picture, as a cell that merely fits one of them could
        // still stretch or crop the other.
        QTest::addRow("%s 3:2", kind) << QString::fromLatin1(kind) << QSize(150, 100);
        QTest::addRow("%s 2:3", kind) << QString::fromLatin1(kind) << QSize(100, 150);
    }
}

void TestCasePictures::chosenPhotoKeepsItsShapeAndColours()
{
    QFETCH(QString, kind);
    QFETCH(QSize, picture);
    const QString thumb = QStringLiteral("cases/t-%1x%2.png").arg(picture.width()).arg(picture.height());
    {
        // The block ends the file's life before a view is built, so the bytes are flushed to disk
        // by the time anything reads them.
        QFile file(PhotoManager::cachePathForUrl(thumb));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(picture.width(), picture.height(), PictureColour));
    }

    // The owner deletes the widget a branch creates, even when a check returns early; list is only
    // a pointer to the view under test, which for the chooser is a child found by name.
    std::unique_ptr<QWidget> owner;
    QListView *list = nullptr;
    int row = 0;
    if (kind == QLatin1String("photo strip")) {
        auto *strip = new CaseBottomView;
        owner.reset(strip);
        list = strip;
        strip->setPhotos({QVariantMap{{"id", "5"}, {"thumb_url", thumb}, {"file_url", "f5"}}});
    } else if (kind == QLatin1String("client cases")) {
        auto *cases = new ClientCaseView;
        owner.reset(cases);
        list = cases;
        cases->setAutoHeight(false);
        cases->setData(QVariantList{QVariantMap{{"id", "6"}, {"city", "杭州"}, {"address", "翠苑"}, {"pid", "0"},
                                                {"hide", "0"}, {"view_times", "2"}, {"thumb_url", thumb},
                                                {"file_url", "f6"}, {"create_time", "2026-02-03 09:00:00"}}});
    } else if (kind == QLatin1String("case editor")) {
        auto *editor = new CaseEditView;
        owner.reset(editor);
        list = editor;
        editor->loadDone(QStringLiteral(R"([{"id":"7","thumb_url":"%1","file_url":"f7"}])").arg(thumb));
        row = 1; // after the case's own cover
    } else {
        // the folder's photos offered as its cover, in a window of their own
        auto *folders = new FactoryCaseView;
        owner.reset(folders);
        folders->setCaseCoverWithCaseImage(
                QVariantMap{{"id", "9"}, {"image", QVariantList{QVariantMap{{"id", "8"}, {"thumb_url", thumb}}}}},
                QModelIndex());
        QVERIFY(folders->coverChooser());
        list = folders->coverChooser()->findChild<QListView *>(QStringLiteral("coverList"));
        QVERIFY(list);
    }
    // The chooser's list sits inside another window that lays it out, so only a list that is a
    // window itself is resized.
    if (list->isWindow())
        list->resize(900, 500);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex index = list->model()->index(row, 0);
    QVERIFY(index.isValid());

    const QRect cell = list->visualRect(index);
    // Unites all pixels of the exact colour within the cell into one bounding rectangle, empty if
    // there are none. Pixels spanning (10,20) to (59,53) give 50x34, a ratio of about 1.47, near
    // enough to 3:2.
    auto pictureIn = [&cell](const QImage &image) {
        QRect drawn;
        for (int y = qMax(0, cell.top()); y <= qMin(image.height() - 1, cell.bottom()); ++y)
            for (int x = qMax(0, cell.left()); x <= qMin(image.width() - 1, cell.right()); ++x)
                if (image.pixelColor(x, y) == PictureColour)
                    drawn |= QRect(x, y, 1, 1);
        return drawn;
    };
    QRect drawn;
    // The photo may be drawn some time after the window appears, so the view is grabbed again
    // until the colour turns up.
    QTRY_VERIFY(!(drawn = pictureIn(list->viewport()->grab().toImage())).isEmpty());
    // The ratio is 1.5 or about 0.67. A photo forced into a square would give 1.0 and miss both by
    // more than the 0.1 left for rounding.
    const double shape = double(picture.width()) / picture.height();
    QVERIFY2(qAbs(double(drawn.width()) / drawn.height() - shape) < 0.1,
             qPrintable(QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())));

    list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // The probes reuse the rectangle from before the selection: its centre must keep the pure
    // colour, while the pixel one step in from the left edge, at half height, must have changed.
    const QImage chosen = list->viewport()->grab().toImage();
    QCOMPARE(chosen.pixelColor(drawn.center()), PictureColour);
    // a frame marks the chosen photo instead
    QVERIFY(chosen.pixelColor(drawn.left() + 1, drawn.center().y()) != PictureColour);
}

VOMIX_TEST_MAIN(TestCasePictures)
#include "tst_casepictures.moc"
