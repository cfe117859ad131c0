/*
 * Finds flat rectangular products in a photograph and gives each as four corner points.
 * detectOutlines() drives the work: it smooths a grey copy, takes Canny edges with thresholds
 * fitted to the picture, keeps long horizontal and vertical runs and turns the regions they form
 * into candidate rectangles. groupSimilarRects() then merges near-duplicates, and snapToCorners()
 * moves the sides of each remaining rectangle to corners found in the grey photograph.
 */
#include "cvoutline.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Pixels cut from each side of the edge picture before shapes are sought in it.
const int kTrim = 3;

// Applies the operation once, centred on the element. The default border value keeps pixels
// outside the picture from influencing the result.
cv::Mat morph(const cv::Mat &src, int op, const cv::Mat &element)
{
    cv::Mat dst;
    cv::morphologyEx(src, dst, op, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                     cv::morphologyDefaultBorderValue());
    return dst;
}

// Keeps only the outer edge runs at least `minLength` long, filled.
void keepLongRuns(cv::Mat &map, int minLength)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(map.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    // The map is emptied and then holds just the runs drawn back below.
    map.setTo(0);
    for (size_t i = 0; i < contours.size(); ++i) {
        // The length is that of the closed contour, which goes along a thin run and back: a
        // one-pixel line of 100 pixels measures 198. A limit of 200 is thus met by a line of about
        // 100.
        if (cv::arcLength(contours[i], true) >= minLength)
            cv::drawContours(map, contours, int(i), cv::Scalar(255), cv::FILLED, cv::LINE_8, cv::noArray(), 0);
    }
}

struct Snapped
{
    int x;
    int y;
    int width;
    int height;
};

// True when c lies near one of the four corners of r. Both limits are exclusive, so a tolerance of
// 0 matches nothing.
bool near(const cv::Point &c, const cv::Rect &r, int tx, int ty)
{
    const cv::Point corners[4] = {{r.x, r.y}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y},
                                  {r.x, r.y + r.height}};
    for (const cv::Point &k : corners) {
        if (std::abs(c.x - k.x) < tx && std::abs(c.y - k.y) < ty)
            return true;
    }
    return false;
}

// Needs at least two values. Duplicates count, so 40, 40, 50 gives 40. The list is taken by value
// because it is sorted here.
int secondSmallest(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values.at(1);
}

