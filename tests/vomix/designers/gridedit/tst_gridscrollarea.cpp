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
    void dragFitsThePicture_data();
    void dragFitsThePicture();
    void partWithoutPictureStartsNoDrag();
    void rightReleaseIsReported();

private:
    QListWidgetItem *partItem(BomListWidget *list, int id, const QString &url);
};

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
    const int scrolled = area.verticalScrollBar()->value();

    const QPoint at(100, 100);
    QWheelEvent wheel(at, area.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area.viewport(), &wheel);

    QCOMPARE(surface->size(), expected);
    // the wheel zooms, it never scrolls
    QCOMPARE(area.verticalScrollBar()->value(), scrolled);
}

QListWidgetItem *TestGridScrollArea::partItem(BomListWidget *list, int id, const QString &url)
{
    auto *item = new QListWidgetItem(QStringLiteral("part"), list);
    item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("thumb_url"), url}});
    return item;
}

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
