#include "picturebundles.h"
#include "picturetable.h"
#include "quicklinkcellwgt.h"
#include "testmain.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void loadPictureBundles()
{
#define VOMIX_LOAD_BUNDLE(name) Q_INIT_RESOURCE(name);
    VOMIX_PICTURE_BUNDLES(VOMIX_LOAD_BUNDLE)
#undef VOMIX_LOAD_BUNDLE
}

namespace {

// The share of the picture's visible pixels each colour covers, largest
// first. Channels are read at 16 levels, so that the steps of a gradient, edge
// smoothing or JPEG noise do not count as colours of their own, nor split one.
QList<qreal> colourShares(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    int visible = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            ++visible;
            ++counts[line[x] & 0xf0f0f0f0];
        }
    }
    QList<qreal> shares;
    for (const int count : qAsConst(counts))
        shares << qreal(count) / visible;
    std::sort(shares.begin(), shares.end(), std::greater<qreal>());
    return shares;
}

// How many colours cover at least 5% of the visible pixels each.
int strongColours(const QImage &picture)
{
    const QList<qreal> shares = colourShares(picture);
    return int(std::count_if(shares.cbegin(), shares.cend(), [](qreal share) { return share >= 0.05; }));
}

} // namespace

// Every picture the program names loads from its resources, with the size
// of its row in the picture table, and is more than a flat square.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void colourCount_data();
    void colourCount();
    void namedPictures_data();
    void namedPictures();
    void quickLinkTiles();
    void namesStayInsideImages_data();
    void namesStayInsideImages();
    void animationsTurn();

private:
    PictureTable m_table;
    // picture name -> the source that names it
    QList<QPair<QString, QString>> m_used;
};

void TestPictures::initTestCase()
{
    loadPictureBundles();
    QVERIFY2(m_table.load(QStringLiteral(PICTURE_TABLE)), qPrintable(m_table.error()));
    QFile list(QStringLiteral(PICTURE_NAMES));
    QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(list.fileName()));
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() == 2)
            m_used.append({QString::fromUtf8(cells.at(0)), QString::fromUtf8(cells.at(1))});
    }
    // the scan reads code and forms alike
    const auto named = [this](const QString &name, const QString &suffix) {
        for (const auto &use : m_used) {
            if (use.first == name && use.second.endsWith(suffix))
                return true;
        }
        return false;
    };
    QVERIFY(named(QStringLiteral("home_bg.jpg"), QStringLiteral(".ui")));
    QVERIFY(named(QStringLiteral("min_exit.png"), QStringLiteral(".cpp")));
}

// The yardstick itself: a flat square or one with a speck fails it.
void TestPictures::colourCount_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("strong");

    QImage flat(40, 40, QImage::Format_ARGB32);
    flat.fill(QColor(254, 69, 0));
    QTest::newRow("flat") << flat << 1;

    QImage speck = flat;
    speck.setPixelColor(3, 3, Qt::white);
    QTest::newRow("one pixel apart") << speck << 1;

    QImage clearAround(40, 40, QImage::Format_ARGB32);
    clearAround.fill(Qt::transparent);
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 30; ++x)
            clearAround.setPixelColor(x, y, Qt::white);
    }
    QTest::newRow("one colour on clear") << clearAround << 1;

    QImage nearlyFlat = flat;
    for (int x = 0; x < 40; ++x)
        nearlyFlat.setPixelColor(x, 0, QColor(255, 70, 1));
    QTest::newRow("shade below the levels") << nearlyFlat << 1;

    QImage badge = clearAround;
    for (int y = 18; y < 23; ++y) {
        for (int x = 14; x < 26; ++x)
            badge.setPixelColor(x, y, Qt::red);
    }
    QTest::newRow("mark on a plate") << badge << 2;
}

void TestPictures::colourCount()
{
    QFETCH(QImage, picture);
    QFETCH(int, strong);
    QCOMPARE(strongColours(picture), strong);
}

