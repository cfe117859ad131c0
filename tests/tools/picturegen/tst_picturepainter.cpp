#include "picturepainter.h"
#include "picturetable.h"
#include "testmain.h"

namespace {

const QColor Frame(0x6b, 0x7b, 0x86);
const QColor Glass(0xbf, 0xe8, 0xf2);
const QColor Edge(0x34, 0x44, 0x4e);
const QColor Arrow(0xe8, 0x59, 0x0c);

PictureRow panesRow(const QString &source)
{
    PictureTable table;
    const QByteArray line = "p.png\t160x64\tpanes\t" + source.toUtf8() + "\t#6b7b86 #bfe8f2 edge:#34444e arrow:#e8590c\n";
    if (!table.parse(line) || table.rows().size() != 1)
        return PictureRow();
    return table.rows().first();
}

// The colours met along the picture's middle line, from x0 to x1, each
// run of one colour once.
QList<QColor> runs(const QImage &image, int y, int x0, int x1)
{
    QList<QColor> seen;
    for (int x = x0; x <= x1; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (seen.isEmpty() || seen.last() != c)
            seen << c;
    }
    return seen;
}

} // namespace

// The sash layout pictures: panes side by side inside the frame, overlaps
// where the mask says, the pane painted later on top.
class TestPicturePainter : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void overlapShowsThePaneOnTop_data();
    void overlapShowsThePaneOnTop();
    void arrowsOnSlidingPanesOnly();
    void badSources_data();
    void badSources();

private:
    IconTheme m_theme{QStringLiteral("/nonexistent")};
};

// Pane count and overlaps, read along a row near the top of the glass
// (above the arrows): each pane is glass between edges, and the frame
// shows only at the two ends.
void TestPicturePainter::layout_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("panes");
    QTest::addColumn<QList<bool>>("overlaps");

    QTest::newRow("two overlapping") << "2 1 12" << 2 << QList<bool>{true};
    QTest::newRow("two apart") << "2 0 12" << 2 << QList<bool>{false};
    QTest::newRow("three, second pair") << "3 2 123" << 3 << QList<bool>{false, true};
    QTest::newRow("three, both pairs") << "3 3 321" << 3 << QList<bool>{true, true};
    QTest::newRow("four, outer pairs") << "4 5 2314" << 4 << QList<bool>{true, false, true};
}

void TestPicturePainter::layout()
{
    QFETCH(QString, source);
    QFETCH(int, panes);
    QFETCH(QList<bool>, overlaps);
    const PictureRow row = panesRow(source);
    QCOMPARE(row.kind, QStringLiteral("panes"));
    PicturePainter painter(m_theme);
    const QList<QImage> frames = painter.paint(row);
    QVERIFY2(frames.size() == 1, qPrintable(painter.error()));
    const QImage image = frames.first().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(160, 64));

    const int bar = PicturePainter::frameBar(image.size());
    const int y = bar + PicturePainter::paneEdge + 2;
    QCOMPARE(image.pixelColor(0, y), Frame);
    QCOMPARE(image.pixelColor(159, y), Frame);
    // glass runs, each between edges, one per pane
    const QList<QColor> seen = runs(image, y, bar, 159 - bar);
    QCOMPARE(seen.first(), Edge);
    QCOMPARE(seen.last(), Edge);
    QCOMPARE(seen.count(Glass), panes);
    QVERIFY(!seen.contains(Frame));

    // the panes span the clear width; neighbours share a strip where the
    // mask sets their bit and only touch where it does not
    const QList<QRect> rects = PicturePainter::paneRects(image.size(), panes, [&] {
        int mask = 0;
        for (int i = 0; i < overlaps.size(); ++i)
            mask |= overlaps.at(i) ? 1 << i : 0;
        return mask;
    }());
    QCOMPARE(rects.size(), panes);
    QCOMPARE(rects.first().left(), bar);
    QCOMPARE(rects.last().right(), 159 - bar);
    for (int i = 0; i + 1 < panes; ++i) {
        if (overlaps.at(i))
            QVERIFY2(rects.at(i + 1).left() < rects.at(i).right() - PicturePainter::paneEdge * 2,
                     qPrintable(QStringLiteral("panes %1 and %2 do not overlap").arg(i).arg(i + 1)));
        else
            QCOMPARE(rects.at(i + 1).left(), rects.at(i).right() + 1);
    }
}

// In the strip two panes share, the edge of the pane on top crosses it and
// the edge of the one below is hidden.
void TestPicturePainter::overlapShowsThePaneOnTop_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("leftOnTop");
    QTest::newRow("left inside") << "2 1 21" << true;
    QTest::newRow("right inside") << "2 1 12" << false;
}

void TestPicturePainter::overlapShowsThePaneOnTop()
{
    QFETCH(QString, source);
    QFETCH(bool, leftOnTop);
    PicturePainter painter(m_theme);
    const QList<QImage> frames = painter.paint(panesRow(source));
    QVERIFY2(frames.size() == 1, qPrintable(painter.error()));
    const QImage image = frames.first().convertToFormat(QImage::Format_ARGB32);
    const QList<QRect> rects = PicturePainter::paneRects(image.size(), 2, 1);
    const int y = PicturePainter::frameBar(image.size()) + PicturePainter::paneEdge + 2;
    // the left pane's right edge and the right pane's left edge, both inside the strip
    const int leftEdge = rects.at(0).right();
    const int rightEdge = rects.at(1).left();
    QCOMPARE(image.pixelColor(leftEdge, y), leftOnTop ? Edge : Glass);
    QCOMPARE(image.pixelColor(rightEdge, y), leftOnTop ? Glass : Edge);
    // the glass of the strip's middle belongs to the pane on top: glass either way
    QCOMPARE(image.pixelColor((leftEdge + rightEdge) / 2, y), Glass);
}

// A pane that shares a strip with a neighbour slides: it carries an arrow;
// the fixed pane of "3 2 123" does not.
void TestPicturePainter::arrowsOnSlidingPanesOnly()
{
    PicturePainter painter(m_theme);
    const QList<QImage> frames = painter.paint(panesRow(QStringLiteral("3 2 123")));
    QVERIFY2(frames.size() == 1, qPrintable(painter.error()));
    const QImage image = frames.first().convertToFormat(QImage::Format_ARGB32);
    const QList<QRect> rects = PicturePainter::paneRects(image.size(), 3, 2);
    const int y = image.height() / 2;
    const auto arrowIn = [&](const QRect &r) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y) == Arrow)
                return true;
        }
        return false;
    };
    QVERIFY(!arrowIn(rects.at(0)));
    QVERIFY(arrowIn(rects.at(1)));
    QVERIFY(arrowIn(rects.at(2)));
}

void TestPicturePainter::badSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("one pane") << "1 0 1";
    QTest::newRow("five panes") << "5 0 12345";
    QTest::newRow("mask too big") << "2 2 12";
    QTest::newRow("order repeats") << "3 1 113";
    QTest::newRow("order out of range") << "3 1 124";
    QTest::newRow("order too short") << "3 1 12";
    QTest::newRow("order too long") << "2 1 123";
    QTest::newRow("not a number") << "two 1 12";
    QTest::newRow("missing order") << "2 1";
}

void TestPicturePainter::badSources()
{
    QFETCH(QString, source);
    PicturePainter painter(m_theme);
    QVERIFY(painter.paint(panesRow(source)).isEmpty());
    QVERIFY(!painter.error().isEmpty());
}

VOMIX_TEST_MAIN(TestPicturePainter)
#include "tst_picturepainter.moc"
