// The grid-bar surface with 500 items (textured rectangles and bars in
// group frames) at 1600 x 1200: one paint, and one band selection over all
// of them, against plain drawPolygon of the same outlines without textures.
#include "drawviewer.h"
#include "griddraw.h"
#include "grideditscene.h"
#include "photomanager.h"

#include "benchtools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QSize kSurface(1600, 1200);
// Part numbers run from 1 to kParts. The texture files, the part lookup and the numbers given to
// setBomId in fill all use this range, so change them together.
const int kParts = 4;

// Joins the texture files to the part records: cacheTextures saves under the cache path of this
// text and the lookup in main returns the same text as file_url. If the two differed, the records
// would point at pictures that were not written.
QString partUrl(int part)
{
    return QStringLiteral("bench/surface%1.png").arg(part);
}

void cacheTextures()
{
    // The colours shift with the part, so the four pictures differ. They stay within 0 to 255:
    // part 4 gives a red of 120 + 80 = 200 at the top and a green of 150 - 40 = 110 at the bottom.
    for (int part = 1; part <= kParts; ++part) {
        QImage texture(256, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&texture);
        QLinearGradient grain(0, 0, 0, 64);
        grain.setColorAt(0, QColor(120 + 20 * part, 80, 40));
        grain.setColorAt(1, QColor(200, 150 - 10 * part, 90));
        painter.fillRect(texture.rect(), grain);
        // Ends painting before the image is read for saving.
        painter.end();
        texture.save(PhotoManager::cachePathForUrlLatin1(partUrl(part)), "PNG");
    }
}

// 25 frames in a 5 x 5 grid; each holds 10 textured rectangles and 10 bars.
void fill(GridEditScene &scene)
{
    // Positions are fractions of the picture. Frame 24 starts at 0.02 + 0.196 * 4 = 0.804 and ends
    // at 0.984, so the grid stays inside 1.0. Each pass adds 21 items, 525 in all with the frames.
    for (int f = 0; f < 25; ++f) {
        const double fx = 0.02 + 0.196 * (f % 5);
        const double fy = 0.02 + 0.196 * (f / 5);
        GridDraw *frame = createItem(7);
        frame->appendCorners(QRectF(fx, fy, 0.18, 0.18));
        scene.drawViewer()->add(frame);
        for (int i = 0; i < 10; ++i) {
            GridDraw *rect = createItem(1);
            // The tenth rectangle spans 0.158 to 0.170 from the frame's left edge, still inside
            // its width of 0.18.
            rect->appendCorners(QRectF(fx + 0.005 + 0.017 * i, fy + 0.01, 0.012, 0.05));
            rect->setBomId(1 + i % kParts);
            scene.drawViewer()->add(rect);
        }
        for (int i = 0; i < 10; ++i) {
            const bool level = i % 2 == 0;
            GridDraw *bar = createItem(level ? 8 : 9);
            // Bars come in pairs, one level and one upright at the same offset: i = 0 and 1 give
            // 0.07, i = 8 and 9 give 0.15. They therefore cross inside the frame.
            const double at = 0.07 + 0.02 * (i / 2);
            bar->appendCorners(level ? QRectF(fx, fy + at, 0.18, 0.004) : QRectF(fx + at, fy, 0.004, 0.18));
            bar->setBomId(1 + i % kParts);
            scene.drawViewer()->add(bar);
        }
    }
}

// Takes the middle of the sorted times, so a single slow run does not move the figure: 15 runs
// give index 7. It needs at least one run, and an even count gives the upper of the two middle
// values.
double medianMs(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times << clock.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos)
{
    // A release reports no button as still held, while a press and a move report the left one.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns only after the widget has handled the event, so the handler's work falls
    // inside the caller's timing.
    QApplication::sendEvent(widget, &event);
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first and so destroyed last: the directory is removed after the scene and the
    // application are gone.
    QTemporaryDir home;
    BenchTools::useHome(home);
    QApplication app(argc, argv);
    cacheTextures();
    GridDraw::setPartRecordLookup([](int part) { return QVariantMap{{"id", part}, {"file_url", partUrl(part)}}; });

    GridEditScene scene;
    scene.gridStep = 10;
    scene.resize(kSurface);
    QImage product(800, 600, QImage::Format_RGB32);
    product.fill(QColor(230, 225, 215));
    scene.setPicture(product);
    fill(scene);
    const int items = scene.drawViewer()->size();

    QImage target(kSurface, QImage::Format_ARGB32_Premultiplied);
    scene.render(&target); // the part pictures come into memory once
    const double paint = medianMs(15, [&] { scene.render(&target); });

    const QRect canvas = scene.pictureRect();
    // The outlines are turned into pixels once, before the clock runs, so the plain figure holds
    // only the background fill and the polygon drawing.
    QList<QPolygon> outlines;
    for (GridDraw *item : scene.drawViewer()->items())
        outlines << QPolygon(item->toPixels(canvas, false));
    const double plain = medianMs(15, [&] {
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::white);
        painter.setBrush(Qt::gray);
        for (const QPolygon &outline : qAsConst(outlines))
            painter.drawPolygon(outline);
    });

    int selected = 0;
    const double band = medianMs(15, [&] {
        // Each run starts from an empty selection. The band then goes from one corner to the
        // other, a pixel inside the edges, and the count printed is that of the last run.
        scene.selected().clear();
        mouse(&scene, QEvent::MouseButtonPress, QPoint(1, 1));
        mouse(&scene, QEvent::MouseMove, QPoint(kSurface.width() - 2, kSurface.height() - 2));
        mouse(&scene, QEvent::MouseButtonRelease, QPoint(kSurface.width() - 2, kSurface.height() - 2));
        selected = scene.selected().size();
    });

    std::printf("surface paint, %d items, %d x %d: %.2f ms (goal < 16 ms)\n", items, kSurface.width(),
                kSurface.height(), paint);
    std::printf("  plain drawPolygon of the same outlines:  %.2f ms, ratio %.2f\n", plain, paint / plain);
    std::printf("band selection over all items: %.2f ms (%d selected)\n", band, selected);
    return 0;
}