// Settles the top-left corner first, then the right side along that corner's row, then the bottom;
// later steps measure from the earlier results, so the order matters. Where no corner fits, the
// size of r fills in. Corners close to r are also appended to the candidates.
Snapped snapToCorners(const cv::Rect &r, const std::vector<cv::Point> &corners, QList<QPointF> *candidates)
{
    const int x = r.x;
    const int y = r.y;
    const int w = r.width;
    const int h = r.height;

    // n1 takes corners within a tenth of the rectangle's size and serves the top-left; n2 takes
    // those within a fifth and serves the bottom.
    std::vector<cv::Point> n1;
    std::vector<cv::Point> n2;
    for (const cv::Point &c : corners) {
        if (near(c, r, w / 10, h / 10)) {
            n1.push_back(c);
            candidates->append(QPointF(c.x, c.y));
        }
        if (near(c, r, w / 5, h / 5))
            n2.push_back(c);
    }

    cv::Point tl(x, y);
    bool found = false;
    float best = 0;
    for (const cv::Point &c : n1) {
        // The corner nearest the picture's origin wins, and a later one wins a tie: (100, 50)
        // gives 12500 and beats (102, 52) with 13108.
        const float d = float(c.x * c.x + c.y * c.y);
        if (!found || d <= best) {
            best = d;
            tl = c;
            found = true;
        }
    }
    // No corner near the top-left, or one on the picture's edge: the
    // rectangle's own corner is the better guess.
    if (!found || tl.x == 0 || tl.y == 0)
        tl = cv::Point(x, y);

    int trx = 0;
    bool haveTrx = false;
    for (const cv::Point &c : corners) {
        const int d = c.x - tl.x;
        // The right side must lie within two rows of the top-left and at 0.9 to 1.2 times the
        // width. With w 200 and tl.x 100, x may run from 280 to 340, and the largest match is
        // taken.
        if (std::abs(tl.y - c.y) <= 2 && d >= 0.9 * w && d <= 1.2 * w && d > 0) {
            trx = haveTrx ? std::max(trx, c.x) : c.x;
            haveTrx = true;
        }
    }
    if (!haveTrx)
        trx = x + w;
    int trY = tl.y;

    QList<int> left;
    QList<int> right;
    for (const cv::Point &p : n2) {
        const int drop = p.y - tl.y;
        // Only rows within a tenth of the expected height count as a bottom: for h 300, drops of
        // 270 to 330. They are then sorted by the side they lie under, within five columns.
        if (drop < 0.9 * h || drop > 1.1 * h)
            continue;
        if (std::abs(tl.x - p.x) <= 5)
            left << p.y;
        if (std::abs(trx - p.x) <= 5)
            right << p.y;
    }

    bool haveBottom = true;
    int bottom = 0;
    if (!left.isEmpty() && !right.isEmpty()) {
        // A side with a single row decides the bottom, the left side before the right.
        if (left.size() == 1) {
            bottom = left.first();
        } else if (right.size() == 1) {
            bottom = right.first();
        } else {
            // Several rows on both sides: only rows found under both are considered, one entry per
            // matching pair. With none, the bottom falls back to the rectangle's height.
            QList<int> shared;
            for (int l : left)
                for (int rv : right)
                    if (l == rv)
                        shared << l;
            if (shared.size() == 1)
                bottom = shared.first();
            else if (shared.size() > 1)
                bottom = secondSmallest(shared);
            else
                haveBottom = false;
        }
    } else if (!left.isEmpty()) {
        if (left.size() == 1) {
            const int v = left.first();
            bottom = 0.8 * h > v - tl.y ? tl.y + h : v;
        } else {
            bottom = secondSmallest(left);
        }
    } else if (!right.isEmpty()) {
        if (right.size() == 1) {
            const int v = right.first();
            // A single row on the right may make the outline taller but not shorter than h. With
            // tl.y 50 and h 300, row 340 gives 350, while row 360 stays.
            bottom = v - tl.y >= h ? v : tl.y + h;
        } else {
            bottom = secondSmallest(right);
        }
    } else {
        bottom = tl.y + h;
    }

    // An outline that starts on row 0 takes its right side from the rectangle, not from a matched
    // corner.
    if (trx == 0 || trY == 0) {
        trx = x + w;
        trY = tl.y;
    }
    if (!haveBottom)
        bottom = tl.y + h;
    return Snapped{tl.x, tl.y, trx - tl.x, bottom - tl.y};
}

} // namespace

cv::Mat imageToMat(const QImage &image)
{
    if (image.isNull())
        return cv::Mat();
    // On little-endian machines an ARGB32 pixel lies in memory as blue, green, red, alpha, the
    // order the header promises.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    cv::Mat mat(argb.height(), argb.width(), CV_8UC4);
    // Copied row by row because the two sides may pad their rows differently.
    for (int row = 0; row < argb.height(); ++row)
        memcpy(mat.ptr(row), argb.constScanLine(row), size_t(argb.width()) * 4);
    return mat;
}

