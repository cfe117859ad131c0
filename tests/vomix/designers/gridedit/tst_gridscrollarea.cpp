/*
 * Exercises the wheel zoom of QGridScrollArea and the drag content and mouse signal of
 * BomListWidget with synthetic events and small generated pictures. The zoom tests send wheel
 * events to the area's viewport and read the outcome from the size of the widget set in it. The
 * drag tests first write a file at the cache path PhotoManager gives for a url, then hand
 * dragContent a list item holding that url. Every test builds its own widgets, so no zoom level or
 * list item carries over from one to the next.
 */
#include "testmain.h"

#include "bomlistwidget.h"
#include "griddraw.h"
#include "photomanager.h"
#include "qgridscrollarea.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

class TestGridScrollArea : public QObject
{
    Q_OBJECT

private slots:
    void wheelZoomsTheSurface_data();
    void wheelZoomsTheSurface();
    void zoomOutAndBackGivesTheSameSize_data();
    void zoomOutAndBackGivesTheSameSize();
    void farZoomKeepsTheSurfaceInSight();
    void dragFitsThePicture_data();
    void dragFitsThePicture();
    void partWithoutPictureStartsNoDrag();
    void rightReleaseIsReported();

private:
    // One wheel event of `notches` notches over the area's viewport.
    static void turnWheel(QGridScrollArea &area, int notches);
    QListWidgetItem *partItem(BomListWidget *list, int id, const QString &url);
};

// A notch is a delta of 120 and scales by 1.1: 1000x800 becomes 1100x880 forward, and 1000 / 1.1 =
// 909.09 gives 909 back. Two notches in one event multiply, 1.1 * 1.1 = 1.21, hence 1210x968. A
// delta short of a full notch, in either direction, changes nothing.
void TestGridScrollArea::wheelZoomsTheSurface_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("one notch forward") << 120 << QSize(1100, 880);
    QTest::newRow("one notch back") << -120 << QSize(909, 727);
    QTest::newRow("two notches forward") << 240 << QSize(1210, 968);
    QTest::newRow("fine wheel") << 60 << QSize(1000, 800);
    QTest::newRow("fine wheel back") << -119 << QSize(1000, 800);
}

void TestGridScrollArea::wheelZoomsTheSurface()
{
    QFETCH(int, delta);
    QFETCH(QSize, expected);
    QGridScrollArea area;
    area.resize(600, 400);
    auto *surface = new QWidget;
    surface->setFixedSize(1000, 800);
    area.setWidget(surface);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // Read after the window is exposed, when the layout has settled, so that a later difference
    // can come from the wheel alone.
    const int scrolled = area.verticalScrollBar()->value();

    const QPoint at(100, 100);
    QWheelEvent wheel(at, area.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area.viewport(), &wheel);

    QCOMPARE(surface->size(), expected);
    // the wheel zooms, it never scrolls
    QCOMPARE(area.verticalScrollBar()->value(), scrolled);
}

// sendEvent delivers at once, so the new size can be read as soon as this returns. Negative
// notches turn the wheel back, and several notches travel in a single event.
void TestGridScrollArea::turnWheel(QGridScrollArea &area, int notches)
{
    const QPoint at(100, 100);
    QWheelEvent wheel(at, area.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area.viewport(), &wheel);
}

void TestGridScrollArea::zoomOutAndBackGivesTheSameSize_data()
{
    QTest::addColumn<QSize>("start");
    QTest::addColumn<int>("notches");
    QTest::newRow("one in, one out") << QSize(1000, 800) << 1;
    QTest::newRow("one out, one in") << QSize(1000, 800) << -1;
    QTest::newRow("seven in, seven out") << QSize(1000, 800) << 7;
    QTest::newRow("seven out, seven in") << QSize(1000, 800) << -7;
    // Sizes that do not divide evenly show rounding drift. Going one notch out takes 577 to 524.5,
    // rounded 525, and 525 * 1.1 = 577.5 would come back as 578 if each step started from the
    // rounded size.
    QTest::newRow("odd sizes") << QSize(813, 577) << -5;
}

void TestGridScrollArea::zoomOutAndBackGivesTheSameSize()
{
    QFETCH(QSize, start);
    QFETCH(int, notches);
    QGridScrollArea area;
    area.resize(600, 400);
    auto *surface = new QWidget;
    surface->setFixedSize(start);
    area.setWidget(surface);
    const int step = notches > 0 ? 1 : -1;
    // notch by notch, and back the same way
    for (int i = 0; i < qAbs(notches); ++i)
        turnWheel(area, step);
    // Without this a wheel that does nothing would pass the round trip.
    QVERIFY(surface->size() != start);
    for (int i = 0; i < qAbs(notches); ++i)
        turnWheel(area, -step);
    QCOMPARE(surface->size(), start);
    // and in one turn of the wheel
    turnWheel(area, notches);
    turnWheel(area, -notches);
    QCOMPARE(surface->size(), start);
}

