/*
 * Checks the detection of dark boards on a light background, together with the helpers it uses for
 * image conversion, edge thresholds and rectangle grouping. Scenes are painted with known
 * rectangles, so the expected outlines follow directly from the input. The grouping is compared
 * with OpenCV's own function on random but repeatable data. Corner candidates are left in shared
 * state by a detection run, so the order of runs matters to the test that reads them.
 */
#include "cvoutline.h"
#include "outlinedetector.h"
#include "testmain.h"

#include <QPainter>
#include <QRandomGenerator>

#include <opencv2/objdetect.hpp>

// Lets lists of rectangles be used as a column type in test data and be fetched from it.
Q_DECLARE_METATYPE(QList<QRect>)

namespace {

QImage scene(const QList<QRect> &boards, const QSize &size = QSize(640, 480))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    for (const QRect &r : boards)
        painter.fillRect(r, QColor(60, 40, 30));
    return image;
}

// The outline of r as the detector gives it: clockwise from the top-left.
QList<QPointF> outlineOf(const QRect &r)
{
    // Uses x + width because QRect::right() is one less. The door at 200,100 sized 180x280 ends at
    // 380,380.
    return {QPointF(r.x(), r.y()), QPointF(r.x() + r.width(), r.y()),
            QPointF(r.x() + r.width(), r.y() + r.height()), QPointF(r.x(), r.y() + r.height())};
}

// Points are compared index by index, so the same outline started from another corner or run the
// other way round does not match.
bool within(const QList<QPointF> &found, const QList<QPointF> &expected, double tolerance)
{
    if (found.size() != expected.size())
        return false;
    for (int i = 0; i < found.size(); ++i) {
        if (qAbs(found.at(i).x() - expected.at(i).x()) > tolerance
            || qAbs(found.at(i).y() - expected.at(i).y()) > tolerance)
            return false;
    }
    return true;
}

} // namespace

class TestOutlineDetector : public QObject
{
    Q_OBJECT

private slots:
    void imageToMatKeepsTheMemoryOrder()
    {
        QImage image(3, 2, QImage::Format_RGB888);
        image.fill(QColor(10, 20, 30));
        image.setPixel(2, 1, qRgb(200, 100, 50));
        const cv::Mat mat = imageToMat(image);
        QCOMPARE(mat.type(), CV_8UC4);
        QCOMPARE(mat.rows, 2);
        QCOMPARE(mat.cols, 3);
        const cv::Vec4b first = mat.at<cv::Vec4b>(0, 0);
        QCOMPARE(int(first[0]), 30); // blue
        QCOMPARE(int(first[1]), 20);
        QCOMPARE(int(first[2]), 10);
        QCOMPARE(int(first[3]), 255);
        // at takes row and column, so this is the pixel set above at x 2, y 1. Index 2 is red.
        QCOMPARE(int(mat.at<cv::Vec4b>(1, 2)[2]), 200);
        QVERIFY(imageToMat(QImage()).empty());
    }

    void adaptiveCannyThresholds()
    {
        // Neither threshold can come out as -1, so the zeros below prove that a picture without
        // gradients still writes both values.
        double low = -1;
        double high = -1;
        ::adaptiveCannyThresholds(cv::Mat(20, 20, CV_8U, cv::Scalar(90)), &low, &high, 3);
        QCOMPARE(low, 0.0);
        QCOMPARE(high, 0.0);

        // A vertical step of 100: 70 % of the pixels have no gradient at all,
        // so the high threshold is the first bin's upper edge.
        cv::Mat step(20, 20, CV_8U, cv::Scalar(0));
        step.colRange(10, 20).setTo(100);
        ::adaptiveCannyThresholds(step, &low, &high, 3);
        // The 3x3 Sobel weights 1, 2 and 1 add up to 4, times the step of 100. Only columns 9 and
        // 10 see the step, 40 of the 400 pixels.
        const double max = 400; // Sobel 3x3 across a step of 100
        // Goes through float since the threshold is compared at that precision; the value is about
        // 1.57.
        QCOMPARE(high, double(float(1 * max / 255)));
        QCOMPARE(low, high * 0.6);
    }

