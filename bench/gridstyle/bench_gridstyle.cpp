// Grid-bar style pictures and style records against plain Qt doing the same
// work: a group of 200 textured bars painted into 1000 x 1000 pixels, and a
// 2,000-item record read and laid out on the canvas.
#include "griddraw.h"
#include "griddrawgrid.h"
#include "gridstyle.h"
#include "photomanager.h"

#include "benchtools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QSize kCanvas(1000, 1000);
// Part ids run from 1 to 4. The texture list starts at 0, so part p uses texture p - 1.
const int kParts = 4;

QString partUrl(int part)
{
    return QStringLiteral("bench/grain%1.png").arg(part);
}

// Wood-grain-like textures in the picture cache, so no download runs.
QList<QImage> cacheTextures()
{
    QList<QImage> textures;
    for (int part = 1; part <= kParts; ++part) {
        // A new QImage holds undefined pixels; the opaque gradient below covers every one of them.
        QImage texture(256, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&texture);
        QLinearGradient grain(0, 0, 0, 64);
        grain.setColorAt(0, QColor(120 + 20 * part, 80, 40));
        grain.setColorAt(0.5, QColor(200, 150 - 10 * part, 90));
        grain.setColorAt(1, QColor(110, 70, 30 + 15 * part));
        painter.fillRect(texture.rect(), grain);
        // Painting has to end before the picture is saved and shared with the list.
        painter.end();
        // Stored under the cache path of the same URL that the part lookup in main returns, which
        // is how the style finds it.
        texture.save(PhotoManager::cachePathForUrlLatin1(partUrl(part)), "PNG");
        textures << texture;
    }
    return textures;
}

// Even numbers make level bars and odd ones upright bars. The whole-number i / 2 gives both bars
// of a pair the same offset: 0 and 1 lie at 0.02, 198 and 199 at 0.9704. As the part follows i %
// 4, level bars use parts 1 and 3, upright ones 2 and 4.
QVariantMap bar(int i, int group)
{
    const bool level = i % 2 == 0;
    const double at = 0.02 + 0.96 * (i / 2) / 100.0;
    // %1 stands twice in the text, and a single arg() fills both places.
    const QString area = level ? QStringLiteral("0.02,%1;0.98,%1;t").arg(at) : QStringLiteral("%1,0.02;%1,0.98;t").arg(at);
    return {{"typeEx", level ? 8 : 9}, {"groupIndex", group}, {"name", "格条"}, {"bomId", 1 + i % kParts},
            {"gridWidth", 0.006}, {"lineEnd1", i % 4}, {"lineEnd2", (i + 1) % 4}, {"select_area", area}};
}

// Puts a frame entry ahead of every 200 bars. The group number is raised right after the frame, so
// the bars use group - 1 to land in their frame's group. 2,000 items give 10 frames and 2,010
// entries.
QVariantMap record(int items)
{
    QVariantList list;
    int group = 0;
    for (int i = 0; i < items; ++i) {
        if (i % 200 == 0) {
            list << QVariantMap{{"typeEx", 7}, {"groupIndex", group}, {"name", "格条框"},
                                {"select_area", "0,0;1,0;1,1;0,1;t"}};
            ++group;
        }
        list << bar(i, group - 1);
    }
    return {{"styleId", "1"}, {"name", "基准"}, {"gridList", list}};
}

// Runs the work the given number of times and returns the middle time, so a few slow runs do not
// shift the result: of 15 sorted times it is the eighth. At least one run is needed; an even
// number gives the upper of the two middle times.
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

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    QApplication app(argc, argv);
    const QList<QImage> textures = cacheTextures();
    GridDraw::setPartRecordLookup([](int part) { return QVariantMap{{"id", part}, {"file_url", partUrl(part)}}; });

    GridStyle style;
    style.fromMap(record(200));
    style.groupImage(0, kCanvas); // the part pictures come into memory once
    const double group = medianMs(15, [&] { style.groupImage(0, kCanvas); });

    // the same outlines filled with the same textures by plain painter calls
    QList<QPainterPath> outlines;
    QList<int> parts;
    const QRect canvas(QPoint(0, 0), kCanvas);
    // Takes the outlines from the style itself, so both sides fill the same shapes. Items of
    // another class are skipped, and outlines and parts grow together so that one index fits both.
    for (GridDraw *item : style.groups.value(0)) {
        if (auto *straight = dynamic_cast<GridDrawGrid *>(item)) {
            QPainterPath path;
            path.addPolygon(QPolygonF(straight->outline(canvas, false)));
            outlines << path;
            parts << item->bomId() - 1;
        }
    }
    const double plain = medianMs(15, [&] {
        // Built anew in each run, so the allocation is timed too. The transparent fill is needed
        // because the new image's pixels are undefined.
        QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (int i = 0; i < outlines.size(); ++i)
            painter.fillPath(outlines.at(i), QBrush(textures.at(parts.at(i))));
    });

    // Written once outside the clock; both measurements below read the same bytes.
    const QByteArray json = QJsonDocument::fromVariant(record(2000)).toJson(QJsonDocument::Compact);
    const double read = medianMs(9, [&] {
        GridStyle copy;
        copy.fromMap(QJsonDocument::fromJson(json).toVariant().toMap());
        // The items are deleted inside the timed work, so the result covers their whole life and
        // not just their creation.
        qDeleteAll(copy.toCanvasItems());
    });
    // The same parse is also part of the read time above, so the printed ratio shows how much the
    // style and canvas work adds to it.
    const double parse = medianMs(9, [&] { QJsonDocument::fromJson(json); });

    std::printf("group picture, 200 textured bars, 1000 x 1000: %.2f ms (goal < 50 ms)\n", group);
    std::printf("  plain fillPath of the same outlines:          %.2f ms, ratio %.2f (goal <= 3)\n", plain,
                group / plain);
    std::printf("record of 2,000 items, fromMap + toCanvasItems: %.2f ms\n", read);
    std::printf("  bare QJsonDocument parse of the record:      %.2f ms, ratio %.2f\n", parse, read / parse);
    return 0;
}