// Fifty notches out divide by about 117, which would leave a height of 600 at some 5 pixels if
// nothing stopped it.
void TestGridScrollArea::farZoomKeepsTheSurfaceInSight()
{
    QGridScrollArea area;
    area.resize(600, 400);
    auto *surface = new QWidget;
    surface->setFixedSize(800, 600);
    area.setWidget(surface);
    QList<QSize> out;
    for (int i = 0; i < 50; ++i) {
        turnWheel(area, -1);
        out << surface->size();
    }
    const QSize smallest = out.last();
    QVERIFY(smallest.width() < 800 && smallest.height() < 600);
    // never lost: the shorter side stops at its least, the shape stays
    for (const QSize &size : out) {
        QVERIFY2(size.height() >= QGridScrollArea::SmallestSide, qPrintable(QString::number(size.height())));
        // 800x600 has the ratio 4:3, so width * 3 equals height * 4 before rounding. Rounding each
        // side by up to half a pixel shifts the difference by at most 1.5 + 2 = 3.5, which the
        // limit of 4 allows.
        QVERIFY(qAbs(size.width() * 3 - size.height() * 4) <= 4);
    }
    // The zoom has to come within one notch of the limit, not stop well above it.
    QVERIFY(smallest.height() < QGridScrollArea::SmallestSide * 1.1);
    // each notch in grows it, and a notch out takes it back exactly
    QSize before = smallest;
    // Each round goes in, out and in again, a net gain of one notch, so exact return is checked at
    // every level from the smallest size up past the start.
    for (int i = 0; i < 50; ++i) {
        turnWheel(area, 1);
        const QSize grown = surface->size();
        QVERIFY(grown.width() > before.width() && grown.height() > before.height());
        turnWheel(area, -1);
        QCOMPARE(surface->size(), before);
        turnWheel(area, 1);
        before = grown;
    }
    QVERIFY(before.width() > 800 && before.height() > 600);
}

// Passing the list to the constructor appends the item and makes the list its owner. The map under
// Qt::UserRole is where the id and the thumbnail url are kept for dragContent.
QListWidgetItem *TestGridScrollArea::partItem(BomListWidget *list, int id, const QString &url)
{
    auto *item = new QListWidgetItem(QStringLiteral("part"), list);
    item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("thumb_url"), url}});
    return item;
}

// The picture is scaled to fit 120x100 with its shape kept: 300x200 shrinks by 0.4 to 120x80, and
// 100x200 by 0.5 to 50x100. The text is the part id, then the scaled width and height.
void TestGridScrollArea::dragFitsThePicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("drag");
    QTest::addColumn<QString>("html");
    QTest::newRow("wide") << QSize(300, 200) << QSize(120, 80) << QStringLiteral("17;120,80");
    QTest::newRow("tall") << QSize(100, 200) << QSize(50, 100) << QStringLiteral("17;50,100");
    QTest::newRow("exact") << QSize(120, 100) << QSize(120, 100) << QStringLiteral("17;120,100");
}

void TestGridScrollArea::dragFitsThePicture()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, drag);
    QFETCH(QString, html);
    // The size is part of the url, so each data row has a cache file of its own.
    const QString url = QStringLiteral("bom/thumb_%1x%2.png").arg(picture.width()).arg(picture.height());
    const QString file = PhotoManager::cachePathForUrlLatin1(url);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage image(picture, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QVERIFY(image.save(file, "PNG"));

    BomListWidget list;
    QListWidgetItem *item = partItem(&list, 17, url);
    QImage dragPicture;
    QString text;
    QVERIFY(BomListWidget::dragContent(item, &dragPicture, &text));
    QCOMPARE(dragPicture.size(), drag);
    QCOMPARE(text, html);
    // The centre pixel shows that the picture itself was scaled, not just an empty image of the
    // right size made.
    QCOMPARE(dragPicture.pixelColor(drag.width() / 2, drag.height() / 2), QColor(200, 120, 40));
}

void TestGridScrollArea::partWithoutPictureStartsNoDrag()
{
    BomListWidget list;
    QListWidgetItem *empty = partItem(&list, 5, QString());
    QListWidgetItem *missing = partItem(&list, 6, QStringLiteral("bom/none.png"));
    const QString broken = PhotoManager::cachePathForUrlLatin1(QStringLiteral("bom/broken.png"));
    QDir().mkpath(QFileInfo(broken).absolutePath());
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file exists but does not decode, which is a different case from an item with an empty
    // url.
    file.write("not a picture");
    file.close();
    QListWidgetItem *unreadable = partItem(&list, 7, QStringLiteral("bom/broken.png"));
    QImage picture;
    QString text;
    QVERIFY(!BomListWidget::dragContent(empty, &picture, &text));
    QVERIFY(!BomListWidget::dragContent(unreadable, &picture, &text));
    QVERIFY(text.isEmpty());
    Q_UNUSED(missing)
}

// The signal belongs to the right button alone, and its argument is the position in viewport
// coordinates. The left click comes first to show that it leaves the spy at zero.
void TestGridScrollArea::rightReleaseIsReported()
{
    BomListWidget list;
    list.resize(200, 200);
    partItem(&list, 1, QString());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy spy(&list, &BomListWidget::sMouseRelease);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(40, 12));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(40, 12));
}

VOMIX_TEST_MAIN(TestGridScrollArea)
#include "tst_gridscrollarea.moc"
