/*
 * Checks picture outline helpers: converting between cv::Mat and QImage, masking and warping a
 * picture by its outline, line angles and crossings, convex hulls, and putting corner points in
 * order. Pictures and outlines are made in memory, mostly from plain colours, so expected pixels
 * can be worked out by hand. The slots share no state and may run alone or in any order. Slots
 * with a matching _data slot run once for each row it adds.
 */
#include "cvoutline.h"
#include "outlinedetector.h"
#include "outlinegeometry.h"
#include "testmain.h"

#include <QPainter>
#include <QTransform>

#include <opencv2/imgproc.hpp>

#include <cmath>

// Qt Test keeps table columns in QVariants, so the point list has to be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(QList<QPointF>)

namespace {

// The colour channels count even at alpha 0: pixels are compared as raw ARGB values, so
// transparent black would not match.
const QRgb kTransparentWhite = qRgba(255, 255, 255, 0);

// Quadrants: red top-left, green top-right, blue bottom-right, yellow bottom-left.
QImage quadrants(int size)
{
    // A new QImage starts with undefined pixels. The four rectangles below cover all of them, and
    // for an odd size the right and bottom parts take the extra pixel: size 5 gives h = 2 and 5 -
    // 2 = 3.
    QImage image(size, size, QImage::Format_ARGB32);
    QPainter painter(&image);
    const int h = size / 2;
    painter.fillRect(0, 0, h, h, Qt::red);
    painter.fillRect(h, 0, size - h, h, Qt::green);
    painter.fillRect(h, h, size - h, size - h, Qt::blue);
    painter.fillRect(0, h, h, size - h, Qt::yellow);
    return image;
}

// The tolerance is inclusive and applies to each axis by itself, so with 3 a point that is off by
// (3, 3) still passes.
bool close(const QPointF &a, const QPointF &b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

// Makes failure messages readable: two points come out as "(1, 2) (3, 4)".
QString text(const QList<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &p : points)
        parts << QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
    return parts.join(QLatin1Char(' '));
}

// The outline of a filled quadrilateral as a contour tracer finds it.
QList<QPointF> tracedOutline(const QList<QPointF> &quad, const QSize &size)
{
    // OpenCV takes rows before columns, so the height goes first, unlike in QSize.
    cv::Mat canvas = cv::Mat::zeros(size.height(), size.width(), CV_8U);
    std::vector<cv::Point> polygon;
    // The canvas knows whole pixels only, so traced corners can lie up to half a pixel from the
    // given ones before any ordering is done.
    for (const QPointF &p : quad)
        polygon.emplace_back(int(std::lround(p.x())), int(std::lround(p.y())));
    // This fill is meant for convex shapes, so quadrilaterals added to the tables should stay
    // convex.
    cv::fillConvexPoly(canvas, polygon, cv::Scalar(255), cv::LINE_8);
    std::vector<std::vector<cv::Point>> contours;
    // CHAIN_APPROX_NONE keeps every border pixel. A simplifying mode would reduce straight edges
    // to their end points and hand the answer to the code under test.
    cv::findContours(canvas, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    QList<QPointF> outline;
    // One filled shape has one outer contour. If nothing was drawn the list stays empty, which the
    // caller notices by its size.
    if (!contours.empty())
        for (const cv::Point &p : contours.front())
            outline << QPointF(p.x, p.y);
    return outline;
}

} // namespace

// Several slots bear the name of the function they test. Inside the class the plain name finds the
// slot, so those calls need the leading :: to reach the free function.
class TestOutlineGeometry : public QObject
{
    Q_OBJECT

private slots:
    void matToImage()
    {
        // The matrix has 2 rows and 3 columns, so the picture must be 3 wide and 2 high; unequal
        // sides reveal a swap.
        cv::Mat rgb(2, 3, CV_8UC3, cv::Scalar(10, 20, 30));
        const QImage fromRgb = ::matToImage(rgb);
        QCOMPARE(fromRgb.format(), QImage::Format_RGB888);
        QCOMPARE(fromRgb.size(), QSize(3, 2));
        // Three channels are taken in RGB order: 10, 20, 30 stay red, green, blue.
        QCOMPARE(QColor(fromRgb.pixel(1, 1)), QColor(10, 20, 30));

        // Four channels are taken as BGRA, so the scalar (30, 20, 10, 128) has to read as red 10,
        // green 20, blue 30, alpha 128.
        cv::Mat bgra(2, 3, CV_8UC4, cv::Scalar(30, 20, 10, 128));
        const QImage fromBgra = ::matToImage(bgra);
        QCOMPARE(fromBgra.format(), QImage::Format_ARGB32);
        QCOMPARE(fromBgra.pixel(2, 1), qRgba(10, 20, 30, 128));
        // The picture owns its pixels.
        bgra.setTo(cv::Scalar(0, 0, 0, 0));
        QCOMPARE(fromBgra.pixel(2, 1), qRgba(10, 20, 30, 128));

        // Any type other than the two above that is tried here gives a null picture: one channel
        // fails, and so do four channels of floats. The matrices are left unfilled because only
        // their type matters.
        QVERIFY(::matToImage(cv::Mat(2, 2, CV_8UC1)).isNull());
        QVERIFY(::matToImage(cv::Mat(2, 2, CV_32FC4)).isNull());

        // There and back again.
        const QImage picture = quadrants(10);
        // The comparison holds for the format as well as the pixels; quadrants() makes ARGB32,
        // which is what a four-channel matrix turns back into.
        QCOMPARE(::matToImage(imageToMat(picture)), picture);
    }

