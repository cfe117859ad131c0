/*
 * Checks the text form of outline polygons, in which each point is "x,y;" and each polygon ends in
 * "t". Coordinates are fractions of a picture's size, and the overloads with an origin and a size
 * convert them from and to scene points. The slots cover writing in the Compact and Fixed formats,
 * reading back, and what is dropped from damaged input. Writing is all or nothing, while reading
 * keeps the good points and reports the loss through a flag. No state is shared between slots.
 */
#include "outlinetext.h"
#include "testmain.h"

using OutlineText::Polygon;

// The format and both kinds of point list serve as table columns, which Qt Test stores in
// QVariants.
Q_DECLARE_METATYPE(OutlineText::Format)
Q_DECLARE_METATYPE(QList<QPointF>)
Q_DECLARE_METATYPE(QList<QList<QPointF>>)

class TestOutlineText : public QObject
{
    Q_OBJECT

private slots:
    void writesNumbers_data();
    void writesNumbers();
    void numbersReadBack_data();
    void numbersReadBack();
    void writesPolygonOfPicturePoints();
    void writesNoNanNorInf();
    void readsNoNanNorInf();
    void readsPolygons_data();
    void readsPolygons();
    void mapsOntoPicture();
    void flatReadingIgnoresTerminators();
    void terminatesOnce();
};

// Compact keeps four significant digits and drops trailing zeros, so 1.23456 becomes 1.235 with
// only three decimals. Fixed writes six decimals whatever the value.
void TestOutlineText::writesNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<OutlineText::Format>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("half") << 0.5 << OutlineText::Compact << "0.5";
    QTest::newRow("four digits") << 0.24681 << OutlineText::Compact << "0.2468";
    // Rounded to four digits this is 1.000, and the trailing zeros go.
    QTest::newRow("rounds up") << 0.99996 << OutlineText::Compact << "1";
    QTest::newRow("one") << 1.0 << OutlineText::Compact << "1";
    QTest::newRow("zero") << 0.0 << OutlineText::Compact << "0";
    // Negative zero equals zero but carries a sign that plain formatting would show as "-0".
    QTest::newRow("negative zero") << -0.0 << OutlineText::Compact << "0";
    // Compact changes to exponent form below 0.0001, so readers must accept it; the next row is
    // the smallest power of ten still written plainly.
    QTest::newRow("tiny") << 0.00005 << OutlineText::Compact << "5e-05";
    QTest::newRow("just above exponent") << 0.0001 << OutlineText::Compact << "0.0001";
    // Points may lie outside the picture, so values below 0 and above 1 are written as they are
    // and not clamped.
    QTest::newRow("left of picture") << -0.125 << OutlineText::Compact << "-0.125";
    QTest::newRow("right of picture") << 1.23456 << OutlineText::Compact << "1.235";
    QTest::newRow("fixed") << 0.24681 << OutlineText::Fixed << "0.246810";
    QTest::newRow("fixed one") << 1.0 << OutlineText::Fixed << "1.000000";
    QTest::newRow("fixed tiny") << 0.00005 << OutlineText::Fixed << "0.000050";
    QTest::newRow("fixed negative") << -0.5 << OutlineText::Fixed << "-0.500000";
}

void TestOutlineText::writesNumbers()
{
    QFETCH(double, value);
    QFETCH(OutlineText::Format, format);
    QFETCH(QString, text);
    QCOMPARE(OutlineText::number(value, format), text);
}

void TestOutlineText::numbersReadBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("tolerance");

    // A tolerance of 0 suits values that four significant digits hold in full. Only 0.24681 loses
    // something: Compact writes 0.2468, which is off by 0.00001.
    QTest::newRow("half") << 0.5 << 0.0;
    QTest::newRow("tiny") << 0.00005 << 0.0;
    QTest::newRow("four digits") << 0.24681 << 0.00005;
    QTest::newRow("negative") << -0.3333 << 0.0;
    QTest::newRow("beyond the edge") << 1.75 << 0.0;
}

void TestOutlineText::numbersReadBack()
{
    QFETCH(double, value);
    QFETCH(double, tolerance);
    for (OutlineText::Format format : {OutlineText::Compact, OutlineText::Fixed}) {
        // The value goes in as x and its negative as y, so every row tests both signs.
        const QString text = OutlineText::polygonText(Polygon{QPointF(value, -value)}, format);
        const QList<Polygon> read = OutlineText::readPolygons(text);
        // Both sizes are checked before first() is used, since that call needs a list that is not
        // empty.
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().size(), 1);
        // Six decimals can be off by half of the last place, 5e-7, so Fixed gets at least that
        // much slack.
        const double slack = format == OutlineText::Fixed ? qMax(tolerance, 5e-7) : tolerance;
        QVERIFY2(qAbs(read.first().first().x() - value) <= slack, qPrintable(text));
        QVERIFY2(qAbs(read.first().first().y() + value) <= slack, qPrintable(text));
    }
}

