/*
 * Turns a widget into a JPEG file or into printed pages. Export grabs the widget in one piece,
 * saves it and opens the file manager. Printing grabs one band for each page as the printer asks
 * for it.
 */
#include "orderdocumentoutput.h"

#include "folderopener.h"
#include "pageprinter.h"
#include "vpaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

QString OrderDocumentOutput::exportFolder()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/photo/ordergroupphoto");
}

QString OrderDocumentOutput::exportPicture(const QPixmap &picture, QString *tried)
{
    const QString folder = exportFolder();
    // The result is not checked here; without the folder the save below fails and the path comes
    // back empty.
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd-hh-mm-ss"));
    // a second export within the same second gets a number rather than
    // replacing the first
    QString path = Fendal::VPaths::childPath(folder, stamp + QStringLiteral(".jpg"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = Fendal::VPaths::childPath(folder, stamp + QStringLiteral("-%1.jpg").arg(n));
    if (tried)
        *tried = path;
    if (picture.isNull() || !picture.save(path, "JPEG"))
        return QString();
    FolderOpener::showInFileManager(path);
    return path;
}

QString OrderDocumentOutput::exportWidget(QWidget *area, QString *tried)
{
    return exportPicture(area->grab(), tried);
}

int OrderDocumentOutput::bandCount(int height)
{
    // Rounds up, with at least one page: 1024 rows give 1, 1025 give 2.
    return height <= 0 ? 1 : 1 + (height - 1) / BandHeight;
}

QImage OrderDocumentOutput::band(QWidget *area, int band)
{
    // The cut trims the last band: at a height of 1500, band 1 holds 476 rows.
    const QRect rows(0, BandHeight * band, area->width(), BandHeight);
    return area->grab(rows.intersected(area->rect())).toImage();
}

bool OrderDocumentOutput::print(QWidget *area, QWidget *parent)
{
    PagePrinter *printer = PagePrinter::instance();
    if (!printer)
        return false;
    // The callback holds this image by reference, so it may only run before this method returns.
    const QImage first = band(area, 0);
    return printer->print(parent, bandCount(area->height()), [area, &first](QPainter &painter, int page) {
        const QImage image = page == 0 ? first : band(area, page);
        if (page == 0) {
            // every page keeps the scale of the first
            const QRect viewport = painter.viewport();
            // An 800 by 1024 band in a 1600 by 1600 viewport becomes 1250 by 1600.
            QSize size = first.size();
            size.scale(viewport.size(), Qt::KeepAspectRatio);
            painter.setViewport(viewport.x(), viewport.y(), size.width(), size.height());
        }
        painter.setWindow(image.rect());
        painter.drawImage(0, 60, image);
    });
}
