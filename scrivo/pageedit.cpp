/*
 * Sorts what is pasted or dropped into the text field. Picture data is tried first, then local
 * picture files, and both leave as signals without touching the document; the rest goes to
 * QTextEdit.
 */
#include "pageedit.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

PageEdit::PageEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

QStringList PageEdit::pictureFiles(const QMimeData *source)
{
    QStringList files;
    if (!source->hasUrls())
        return files;
    for (const QUrl &url : source->urls()) {
        const QString path = url.toLocalFile();
        // One URL that is not a local, readable picture empties the whole list, so a mixed drop is
        // handled as ordinary content.
        if (path.isEmpty() || !QFileInfo(path).isFile() || QImageReader(path).format().isEmpty())
            return QStringList();
        files << path;
    }
    return files;
}

bool PageEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasImage() || !pictureFiles(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void PageEdit::insertFromMimeData(const QMimeData *source)
{
    // picture data first: a picture copied from a page comes with its HTML
    // too, whose source names a file the user never chose here
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        // Data that yields no image falls through to the file and text handling.
        if (!image.isNull()) {
            emit imagePasted(image);
            return;
        }
    }
    const QStringList files = pictureFiles(source);
    if (!files.isEmpty()) {
        for (const QString &path : files)
            emit pictureFilePasted(path);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}