    void polygonMaskIsTransparentWhite()
    {
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(QColor(0, 0, 0));
        // The last argument chooses the shape: true fills the polygon through the points, false an
        // ellipse. Here 29.6 and 30.4 both round to 30, so the filled square runs from 10 to 30 on
        // both axes.
        const QImage masked = maskImageByOutline(
            picture, {QPointF(10, 10), QPointF(29.6, 10), QPointF(29.6, 30.4), QPointF(10, 30.4)}, true);
        QCOMPARE(masked.size(), picture.size());
        QCOMPARE(masked.pixel(10, 10), kTransparentWhite);
        QCOMPARE(masked.pixel(30, 30), kTransparentWhite); // points round to (30, 30)
        QCOMPARE(masked.pixel(20, 20), kTransparentWhite);
        // The border itself belongs to the mask, so 9 and 31 are the first untouched coordinates
        // on either side of 10 to 30.
        QCOMPARE(masked.pixel(9, 20), qRgba(0, 0, 0, 255));
        QCOMPARE(masked.pixel(31, 20), qRgba(0, 0, 0, 255));
        QCOMPARE(masked.pixel(20, 31), qRgba(0, 0, 0, 255));
    }

    // Points 0 and 2 are opposite corners of the ellipse's box. From (10, 10) and (50, 30) follow
    // the centre (30, 20) and the half axes 20 and 10.
    void ellipseMaskUsesPointsZeroAndTwo()
    {
        QImage picture(60, 40, QImage::Format_ARGB32);
        picture.fill(QColor(0, 0, 255));
        // Points 1 and 3 are nonsense: only 0 and 2 span the ellipse.
        const QImage masked = maskImageByOutline(
            picture, {QPointF(10, 10), QPointF(500, -80), QPointF(50, 30), QPointF(-9, 77)}, false);
        QCOMPARE(masked.pixel(30, 20), kTransparentWhite); // centre
        QCOMPARE(masked.pixel(11, 20), kTransparentWhite); // near the left end of the long axis
        // Here (18/20)² + (9/10)² = 1.62, which is above 1 and so outside the ellipse, though the
        // pixel lies within the box.
        QCOMPARE(masked.pixel(12, 11), qRgba(0, 0, 255, 255)); // corner of the box, outside
        QCOMPARE(masked.pixel(5, 20), qRgba(0, 0, 255, 255));

        // A turn of 360 degrees is no turn at all.
        cv::Mat expected = imageToMat(picture);
        // Draws the same ellipse directly from the hand-computed centre and half axes. The whole
        // pictures are compared, so the line type and the filled border must agree pixel by pixel.
        cv::ellipse(expected, cv::Point(30, 20), cv::Size(20, 10), 0, 0, 360, cv::Scalar(255, 255, 255, 0), -1,
                    cv::LINE_8, 0);
        QCOMPARE(masked, ::matToImage(expected));
    }

    // A null picture stays null, and an outline of two points or none leaves the picture as it
    // was, for polygon and ellipse alike.
    void maskPassesNullAndShortOutlines()
    {
        QVERIFY(maskImageByOutline(QImage(), {QPointF(0, 0), QPointF(1, 1), QPointF(2, 0)}, true).isNull());
        const QImage picture = quadrants(10);
        QCOMPARE(maskImageByOutline(picture, {QPointF(0, 0), QPointF(5, 5)}, true), picture);
        QCOMPARE(maskImageByOutline(picture, {}, false), picture);
    }