// A name put together at run time ("home_icon_%1.png", "home_" + stem)
// stands for the rows it matches; it must match one at least.
void TestPictures::namedPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QSet<QString> seen;
    for (const auto &use : m_used) {
        const QString &name = use.first;
        QStringList names;
        const bool whole = !name.contains(QLatin1Char('%')) && name.contains(QLatin1Char('.'));
        if (whole) {
            names << name;
        } else {
            QStringList parts = name.split(QRegularExpression(QStringLiteral("%\\d")));
            for (QString &part : parts)
                part = QRegularExpression::escape(part);
            const QRegularExpression rows(QStringLiteral("^") + parts.join(QStringLiteral(".+")));
            for (const PictureRow &row : m_table.rows()) {
                if (rows.match(row.name).hasMatch())
                    names << row.name;
            }
            if (names.isEmpty())
                names << name; // fails below: nothing matches
        }
        for (const QString &n : names) {
            if (seen.contains(n))
                continue;
            seen.insert(n);
            QTest::newRow(qPrintable(n)) << n << use.second;
        }
    }
}

void TestPictures::namedPictures()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    const PictureRow *row = m_table.find(name);
    QVERIFY2(row, qPrintable(QStringLiteral("%1 (named in %2) has no row in resources/pictures.tsv").arg(name, source)));
    const QString path = QStringLiteral(":/images/") + name;
    QVERIFY2(QFile::exists(path), qPrintable(QStringLiteral("%1 is in no resource bundle").arg(name)));
    const QImage picture(path);
    QVERIFY2(!picture.isNull(), qPrintable(QStringLiteral("%1 does not load").arg(name)));
    QCOMPARE(picture.size(), row->size);
    const QList<qreal> shares = colourShares(picture);
    QVERIFY2(strongColours(picture) >= 2,
             qPrintable(QStringLiteral("%1 is one flat colour: its second colour covers %2%")
                                .arg(name)
                                .arg(shares.size() > 1 ? shares.at(1) * 100 : 0, 0, 'f', 1)));
}

// A name may sit in one folder below images/, never outside it.
void TestPictures::namesStayInsideImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain") << "a.png" << true;
    QTest::newRow("folder") << "client/a.png" << true;
    QTest::newRow("up") << "../a.png" << false;
    QTest::newRow("up in folder") << "client/../a.png" << false;
    QTest::newRow("absolute") << "/a.png" << false;
    QTest::newRow("empty folder") << "client//a.png" << false;
    QTest::newRow("two folders") << "a/b/c.png" << false;
}

void TestPictures::namesStayInsideImages()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    PictureTable table;
    const QByteArray row = name.toUtf8() + "\t12x12\ticon\tgo-down\t#000000 circle:#e1e1e1\n";
    QCOMPARE(table.parse(row), taken);
    if (taken)
        QVERIFY(table.find(name));
}

// Each quick-link tile finds both of its pictures.
void TestPictures::quickLinkTiles()
{
    int tiles = 0;
    for (int type = 0; type <= 20; ++type) {
        for (const bool normal : {true, false}) {
            const QString path = QuickLinkCellWgt::pictureFor(type, normal);
            if (path.isEmpty())
                continue;
            ++tiles;
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        }
    }
    QVERIFY(tiles > 0);
}

// A .gif of the table is an animation: its frames differ and keep the size.
void TestPictures::animationsTurn()
{
    int animations = 0;
    for (const PictureRow &row : m_table.rows()) {
        if (!row.name.endsWith(QLatin1String(".gif")))
            continue;
        ++animations;
        QImageReader reader(QStringLiteral(":/images/") + row.name);
        QVERIFY2(reader.supportsAnimation(), qPrintable(row.name));
        QVERIFY2(reader.imageCount() > 1, qPrintable(row.name));
        const QImage first = reader.read();
        const QImage second = reader.read();
        QCOMPARE(first.size(), row.size);
        QCOMPARE(second.size(), row.size);
        QVERIFY2(first != second, qPrintable(row.name));
    }
    if (animations == 0)
        QSKIP("the table has no animation");
}

VOMIX_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