void TestOutlineText::writesPolygonOfPicturePoints()
{
    // a picture of 200 x 100 placed at (10, 20) in its scene
    const QPointF origin(10, 20);
    const QSizeF size(200, 100);
    const Polygon points{QPointF(210, 120), QPointF(10, 120), QPointF(10, 20), QPointF(0, 70)};
    // Each point becomes (point - origin) / size: (210 - 10) / 200 = 1 and (120 - 20) / 100 = 1.
    // The last point lies left of the picture: (0 - 10) / 200 = -0.05.
    QCOMPARE(OutlineText::polygonText(points, origin, size, OutlineText::Compact),
             QStringLiteral("1,1;0,1;0,0;-0.05,0.5;t"));
    QCOMPARE(OutlineText::polygonText(points.mid(0, 1), origin, size, OutlineText::Fixed),
             QStringLiteral("1.000000,1.000000;t"));

    // reading maps back onto the same picture
    const QList<Polygon> read = OutlineText::readPolygons(
        OutlineText::polygonText(points, origin, size, OutlineText::Compact), origin, size);
    QCOMPARE(read, QList<Polygon>{points});
}

// One coordinate that is not finite empties the whole text, and one damaged polygon empties the
// whole list. Leaving out just the bad point would store an outline of another shape.
void TestOutlineText::writesNoNanNorInf()
{
    const double nan = qQNaN();
    const double inf = qInf();
    for (OutlineText::Format format : {OutlineText::Compact, OutlineText::Fixed}) {
        QCOMPARE(OutlineText::number(nan, format), QString());
        QCOMPARE(OutlineText::number(-inf, format), QString());
        const Polygon damaged{QPointF(0.5, 0.5), QPointF(nan, 0.25)};
        QCOMPARE(OutlineText::pointsText(damaged, format), QString());
        QCOMPARE(OutlineText::polygonText(damaged, format), QString());
        QCOMPARE(OutlineText::polygonText(Polygon{QPointF(inf, 0)}, format), QString());
        const Polygon good{QPointF(0.5, 0.5)};
        QCOMPARE(OutlineText::polygonsText({good, damaged}, format), QString());
        // The counter-check: a list of two good polygons does give text, so the empty result above
        // comes from the damaged one.
        QVERIFY(!OutlineText::polygonsText({good, good}, format).isEmpty());
    }

    // a picture that did not load has no size: nothing is measured against it
    const Polygon points{QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)};
    // Covers no size, one side missing, a negative size and a size that is not a number. Each
    // would make the fractions infinite, undefined or flipped.
    for (const QSizeF &size : {QSizeF(0, 0), QSizeF(400, 0), QSizeF(0, 300), QSizeF(-1, -1), QSizeF(nan, 300)})
        QCOMPARE(OutlineText::polygonText(points, QPointF(), size, OutlineText::Compact), QString());
    QCOMPARE(OutlineText::polygonText(points, QPointF(nan, 0), QSizeF(400, 300), OutlineText::Compact), QString());
    // so small a picture that a fraction overflows
    QCOMPARE(OutlineText::polygonText(points, QPointF(), QSizeF(1e-310, 1e-310), OutlineText::Compact), QString());
    // The same points with a usable size are written, which shows that the points were not the
    // cause of the empty texts.
    QCOMPARE(OutlineText::polygonText(points, QPointF(), QSizeF(10, 10), OutlineText::Compact),
             QStringLiteral("0,0;1,0;1,1;t"));
}

void TestOutlineText::readsNoNanNorInf()
{
    bool wellFormed = true;
    // Three of the four pairs hold nan or inf and are dropped one by one; the pair 0.25,0.5
    // survives. The flag starts as true, so false has to come from the call.
    const QList<Polygon> read = OutlineText::readPolygons("nan,nan;0.5,inf;0.25,0.5;-inf,0;t", &wellFormed);
    QCOMPARE(read, QList<Polygon>{Polygon{QPointF(0.25, 0.5)}});
    QVERIFY(!wellFormed);
}