    void maskOfAThreeChannelMatrix()
    {
        // This call passes a matrix instead of a QImage. Three channels have no room for alpha, so
        // the masked area turns plain white rather than transparent.
        cv::Mat bgr(20, 20, CV_8UC3, cv::Scalar(0, 0, 0));
        const QImage masked =
            maskImageByOutline(bgr, {QPointF(0, 0), QPointF(9, 0), QPointF(9, 9), QPointF(0, 9)}, true);
        QCOMPARE(masked.format(), QImage::Format_RGB888);
        QCOMPARE(QColor(masked.pixel(5, 5)), QColor(Qt::white));
        QCOMPARE(QColor(masked.pixel(15, 15)), QColor(Qt::black));
    }

    void warpToTheBoundingRectangle()
    {
        const QImage picture = quadrants(100);
        // A quadrilateral spanning (10, 20) to (190, 140): without its points the
        // picture is stretched over the 180 x 120 rectangle.
        const QList<QPointF> quad{QPointF(30, 20), QPointF(190, 40), QPointF(170, 140), QPointF(10, 110)};
        const QImage warped = warpImageToQuad(picture, quad, false);
        // The size comes from the extremes of the points: 190 - 10 = 180 and 140 - 20 = 120.
        QCOMPARE(warped.size(), QSize(180, 120));
        // The picture is stretched by 1.8 and 1.2, which puts the colour seams at x = 90 and y =
        // 60, far from these probes one pixel inside each corner.
        QCOMPARE(QColor(warped.pixel(1, 1)), QColor(Qt::red));
        QCOMPARE(QColor(warped.pixel(178, 1)), QColor(Qt::green));
        QCOMPARE(QColor(warped.pixel(178, 118)), QColor(Qt::blue));
        QCOMPARE(QColor(warped.pixel(1, 118)), QColor(Qt::yellow));

        // Five points: the rectangle too, even with the points asked for.
        QList<QPointF> five = quad;
        // The fifth point lies inside the existing bounds, so the rectangle does not change and
        // the result can be compared with the earlier one as a whole.
        five << QPointF(100, 100);
        QCOMPARE(warpImageToQuad(picture, five, true), warped);
    }

    void warpIntoTheQuadrilateral()
    {
        const QImage picture = quadrants(100);
        const QList<QPointF> quad{QPointF(30, 20), QPointF(190, 40), QPointF(170, 140), QPointF(10, 110)};
        const QImage warped = warpImageToQuad(picture, quad, true);
        QCOMPARE(warped.size(), QSize(180, 120));

        // Each corner of the quadrilateral (less the box's top-left) holds the
        // matching corner of the picture; outside it stays transparent.
        const QPointF origin(10, 20);
        // Moves the points into the coordinates of the result, whose top-left is the box's corner:
        // (20, 0), (180, 20), (160, 120), (0, 90).
        QPolygonF target;
        for (const QPointF &p : quad)
            target << p - origin;
        const QPointF centre = (target[0] + target[1] + target[2] + target[3]) / 4;
        const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < 4; ++i) {
            // Steps 6% from the corner towards the average of the corners, here (90, 57.5), to
            // keep clear of the blended edge. For corner 0 that is (20, 0) + (70, 57.5) * 0.06 =
            // (24.2, 3.45), so pixel (24, 3) is read.
            const QPointF inside = target[i] + (centre - target[i]) * 0.06;
            QCOMPARE(QColor(warped.pixel(inside.toPoint())), colours[i]);
        }
        QCOMPARE(qAlpha(warped.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(warped.pixel(179, 119)), 0);

        // Where the transform sends the picture's centre, the four colours meet.
        QTransform transform;
        QPolygonF source;
        source << QPointF(0, 0) << QPointF(100, 0) << QPointF(100, 100) << QPointF(0, 100);
        // quadToQuad pairs the corners by index and returns false when no transform exists, so
        // both lists must run in the same order.
        QVERIFY(QTransform::quadToQuad(source, target, transform));
        // Under perspective this is where the target's diagonals cross, about (86, 56.6), and not
        // the average of its corners. A warp that merely stretched the halves evenly would put the
        // seam elsewhere.
        const QPointF middle = transform.map(QPointF(50, 50));
        QCOMPARE(QColor(warped.pixel((middle + QPointF(-4, -4)).toPoint())), QColor(Qt::red));
        QCOMPARE(QColor(warped.pixel((middle + QPointF(4, 4)).toPoint())), QColor(Qt::blue));
    }