    void findsBoards_data()
    {
        QTest::addColumn<QList<QRect>>("boards");
        QTest::addColumn<QList<QRect>>("found");
        const QRect door(200, 100, 180, 280);
        QTest::newRow("one door") << QList<QRect>{door} << QList<QRect>{door};
        const QList<QRect> two{QRect(80, 60, 160, 300), QRect(360, 100, 200, 260)};
        QTest::newRow("two boards") << two << two;
        const QList<QRect> three{QRect(40, 60, 150, 320), QRect(240, 60, 150, 320), QRect(440, 60, 150, 320)};
        QTest::newRow("three doors") << three << three;
        const QRect flat(100, 150, 360, 100);
        QTest::newRow("three times as wide as high is kept") << QList<QRect>{flat} << QList<QRect>{flat};
        QTest::newRow("four times as wide is dropped") << QList<QRect>{QRect(100, 150, 440, 100)} << QList<QRect>();
        // At 620x300 the shape alone would pass, being about twice as wide as high, so this row
        // tests the limit on the share of the picture's width.
        QTest::newRow("nearly the whole width is dropped") << QList<QRect>{QRect(10, 100, 620, 300)}
                                                           << QList<QRect>();
        QTest::newRow("nothing to find") << QList<QRect>() << QList<QRect>();
    }
    void findsBoards()
    {
        QFETCH(QList<QRect>, boards);
        QFETCH(QList<QRect>, found);
        const QList<QList<QPointF>> outlines = detectProductOutlines(scene(boards));
        QCOMPARE(outlines.size(), found.size());
        // With equal counts, each expected board needs an outline within 3 pixels. The order of
        // the outlines does not matter.
        for (const QRect &r : found) {
            const bool matched = std::any_of(outlines.cbegin(), outlines.cend(), [&r](const QList<QPointF> &o) {
                return within(o, outlineOf(r), 3);
            });
            QVERIFY2(matched, qPrintable(QStringLiteral("no outline near %1,%2 %3x%4")
                                             .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
    }

    void cornerCandidatesOfTheLastRun()
    {
        const QRect door(200, 100, 180, 280);
        QCOMPARE(detectProductOutlines(scene({door})).size(), 1);
        // Copied now, because a later run may replace the shared list, and the end of this test
        // compares the two.
        const QList<QPointF> candidates = lastCornerCandidates;
        QVERIFY(!candidates.isEmpty());
        // Near: closer than a tenth of the width and of the height to a corner.
        const QList<QPointF> corners = outlineOf(door);
        for (const QPointF &p : candidates) {
            const bool nearCorner = std::any_of(corners.cbegin(), corners.cend(), [&p](const QPointF &c) {
                // 18 and 28 are a tenth of the door's 180 and 280; the 3 allows for the edge being
                // found slightly off.
                return qAbs(p.x() - c.x()) < 18 + 3 && qAbs(p.y() - c.y()) < 28 + 3;
            });
            QVERIFY(nearCorner);
        }
        // A run that ends before looking for corners leaves them alone.
        QVERIFY(detectProductOutlines(scene({})).isEmpty());
        QCOMPARE(lastCornerCandidates, candidates);
    }

    // The grouping must give what OpenCV's own gives, rectangle for
    // rectangle and in the same order: clusters of jittered copies, lone
    // rectangles and small groups inside larger ones.
    void groupingAsOpenCvGroups_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<double>("eps");
        for (quint32 seed = 1; seed <= 6; ++seed) {
            QTest::addRow("seed %u, threshold 1", seed) << seed << 1 << 0.2;
            QTest::addRow("seed %u, threshold 2, eps 0.4", seed) << seed << 2 << 0.4;
        }
        QTest::addRow("threshold 0 leaves all") << 7u << 0 << 0.2;
    }
    void groupingAsOpenCvGroups()
    {
        QFETCH(quint32, seed);
        QFETCH(int, threshold);
        QFETCH(double, eps);
        // A fixed seed makes a failing row repeat with the same rectangles.
        QRandomGenerator random(seed);
        std::vector<cv::Rect> rects;
        for (int cluster = 0; cluster < 8; ++cluster) {
            const cv::Rect centre(random.bounded(600), random.bounded(400), 20 + random.bounded(200),
                                  20 + random.bounded(200));
            // bounded leaves out its upper limit, so there are 1 to 6 copies, each shifted and
            // resized by -6 to 6. A single copy is a lone rectangle, which grouping should drop.
            const int copies = 1 + random.bounded(6);
            for (int i = 0; i < copies; ++i)
                rects.emplace_back(centre.x + random.bounded(-6, 7), centre.y + random.bounded(-6, 7),
                                   centre.width + random.bounded(-6, 7), centre.height + random.bounded(-6, 7));
            const int inner = random.bounded(6); // a smaller group inside this one
            for (int i = 0; i < inner; ++i)
                rects.emplace_back(centre.x + centre.width / 4, centre.y + centre.height / 4, centre.width / 2,
                                   centre.height / 2);
        }
        // Mixes the clusters, so that grouping cannot rely on similar rectangles being neighbours.
        // Both functions then get the same order, on which the order of their results may depend.
        std::shuffle(rects.begin(), rects.end(), random);
        std::vector<cv::Rect> ours = rects;
        groupSimilarRects(ours, threshold, eps);
        std::vector<cv::Rect> theirs = rects;
        cv::groupRectangles(theirs, threshold, eps);
        QCOMPARE(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i)
            QVERIFY2(ours[i] == theirs[i], qPrintable(QStringLiteral("rectangle %1 differs").arg(i)));
        // With a threshold above 0 something must have been merged or dropped; otherwise two
        // functions that do nothing would also agree.
        if (threshold > 0)
            QVERIFY(ours.size() < rects.size());
    }

    void tooSmallOrNullPictures()
    {
        // A null picture, a 6x6 one with nothing in it and a 7x7 one with a small board must all
        // end with an empty list.
        QVERIFY(detectProductOutlines(QImage()).isEmpty());
        QVERIFY(detectProductOutlines(scene({}, QSize(6, 6))).isEmpty());
        QVERIFY(detectProductOutlines(scene({QRect(2, 2, 3, 3)}, QSize(7, 7))).isEmpty());
    }
};

VOMIX_TEST_MAIN(TestOutlineDetector)
#include "tst_outlinedetector.moc"
