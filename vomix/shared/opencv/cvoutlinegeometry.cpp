/*
 * Blanks out the inside of an outline in an OpenCV matrix and turns matrices into Qt images.
 * Masking draws into the matrix pixels first and converts afterwards, so a matrix type that
 * matToImage() does not handle comes out as a null image.
 */
#include "cvoutline.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

QImage matToImage(const cv::Mat &mat)
{
    // QImage merely wraps the matrix buffer here; without copy() the image would point at freed
    // pixels once the matrix is gone.
    if (mat.type() == CV_8UC3)
        return QImage(mat.data, mat.cols, mat.rows, int(mat.step), QImage::Format_RGB888).copy();
    if (mat.type() == CV_8UC4)
        return QImage(mat.data, mat.cols, mat.rows, int(mat.step), QImage::Format_ARGB32).copy();
    return QImage();
}

QImage maskImageByOutline(cv::Mat image, const QList<QPointF> &outline, bool polygon)
{
    // Too few points for a shape: the picture passes unchanged.
    if (image.empty() || outline.size() < 3)
        return matToImage(image);
    const cv::Scalar transparentWhite(255, 255, 255, 0);
    if (polygon) {
        std::vector<cv::Point> points;
        points.reserve(size_t(outline.size()));
        for (const QPointF &p : outline) {
            const QPoint q = p.toPoint();
            points.emplace_back(q.x(), q.y());
        }
        const cv::Point *contour = points.data();
        const int count = int(points.size());
        cv::fillPoly(image, &contour, &count, 1, transparentWhite, cv::LINE_8, 0, cv::Point(0, 0));
    } else {
        // Points 0 and 2 serve as opposite corners of the ellipse's box: (10,20) and (110,80) give
        // centre (60,50) and half axes 50 and 30.
        const QPointF &p0 = outline.at(0);
        const QPointF &p2 = outline.at(2);
        const int cx = int((p0.x() + p2.x()) * 0.5);
        const int cy = int((p0.y() + p2.y()) * 0.5);
        const cv::Size axes(int(std::fabs(p0.x() - cx)), int(std::fabs(p0.y() - cy)));
        cv::ellipse(image, cv::Point(cx, cy), axes, 360, 0, 360, transparentWhite, -1, cv::LINE_8, 0);
    }
    return matToImage(image);
}