    void warpPassesWhatItCannotUse()
    {
        const QImage picture = quadrants(20);
        // Two points are too few even when warping into the points is asked for, so the picture
        // comes back unchanged.
        QCOMPARE(warpImageToQuad(picture, {QPointF(0, 0), QPointF(5, 5)}, true), picture);
        QVERIFY(warpImageToQuad(QImage(), {QPointF(0, 0), QPointF(5, 0), QPointF(5, 5)}, false).isNull());
        // Three points in a row have no perspective transform.
        QCOMPARE(warpImageToQuad(picture, {QPointF(0, 0), QPointF(5, 0), QPointF(10, 0), QPointF(20, 0)}, true),
                 picture);
    }

    // Angles are degrees from 0 up to 360, counter-clockwise as seen on the screen. As y grows
    // downwards, a line going down gives 270 and not -90.
    void lineAngle()
    {
        QCOMPARE(::lineAngle(QPointF(0, 0), QPointF(10, 0)), 0.0);
        QCOMPARE(::lineAngle(QPointF(0, 0), QPointF(0, -10)), 90.0); // up on screen
        QCOMPARE(::lineAngle(QPointF(0, 0), QPointF(-10, 0)), 180.0);
        QCOMPARE(::lineAngle(QPointF(0, 0), QPointF(0, 10)), 270.0);
    }

    void lineIntersection()
    {
        // A vertical line has no finite slope, so it is tried both as the first and as the second
        // line; x = 5 and y = 7 cross at (5, 7) either way.
        QCOMPARE(::lineIntersection(QPointF(5, -3), QPointF(5, 40), QPointF(-1, 7), QPointF(9, 7)), QPointF(5, 7));
        QCOMPARE(::lineIntersection(QPointF(-1, 7), QPointF(9, 7), QPointF(5, -3), QPointF(5, 40)), QPointF(5, 7));
        QCOMPARE(::lineIntersection(QPointF(0, 0), QPointF(10, 10), QPointF(0, 10), QPointF(10, 0)), QPointF(5, 5));
        // Parallel lines have no crossing and are answered with the fixed point (-2000, -2000),
        // for sloped lines as well as for the two vertical ones below.
        QCOMPARE(::lineIntersection(QPointF(0, 0), QPointF(10, 10), QPointF(0, 1), QPointF(10, 11)),
                 QPointF(-2000, -2000));
        QCOMPARE(::lineIntersection(QPointF(3, 0), QPointF(3, 1), QPointF(4, 0), QPointF(4, 1)),
                 QPointF(-2000, -2000));
    }

    void convexHull()
    {
        const QList<QPointF> points{QPointF(5, 5), QPointF(0, 0), QPointF(10, 0), QPointF(5, 0),
                                    QPointF(10, 10), QPointF(3, 7), QPointF(0, 10)};
        const QList<QPointF> hull = ::convexHull(points);
        // The corners only: the inner points and the one on an edge are gone.
        QCOMPARE(hull.size(), 4);
        // Only membership is checked for the corners, so this test does not fix the direction in
        // which the hull runs.
        for (const QPointF &corner : {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)})
            QVERIFY(hull.contains(corner));
        QCOMPARE(hull.first(), QPointF(0, 0)); // the top-most, left-most point starts
    }

    void indexOfNextShorter()
    {
        // The function finds the longest entry strictly below the given length: 5 leads to a 4,
        // and 4 skips its equals and leads to the 3 at index 1. The given length need not be in
        // the list, as 100 shows.
        const QList<double> lengths{5, 3, 4, 4};
        QCOMPARE(::indexOfNextShorter(lengths, 5), 2); // first of the equal 4s
        QCOMPARE(::indexOfNextShorter(lengths, 4), 1);
        QCOMPARE(::indexOfNextShorter(lengths, 3), 3); // none shorter: the last
        QCOMPARE(::indexOfNextShorter(lengths, 100), 0);
    }

