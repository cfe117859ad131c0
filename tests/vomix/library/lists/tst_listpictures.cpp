/*
 * Checks how the library's list views draw their pictures. show() stores a plain green picture in
 * the PhotoManager cache, fills one kind of list with a reply naming it, and puts the list in a
 * window of its own. pictureIn() then grabs that window and finds the green area, whose shape and
 * surroundings the tests measure. The stored file has to be there before the list is filled, and
 * the application palette before a list is made.
 */
#include "testmain.h"

#include "caselistview.h"
#include "colorlistview.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "photomanager.h"
#include "productdetailview.h"
#include "productlistview.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QVBoxLayout>

#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Both colours are compared exactly and differ from each other and from white, so picture, ground
// and padding can be told apart in a grab.
const QColor PictureColour(0, 200, 0);
const QColor Behind(70, 80, 100);

// The list in a window of a colour no picture has, so white padding
// round a picture shows.
struct Shown
{
    // The window owns the list, which becomes its child through the layout, so both last as long
    // as this struct. The index is not a persistent one and holds only while the model keeps its
    // rows.
    std::unique_ptr<QWidget> window;
    QListView *list = nullptr;
    QModelIndex index;
};

// Stores a picture of the given size where PhotoManager keeps the one for this url. QVERIFY leaves
// with a plain return, so the function has to be void. The file is closed when it returns, so the
// whole picture is on disk before a list is filled.
void keepPicture(const QString &url, const QSize &size)
{
    QFile file(PhotoManager::cachePathForUrl(url));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(size.width(), size.height(), PictureColour));
}

// Where the picture's colour lies in the cell, as the window shows it.
QRect pictureIn(const Shown &shown, QImage *grabbed = nullptr)
{
    // visualRect() counts from the viewport, but the grab shows the whole window, so the cell is
    // moved by the viewport's place in it.
    const QRect cell = shown.list->visualRect(shown.index)
                               .translated(shown.list->viewport()->mapTo(shown.window.get(), QPoint()));
    const QImage image = shown.window->grab().toImage();
    QRect picture;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y) == PictureColour)
                picture |= QRect(x, y, 1, 1);
    if (grabbed)
        *grabbed = image;

    return picture;
}

} // namespace

// The library's lists draw each picture whole at its own shape, never
// padded with white into a square, and a chosen one in its own colours.
class TestListPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void picturesKeepTheirShape_data();
    void picturesKeepTheirShape();
    void chosenPictureKeepsItsColours_data();
    void chosenPictureKeepsItsColours();

private:
    void lists();
    Shown show(const QString &kind, const QSize &picture);

    FakeMakerService *m_service = nullptr;
};

void TestListPictures::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-pictures");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::setCommandTimeout(10000);
    // lists with a style sheet of their own take the application's colours
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, Behind);
    palette.setColor(QPalette::Base, Behind);
    QApplication::setPalette(palette);
}

void TestListPictures::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // This removes the folder itself as well, so it is made again for the next row. No row can
    // then pass on a picture left by an earlier one.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    QDir().mkpath(PhotoManager::tempFolder());
}

// Builds the list for one kind and waits until its window is on screen. It returns a value, so
// QVERIFY cannot be used here. Failure gives an empty Shown, which callers must check for before
// using the list or index.
Shown TestListPictures::show(const QString &kind, const QSize &picture)
{
    Shown shown;
    shown.window.reset(new QWidget);
    shown.window->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(shown.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Kind and size make up the name, as in thumbs/case-60x90.png, so each row has a url of its
    // own.
    const QString thumb = QStringLiteral("thumbs/%1-%2x%3.png").arg(kind).arg(picture.width()).arg(picture.height());
    keepPicture(thumb, picture);

    if (kind == QLatin1String("product")) {
        auto *list = new ProductListView;
        list->fillProducts(QStringLiteral(R"({"product":[{"id":7,"name":"p7","file_url":"f7","thumb_url":"%1"}]})")
                                   .arg(thumb));
        shown.list = list;
        // The index comes from the proxy, the model the view is asked about, since the selection
        // and visualRect() work with the view's own indexes.
        shown.index = list->proxy()->index(0, 0);
    } else if (kind == QLatin1String("case")) {
        auto *list = new CaseListView;
        list->fillCases(QStringLiteral(R"({"cases":[{"id":8,"info":"c8","file_url":"f8","thumb_url":"%1"}]})")
                                .arg(thumb));
        shown.list = list;
        shown.index = list->proxy()->index(0, 0);
    } else if (kind == QLatin1String("colour")) {
        auto *list = new ColorListView;
        list->fillColorSettings(
                QStringLiteral(R"([{"color_id":9,"productId":19,"name":"c9","color_thumb_url":"%1",)"
                               R"("color_file_url":"f9","is_binding":0,"price":"1"}])")
                        .arg(thumb));
        shown.list = list;
        shown.index = list->proxy()->index(0, 0);
    } else {
        auto *list = new ProductDetailView;
        list->setDetailList({QVariantMap{{"file_url", thumb}, {"name", "d"}}});
        shown.list = list;
        shown.index = list->model()->index(0, 0);
    }
    layout->addWidget(shown.list);
    shown.window->resize(600, 400);
    shown.window->show();
    if (!QTest::qWaitForWindowExposed(shown.window.get()))
        return Shown();
    return shown;
}

// Gives both tests the same six rows, a wide and a tall picture for each of three kinds. The
// colour list is added only by the test for chosen pictures.
void TestListPictures::lists()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("picture");
    for (const char *kind : {"product", "case", "detail"}) {
        QTest::addRow("%s 3:2", kind) << QString::fromLatin1(kind) << QSize(90, 60);
        QTest::addRow("%s 2:3", kind) << QString::fromLatin1(kind) << QSize(60, 90);
    }
}

