#ifndef PUBLICFUNC_H
#define PUBLICFUNC_H

#include <QObject>
#include <QString>
#include <QVariantList>

class QIcon;
class QPixmap;

// The one object per process behind the lists many screens share, and the
// home of the picture, file and text helpers they all use.
class PublicFunc : public QObject
{
    Q_OBJECT

public:
    static PublicFunc *getInstance();

    // The picture positions of the background dialogs, by index.
    enum ComposeMode { Fill = 0, Fit = 1, Stretch = 2, Tile = 3, Centre = 4 };

    // Copies a chosen picture into the temporary folder (shrinking very large
    // ones) and points `path` at the copy; false when the copy or the shrunk
    // picture could not be written.
    static bool saveScaledImage(QString &path);
    // 1: both sides over 3000 pixels, 2: only the width, 3: only the height, else 0.
    static int imageOversizeKind(const QString &path);
    static bool prepareCoverImage(QString &path);

    // Fits the picture into a width x height frame in the given mode.
    static void composePixmap(QPixmap &pixmap, int mode, int width, int height);

    // A row of pictures ({"path", "horMirror", "verMirror"} maps) in one icon.
    static QIcon pictureStripIcon(int width, int height, const QVariantList &pictures, bool selected);
    static QIcon mirroredPictureIcon(int width, int height, const QString &path, bool selected,
                                     bool horMirror, bool verMirror);

    bool isValidFileName(const QString &name) const;

    // The server address under which a local file will be stored when it is
    // uploaded into `folder`.
    static QString uniquePictureName(const QString &extra, const QString &filePath, const QString &folder);
    QString pictureSizeSuffix(const QString &url) const;

    // True only for a JPEG whose baseline frame has four components (CMYK).
    static bool checkJpegFile(const QString &path);

    // Sort key: every GB2312 character becomes "~" and its pinyin syllable.
    static QString toPinyin(const QString &text);

private:
    explicit PublicFunc(QObject *parent = nullptr);
};

#endif // PUBLICFUNC_H