// Sets the high threshold where about 70 percent of the pixels have a weaker gradient, and the low
// one at 0.6 of it. With a maximum of 1000 in 255 bins, crossing the 70 percent in bin 50 gives 51
// * 1000 / 255 = 200 and a low of 120.
void adaptiveCannyThresholds(cv::Mat grey, double *low, double *high, int aperture)
{
    cv::Mat dx;
    cv::Mat dy;
    // Signed 16-bit, since gradients can be negative and exceed 8 bits.
    cv::Sobel(grey, dx, CV_16S, 1, 0, aperture, 1, 0, cv::BORDER_DEFAULT);
    cv::Sobel(grey, dy, CV_16S, 0, 1, aperture, 1, 0, cv::BORDER_DEFAULT);

    cv::Mat magnitude(grey.rows, grey.cols, CV_32F);
    float maxValue = 0;
    for (int r = 0; r < grey.rows; ++r) {
        const short *px = dx.ptr<short>(r);
        const short *py = dy.ptr<short>(r);
        float *pm = magnitude.ptr<float>(r);
        for (int c = 0; c < grey.cols; ++c) {
            // The sum of absolute values is the measure Canny uses too when its last argument is
            // false, as below.
            pm[c] = float(std::abs(px[c]) + std::abs(py[c]));
            maxValue = std::max(maxValue, pm[c]);
        }
    }
    // A picture without any gradient would leave no bins to divide by.
    if (grey.rows == 0 || maxValue == 0) {
        *low = 0;
        *high = 0;
        return;
    }

    // Weak pictures get fewer bins, so that a bin spans at least about one gradient step.
    const int bins = int(std::min(maxValue, 255.0f));
    const int channels[] = {0};
    const int histSize[] = {bins};
    const float range[] = {0, maxValue};
    const float *ranges[] = {range};
    cv::Mat hist;
    cv::calcHist(&magnitude, 1, channels, cv::Mat(), hist, 1, histSize, ranges, true, false);

    const int total = int(grey.rows * grey.cols * 0.7);
    float sum = 0;
    int i = 0;
    for (; i < bins; ++i) {
        sum += hist.at<float>(i);
        if (sum > total)
            break;
    }
    *high = float((i + 1) * maxValue / bins);
    *low = *high * 0.6;
}

// Works in three steps: label the groups, average the members of each, then filter the averages.
// With a threshold of 0 or less the list stays as it is.
void groupSimilarRects(std::vector<cv::Rect> &rects, int groupThreshold, double eps)
{
    if (groupThreshold <= 0 || rects.empty())
        return;
    const auto similar = [eps](const cv::Rect &a, const cv::Rect &b) {
        // The tolerance grows with the smaller sizes: two rectangles of 200 by 100 with eps 0.2
        // may differ by 0.2 * 300 * 0.5 = 30 pixels on each side.
        const double delta = eps * (std::min(a.width, b.width) + std::min(a.height, b.height)) * 0.5;
        return std::abs(a.x - b.x) <= delta && std::abs(a.y - b.y) <= delta
                && std::abs(a.x + a.width - b.x - b.width) <= delta
                && std::abs(a.y + a.height - b.y - b.height) <= delta;
    };
    std::vector<int> labels;
    // Grouping is transitive: two rectangles that are not similar still share a group when a third
    // links them.
    const int groups = cv::partition(rects, labels, similar);

    std::vector<cv::Rect> sums(size_t(groups), cv::Rect(0, 0, 0, 0));
    std::vector<int> weights(size_t(groups), 0);
    for (size_t i = 0; i < labels.size(); ++i) {
        cv::Rect &sum = sums[size_t(labels[i])];
        sum.x += rects[i].x;
        sum.y += rects[i].y;
        sum.width += rects[i].width;
        sum.height += rects[i].height;
        ++weights[size_t(labels[i])];
    }
    std::vector<cv::Rect> averages(static_cast<size_t>(groups));
    for (int i = 0; i < groups; ++i) {
        const cv::Rect &sum = sums[size_t(i)];
        const float scale = 1.f / float(weights[size_t(i)]);
        averages[size_t(i)] = cv::Rect(cv::saturate_cast<int>(sum.x * scale), cv::saturate_cast<int>(sum.y * scale),
                                       cv::saturate_cast<int>(sum.width * scale),
                                       cv::saturate_cast<int>(sum.height * scale));
    }

    rects.clear();
    for (int i = 0; i < groups; ++i) {
        const cv::Rect &r1 = averages[size_t(i)];
        const int n1 = weights[size_t(i)];
        // The count must exceed the threshold: with 1, a group needs two members.
        if (n1 <= groupThreshold)
            continue;
        // a weak group inside a stronger one is the same product seen twice
        bool inside = false;
        for (int j = 0; j < groups && !inside; ++j) {
            const int n2 = weights[size_t(j)];
            if (j == i || n2 <= groupThreshold)
                continue;
            const cv::Rect &r2 = averages[size_t(j)];
            const int dx = cv::saturate_cast<int>(r2.width * eps);
            const int dy = cv::saturate_cast<int>(r2.height * eps);
            // Containment allows a margin of eps times the outer size. A group of fewer than three
            // yields to any other group that passed the threshold; a group of four yields only to
            // one of five or more.
            inside = r1.x >= r2.x - dx && r1.y >= r2.y - dy && r1.x + r1.width <= r2.x + r2.width + dx
                    && r1.y + r1.height <= r2.y + r2.height + dy && (n2 > std::max(3, n1) || n1 < 3);
        }
        if (!inside)
            rects.push_back(r1);
    }
}

