#include "testmain.h"

#include "bomarea.h"
#include "testpictures.h"
#include "vxproductscene.h"
#include "vxproductsceneroommodel.h"
#include "vxroomareaitem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

// Every reader of outline text in the scene gets the same texts, damaged
// ones included, and reads what the one outline reader reads: a pair that
// is not two numbers is skipped, never taken as 0.
class TestOutlineReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void readersAgree_data();
    void readersAgree();

private:
    QTemporaryDir m_folder;
    QString m_texture;
};

using Points = QVector<QPointF>;
Q_DECLARE_METATYPE(Points)

void TestOutlineReaders::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_texture = m_folder.filePath("texture.png");
    QFile file(m_texture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(20, 20, Qt::darkYellow));
}

void TestOutlineReaders::readersAgree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Points>("points");  // every readable point, in order
    QTest::addColumn<int>("polygons");   // parts with at least one readable point
    QTest::addColumn<bool>("wellFormed");

    const QPointF a(0.1, 0.2);
    const QPointF b(0.5, 0.2);
    const QPointF c(0.5, 0.6);
    QTest::newRow("plain") << "0.1,0.2;0.5,0.2;0.5,0.6;t" << Points{a, b, c} << 1 << true;
    QTest::newRow("two polygons") << "0.1,0.2;0.5,0.2;t0.5,0.6;t" << Points{a, b, c} << 2 << true;
    QTest::newRow("exponent") << "1e-1,0.2;0.5,2e-1;t" << Points{a, b} << 1 << true;
    QTest::newRow("empty pairs") << "0.1,0.2;;0.5,0.2;t" << Points{a, b} << 1 << true;
    QTest::newRow("letter for x") << "0.1,0.2;x,0.7;0.5,0.6;t" << Points{a, c} << 1 << false;
    QTest::newRow("number with text") << "0.1,0.2;0.5abc,0.2;0.5,0.6;t" << Points{a, c} << 1 << false;
    QTest::newRow("one number") << "0.1,0.2;0.3;0.5,0.6;t" << Points{a, c} << 1 << false;
    QTest::newRow("three numbers") << "0.1,0.2;0.4,0.5,0.6;0.5,0.2;t" << Points{a, b} << 1 << false;
    QTest::newRow("unreadable polygon") << "a,b;t0.1,0.2;0.5,0.2;t" << Points{a, b} << 1 << false;
    QTest::newRow("empty") << "" << Points{} << 0 << true;
}

void TestOutlineReaders::readersAgree()
{
    QFETCH(QString, text);
    QFETCH(Points, points);
    QFETCH(int, polygons);
    QFETCH(bool, wellFormed);

    // the product's material areas
    QCOMPARE(BomArea(QVariantMap{{"select_area", text}}).area, QPolygonF(points));
    // the room's areas
    QCOMPARE(polygonFromString(text), QPolygonF(points));

    // the room's shelter text becomes one mask per polygon that outlines something
    const QVariantList masks = VXProductSceneRoomModel::maskRecords(text);
    QCOMPARE(masks.size(), polygons);
    Points masked;
    for (const QVariant &mask : masks) {
        const QString outline = mask.toMap().value("select_area").toString();
        QVERIFY(outline.endsWith('t'));
        masked += polygonFromString(outline);
    }
    QCOMPARE(masked, points);

    // the door setting's bars: one damaged pair spoils the picture
    const QByteArray setting = QByteArray(R"({"setting":{"width":200,"height":100,"frame_bar_width":10},)")
            + R"("barArea":[")" + text.toUtf8() + R"("]})";
    const QPixmap door = VXProductScene::doorColourPixmap(
            QString(), m_texture, QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(setting))));
    QCOMPARE(door.isNull(), !wellFormed);
}

VOMIX_TEST_MAIN(TestOutlineReaders)
#include "tst_outlinereaders.moc"