    // The rows hold the same four corners from different starts and in both directions. The wanted
    // order is clockwise on screen from the top-left. That corner, (10, 10), lies lower than (90,
    // 0), so taking the smallest y as the start would fail.
    void sortPointsByY_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        const QList<QPointF> expected{QPointF(10, 10), QPointF(90, 0), QPointF(100, 100), QPointF(0, 100)};
        QTest::newRow("counter-clockwise from the top-left")
            << QList<QPointF>{QPointF(10, 10), QPointF(0, 100), QPointF(100, 100), QPointF(90, 0)};
        QTest::newRow("clockwise from the top-left") << expected;
        QTest::newRow("clockwise from the bottom-right")
            << QList<QPointF>{QPointF(100, 100), QPointF(0, 100), QPointF(10, 10), QPointF(90, 0)};
        QTest::newRow("counter-clockwise from the top-right")
            << QList<QPointF>{QPointF(90, 0), QPointF(10, 10), QPointF(0, 100), QPointF(100, 100)};
    }
    void sortPointsByY()
    {
        QFETCH(QList<QPointF>, points);
        const QList<QPointF> expected{QPointF(10, 10), QPointF(90, 0), QPointF(100, 100), QPointF(0, 100)};
        QCOMPARE(::sortPointsByY(points), expected);
    }

    // Each row gives its corners in the order the function must return them, because the result is
    // compared by index. All corners must fit the 320 x 320 canvas used for tracing.
    void orderOutlinePoints_data()
    {
        QTest::addColumn<QList<QPointF>>("quad"); // top-left, top-right, bottom-right, bottom-left
        QTest::newRow("rotated board")
            << QList<QPointF>{QPointF(60, 40), QPointF(250, 75), QPointF(215, 265), QPointF(25, 230)};
        QTest::newRow("perspective door")
            << QList<QPointF>{QPointF(50, 30), QPointF(160, 50), QPointF(170, 280), QPointF(40, 300)};
        QTest::newRow("upright rectangle")
            << QList<QPointF>{QPointF(40, 50), QPointF(240, 50), QPointF(240, 150), QPointF(40, 150)};
        QTest::newRow("square") << QList<QPointF>{QPointF(40, 40), QPointF(140, 40), QPointF(140, 140),
                                                  QPointF(40, 140)};
    }
    void orderOutlinePoints()
    {
        QFETCH(QList<QPointF>, quad);
        const QList<QPointF> outline = tracedOutline(quad, QSize(320, 320));
        // Guards the setup: a handful of points would mean the shape was not traced, and the
        // corner check would then say little.
        QVERIFY(outline.size() > 20);
        const QList<QPointF> corners = ::orderOutlinePoints(outline);
        QCOMPARE(corners.size(), 4);
        // The three pixels of tolerance absorb the rounding to whole pixels and the tracing. A
        // right corner at the wrong index still fails.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(close(corners.at(i), quad.at(i), 3), qPrintable(text(corners) + " vs " + text(quad)));
    }

    void orderOutlinePointsOfAHandDrawnOutline()
    {
        // Points along the edges with a wobble, in drawing order, starting mid-edge.
        const QList<QPointF> quad{QPointF(60, 40), QPointF(250, 75), QPointF(215, 265), QPointF(25, 230)};
        QList<QPointF> outline;
        for (int side = 0; side < 4; ++side) {
            // The sides start at corner 2, the bottom-right, and go on through 3, 0 and 1, so the
            // first point of the list is not the corner that must come first in the result.
            const QPointF a = quad.at((side + 2) % 4);
            const QPointF b = quad.at((side + 3) % 4);
            // t runs from 0 to 11/12. The end of a side is left out because the next side begins
            // with it, which gives 48 points without duplicates.
            for (int k = 0; k < 12; ++k) {
                const double t = k / 12.0;
                // The side turned by 90 degrees and just as long, so the wobble is a share of the
                // side's length.
                const QPointF normal(-(b - a).y(), (b - a).x());
                // Every third point, starting with k = 1, moves outwards by 0.4% of the side:
                // about 0.8 pixels on a side 193 long, well below the tolerance of 3. The corners
                // at k = 0 stay exact.
                const double wobble = (k % 3 == 1 ? -0.004 : 0.0);
                outline << a + (b - a) * t + normal * wobble;
            }
        }
        const QList<QPointF> corners = ::orderOutlinePoints(outline);
        QCOMPARE(corners.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(close(corners.at(i), quad.at(i), 3), qPrintable(text(corners)));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after it.
VOMIX_TEST_MAIN(TestOutlineGeometry)
#include "tst_outlinegeometry.moc"