void TestListPictures::picturesKeepTheirShape_data()
{
    lists();
}

void TestListPictures::picturesKeepTheirShape()
{
    QFETCH(QString, kind);
    QFETCH(QSize, picture);
    const Shown shown = show(kind, picture);
    QVERIFY(shown.list && shown.index.isValid());
    // The picture may come after the list is shown, so this keeps the event loop running until the
    // model has it.
    QTRY_VERIFY(!shown.index.data(Qt::DecorationRole).isNull());

    QImage image;
    QRect drawn;
    // Each try grabs the window again, so image and drawn come from the same grab when the wait
    // ends.
    QTRY_VERIFY(!(drawn = pictureIn(shown, &image)).isEmpty());
    const double shape = double(picture.width()) / picture.height();
    // 90x60 has a shape of 1.5 and 60x90 one of 0.67. A picture squeezed into a square would give
    // 1.0 and fail both, while the tolerance of 0.1 allows for whole-pixel rounding, such as
    // 100x66 at 1.52.
    QVERIFY2(qAbs(double(drawn.width()) / drawn.height() - shape) < 0.1,
             qPrintable(QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())));
    // no white band pads it into a box of another shape
    const QPoint centre = drawn.center();
    // The points lie two pixels out, since the nearest one may be a blend left by scaling.
    const QList<QPoint> beside{QPoint(centre.x(), drawn.top() - 2), QPoint(centre.x(), drawn.bottom() + 2),
                               QPoint(drawn.left() - 2, centre.y()), QPoint(drawn.right() + 2, centre.y())};
    for (const QPoint &point : beside)
        QVERIFY2(image.pixelColor(point) != QColor(Qt::white),
                 qPrintable(QStringLiteral("white at %1,%2 beside %3x%4 at %5,%6")
                                    .arg(point.x()).arg(point.y()).arg(drawn.width()).arg(drawn.height())
                                    .arg(drawn.x()).arg(drawn.y())));
}

void TestListPictures::chosenPictureKeepsItsColours_data()
{
    lists();
    QTest::addRow("colour 3:2") << QStringLiteral("colour") << QSize(90, 60);
}

void TestListPictures::chosenPictureKeepsItsColours()
{
    QFETCH(QString, kind);
    QFETCH(QSize, picture);
    const Shown shown = show(kind, picture);
    QVERIFY(shown.list && shown.index.isValid());
    QTRY_VERIFY(!shown.index.data(Qt::DecorationRole).isNull());
    // Measured before the selection, because the frame later covers part of the picture's edge and
    // would make the green area smaller.
    QRect drawn;
    QTRY_VERIFY(!(drawn = pictureIn(shown)).isEmpty());

    shown.list->selectionModel()->select(shown.index, QItemSelectionModel::ClearAndSelect);
    // Without this check the centre would keep its colour simply because nothing had been chosen.
    QVERIFY(shown.list->selectionModel()->isSelected(shown.index));
    const QImage chosen = shown.window->grab().toImage();
    // An exact match, so even a light selection tint over the picture fails.
    QCOMPARE(chosen.pixelColor(drawn.center()), PictureColour);
    // the frame marks it instead
    QVERIFY(chosen.pixelColor(drawn.left() + 1, drawn.center().y()) != PictureColour);
}

VOMIX_TEST_MAIN(TestListPictures)
#include "tst_listpictures.moc"