OutlineEngine::Detection detectOutlines(const QImage &image)
{
    OutlineEngine::Detection detection;
    QList<QList<QPointF>> &outlines = detection.outlines;
    cv::Mat mat = imageToMat(image);
    // Too small to lose three pixels a side.
    if (mat.rows <= 2 * kTrim || mat.cols <= 2 * kTrim)
        return detection;

    cv::Mat grey;
    cv::cvtColor(mat, grey, cv::COLOR_RGB2GRAY);
    // Noise is smoothed away before equalizeHist(), which would otherwise strengthen it along with
    // the real edges.
    cv::GaussianBlur(grey, grey, cv::Size(5, 5), 0.5, 0, cv::BORDER_DEFAULT);
    cv::medianBlur(grey, grey, 5);
    cv::equalizeHist(grey, grey);

    double low = 0;
    double high = 0;
    // Uses the same aperture as the Canny call, so that the thresholds are on the scale of its
    // gradients.
    adaptiveCannyThresholds(grey, &low, &high, 3);
    cv::Mat edges;
    cv::Canny(grey, edges, low, high, 3, false);

    // A 640 by 480 picture leaves 634 by 474. The clone makes the cut a picture of its own;
    // filters on a mere view would read the pixels beyond it.
    cv::Mat edge = edges(cv::Range(kTrim, edges.rows - kTrim), cv::Range(kTrim, edges.cols - kTrim)).clone();
    const int W = edge.cols;
    const int H = edge.rows;

    const cv::Mat row3 = cv::Mat::ones(1, 3, CV_8U);
    const cv::Mat column3 = cv::Mat::ones(3, 1, CV_8U);
    const cv::Mat column5 = cv::Mat::ones(5, 1, CV_8U);
    const cv::Mat row5 = cv::Mat::ones(1, 5, CV_8U);

    // Opening removes runs shorter than three pixels, dilating adds two pixels at each end, and
    // closing bridges gaps of up to two more. Runs up to six pixels apart are thus joined. The
    // vertical map gets the same treatment, turned by 90 degrees.
    cv::Mat horizontal = morph(morph(morph(edge, cv::MORPH_OPEN, row3), cv::MORPH_DILATE, row5), cv::MORPH_CLOSE, row3);
    cv::Mat vertical = morph(morph(morph(edge, cv::MORPH_OPEN, column3), cv::MORPH_DILATE, column5), cv::MORPH_CLOSE,
                             column3);
    keepLongRuns(horizontal, W / 3);
    keepLongRuns(vertical, H / 3);

    // The sum saturates at 255, so crossings stay plain white.
    cv::add(horizontal, vertical, edge);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edge.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    edge.setTo(0);
    std::vector<cv::Rect> regions;
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::Rect r = cv::boundingRect(contours[i]);
        // Drops regions whose box is under 1/36 of the picture or spans over 0.9 of either side.
        // At 600 by 360 that means less than 6000 pixels, wider than 540 or taller than 324.
        if (r.width * r.height < (H * W) / 36 || r.width > 0.9 * W || r.height > 0.9 * H)
            continue;
        regions.push_back(r);
        // Only regions that pass are drawn back, so the corner search below sees no others.
        cv::drawContours(edge, contours, int(i), cv::Scalar(255), cv::FILLED, cv::LINE_8, cv::noArray(), 0);
    }
    if (regions.empty())
        return detection;

    std::vector<cv::Point2f> regionCorners;
    cv::goodFeaturesToTrack(edge, regionCorners, 200, 0.01, std::min(H, W) / 36, cv::noArray(), 9, false, 0.04);

    const int cornerCount = int(regionCorners.size());
    const int regionCount = int(regions.size());
    // One row per region and one column per corner, with at least one column so that the matrix is
    // not empty.
    cv::Mat inRegion = cv::Mat::zeros(regionCount, std::max(cornerCount, 1), CV_8U);
    for (int i = 0; i < regionCount; ++i)
        for (int k = 0; k < cornerCount; ++k)
            if (regions[i].contains(cv::Point(cvRound(regionCorners[k].x), cvRound(regionCorners[k].y))))
                inRegion.at<uchar>(i, k) = 1;
    for (int k = 0; k < cornerCount; ++k) {
        int sum = 0;
        for (int i = 0; i < regionCount; ++i)
            sum += inRegion.at<uchar>(i, k);
        // A corner shared by three or more region boxes says nothing about any one of them and is
        // taken from all.
        if (sum > 2)
            for (int i = 0; i < regionCount; ++i)
                inRegion.at<uchar>(i, k) = 0;
    }

    std::vector<cv::Rect> candidates;
    for (int i = 0; i < regionCount; ++i) {
        int sum = 0;
        for (int k = 0; k < cornerCount; ++k)
            sum += inRegion.at<uchar>(i, k);
        // Fewer than three corners do not settle a rectangle.
        if (sum < 3)
            continue;
        std::vector<cv::Point> group;
        for (int k = 0; k < cornerCount; ++k) {
            const cv::Point2f &c = regionCorners[k];
            // Corners within five pixels of the border are left out of the box.
            if (inRegion.at<uchar>(i, k) && c.x >= 5 && c.x <= W - 5 && c.y >= 5 && c.y <= H - 5)
                group.push_back(cv::Point(cvRound(c.x), cvRound(c.y)));
        }
        if (group.empty())
            continue;
        // The candidate is the box around the corners, which can be smaller than the region's own,
        // hence another size check below.
        const cv::Rect r = cv::boundingRect(group);
        if (r.width == 0 || r.height == 0)
            continue;
        // Boards are at most three times as long as they are wide.
        if (r.width / r.height >= 4 || r.height / r.width >= 4)
            continue;
        if (r.width * r.height < (H * W) / 25)
            continue;
        candidates.push_back(r);
    }
    // Entered twice so that a rectangle found once survives the grouping.
    const size_t kept = candidates.size();
    for (size_t i = 0; i < kept; ++i)
        candidates.push_back(candidates[i]);
    // Each entry is present twice by now, so every group has at least two members and passes the
    // threshold of 1.
    groupSimilarRects(candidates, 1, 0.2);

    detection.cornersSearched = true;
    std::vector<cv::Point2f> found;
    // This search runs on the whole grey photograph, not on the filled shapes, and gives the
    // points that outlines snap to.
    cv::goodFeaturesToTrack(grey, found, 3000, 0.01, 10, cv::noArray(), 3, false, 0.04);
    std::vector<cv::Point> corners;
    corners.reserve(found.size());
    for (const cv::Point2f &p : found)
        corners.push_back(cv::Point(cvRound(p.x), cvRound(p.y)));

    for (const cv::Rect &r : candidates) {
        const Snapped s = snapToCorners(r, corners, &detection.cornerCandidates);
        // The points run from the top-left over the top-right and bottom-right to the bottom-left.
        outlines << QList<QPointF>{QPointF(s.x, s.y), QPointF(s.x + s.width, s.y),
                                   QPointF(s.x + s.width, s.y + s.height), QPointF(s.x, s.y + s.height)};
    }
    return detection;
}