// The flag turns false when a pair had to be dropped, yet the readable points are still returned.
// Empty pieces do not count as damage.
void TestOutlineText::readsPolygons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Polygon>>("polygons");
    QTest::addColumn<bool>("wellFormed");

    const Polygon quarter{QPointF(0, 0), QPointF(0.5, 0), QPointF(0.5, 0.5), QPointF(0, 0.5)};
    // Empty text gives no polygons at all, not a single empty one.
    QTest::newRow("empty") << QString() << QList<Polygon>() << true;
    QTest::newRow("only terminators") << "tt" << QList<Polygon>() << true;
    QTest::newRow("one") << "0,0;0.5,0;0.5,0.5;0,0.5;t" << QList<Polygon>{quarter} << true;
    QTest::newRow("two") << "0,0;0.5,0;0.5,0.5;0,0.5;t0.1,0.2;0.3,0.4;t"
                         << QList<Polygon>{quarter, Polygon{QPointF(0.1, 0.2), QPointF(0.3, 0.4)}} << true;
    // The last polygon counts even when its terminator is absent.
    QTest::newRow("without final t") << "0.1,0.2;0.3,0.4"
                                     << QList<Polygon>{Polygon{QPointF(0.1, 0.2), QPointF(0.3, 0.4)}} << true;
    QTest::newRow("exponent and spaces") << " 5e-05 , 1E-1 ;t"
                                         << QList<Polygon>{Polygon{QPointF(0.00005, 0.1)}} << true;
    QTest::newRow("six decimals") << "0.250000,0.750000;t"
                                  << QList<Polygon>{Polygon{QPointF(0.25, 0.75)}} << true;
    QTest::newRow("pair without comma") << "0.5;0.1,0.2;t"
                                        << QList<Polygon>{Polygon{QPointF(0.1, 0.2)}} << false;
    // A pair with a surplus field is dropped whole; its first two numbers are not used.
    QTest::newRow("three fields") << "0.1,0.2,0.3;0.4,0.5;t"
                                  << QList<Polygon>{Polygon{QPointF(0.4, 0.5)}} << false;
    QTest::newRow("not a number") << "x,0.2;0.4,0.5;0.6,;t"
                                  << QList<Polygon>{Polygon{QPointF(0.4, 0.5)}} << false;
    // Numbers written with a decimal comma fall apart into four fields, so nothing is read instead
    // of wrong points.
    QTest::newRow("decimal comma") << "0,5,0,5;t" << QList<Polygon>() << false;
    // The first polygon loses both of its pieces and vanishes from the list, so the positions of
    // later polygons can shift.
    QTest::newRow("nothing readable") << "a;b;t0.1,0.1;t"
                                      << QList<Polygon>{Polygon{QPointF(0.1, 0.1)}} << false;
    QTest::newRow("doubled semicolons") << "0.1,0.1;;0.2,0.2;t"
                                        << QList<Polygon>{Polygon{QPointF(0.1, 0.1), QPointF(0.2, 0.2)}} << true;
}

void TestOutlineText::readsPolygons()
{
    QFETCH(QString, text);
    QFETCH(QList<Polygon>, polygons);
    QFETCH(bool, wellFormed);

    // Starts as the opposite of the expected value, so a call that leaves the flag untouched
    // fails.
    bool ok = !wellFormed;
    QCOMPARE(OutlineText::readPolygons(text, &ok), polygons);
    QCOMPARE(ok, wellFormed);
    // the flag is optional
    QCOMPARE(OutlineText::readPolygons(text), polygons);
}

void TestOutlineText::mapsOntoPicture()
{
    const QList<Polygon> read = OutlineText::readPolygons(QStringLiteral("0,0;1,0.5;-0.1,1;t"),
                                                          QPointF(5, 7), QSizeF(100, 40));
    // Each point becomes origin + fraction * size: 5 + 1 * 100 = 105 and 7 + 0.5 * 40 = 27. The
    // outer parentheses keep the commas within the braces from splitting the macro's arguments.
    QCOMPARE(read, (QList<Polygon>{Polygon{QPointF(5, 7), QPointF(105, 27), QPointF(-5, 47)}}));
}

void TestOutlineText::flatReadingIgnoresTerminators()
{
    bool ok = false;
    // Points of all polygons run together into one list; the "t" between them is no damage.
    QCOMPARE(OutlineText::readAllPoints(QStringLiteral("0.1,0.2;t0.3,0.4;t"), &ok),
             (Polygon{QPointF(0.1, 0.2), QPointF(0.3, 0.4)}));
    QVERIFY(ok);
    // Each piece keeps its last semicolon and loses its "t", and the empty piece from the doubled
    // "t" is left out.
    QCOMPARE(OutlineText::splitPolygons(QStringLiteral("a;tb;tt")), (QStringList{"a;", "b;"}));
}

// Adding the terminator twice changes nothing, so callers may pass text that already has one.
// Empty text becomes a lone "t", which reads back as no polygons.
void TestOutlineText::terminatesOnce()
{
    QCOMPARE(OutlineText::terminated(QStringLiteral("0,0;")), QStringLiteral("0,0;t"));
    QCOMPARE(OutlineText::terminated(QStringLiteral("0,0;t")), QStringLiteral("0,0;t"));
    QCOMPARE(OutlineText::terminated(QString()), QStringLiteral("t"));
}

VOMIX_TEST_MAIN(TestOutlineText)
#include "tst_outlinetext.moc"
