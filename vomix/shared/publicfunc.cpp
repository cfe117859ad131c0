/*
 * Gathers helpers for pictures, file names and pinyin. A chosen picture is copied to the temporary
 * folder and shrunk there; composePixmap() lays a picture out in a frame by way of composeImage()
 * and the canvas and tile helpers; pictureStripIcon() joins several into one icon. The rest checks
 * file names, builds names under a root URL, reads the component count from a JPEG header, and
 * turns text into pinyin by a search in kPinyinTable.
 */
#include "publicfunc.h"

#include "filehelpers.h"
#include "imageconversion.h"
#include "jpegdecoder.h"
#include "pinyintable.h"
#include "vomixconstants.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextCodec>
#include <QUuid>

#include <cstdlib>

namespace {

// The longest side in pixels that is still kept; 3000 itself is not oversized.
const int kOversizeLimit = 3000;

// 1 means both sides are over the limit, 2 only the width, 3 only the height, 0 neither. A null
// image has size 0 x 0 and so gives 0.
int oversizeKind(const QSize &size)
{
    const bool wide = size.width() > kOversizeLimit;
    const bool tall = size.height() > kOversizeLimit;
    if (wide && tall)
        return 1;
    if (wide)
        return 2;
    if (tall)
        return 3;
    return 0;
}

QImage blackCanvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialized pixels, so the fill has to come before any drawing.
    canvas.fill(QColor(0, 0, 0, 255));
    return canvas;
}

// `part` repeated across `width` from x = 0, the last copy cut short.
QImage tileRow(const QImage &part, int width)
{
    QImage row = blackCanvas(width, part.height());
    QPainter painter(&row);
    // For a width of 250 and a part 100 wide, two whole copies are drawn and the remaining 50
    // pixels come from the part's left edge.
    const int whole = width / part.width();
    for (int i = 0; i < whole; ++i)
        painter.drawImage(i * part.width(), 0, part);
    const int rest = width - whole * part.width();
    if (rest > 0)
        painter.drawImage(whole * part.width(), 0, part.copy(0, 0, rest, part.height()));
    return row;
}

// `part` repeated down `height` from y = 0, the last copy cut short.
QImage tileColumn(const QImage &part, int height)
{
    QImage column = blackCanvas(part.width(), height);
    QPainter painter(&column);
    const int whole = height / part.height();
    for (int i = 0; i < whole; ++i)
        painter.drawImage(0, i * part.height(), part);
    const int rest = height - whole * part.height();
    if (rest > 0)
        painter.drawImage(0, whole * part.height(), part.copy(0, 0, part.width(), rest));
    return column;
}

// Whatever falls outside the canvas is clipped, and transparent pixels of the picture come out
// black.
QImage onBlackCanvas(const QImage &picture, int width, int height, int x, int y)
{
    QImage canvas = blackCanvas(width, height);
    QPainter painter(&canvas);
    painter.drawImage(x, y, picture);
    return canvas;
}

// Lays the picture (w x h) out in a frame (W x H). Both picture sides must be above 0 because they
// are divisors here and in the tile helpers; composePixmap() checks this.
QImage composeImage(const QImage &image, int mode, int W, int H)
{
    const int w = image.width();
    const int h = image.height();
    // True when the height needs the larger scale factor. A 400 x 300 picture in an 800 x 800
    // frame needs 2.67 for the height and 2 for the width, so it is true.
    const bool tall = float(double(H) / h) >= float(double(W) / w);

    switch (mode) {
    case PublicFunc::Fill:
        if (tall) {
            // The larger factor covers the frame and the overhang is cut evenly: 400 x 300 becomes
            // about 1067 x 800 for an 800 x 800 frame, and the copy starts at x = 533 - 400 = 133.
            const QImage scaled = image.scaledToHeight(H, Qt::FastTransformation);
            return onBlackCanvas(scaled.copy(scaled.width() / 2 - W / 2, 0, W, H), W, H, 0, 0);
        } else {
            const QImage scaled = image.scaledToWidth(W, Qt::FastTransformation);
            return onBlackCanvas(scaled.copy(0, scaled.height() / 2 - H / 2, W, H), W, H, 0, 0);
        }
    case PublicFunc::Fit:
        if (tall) {
            // The smaller factor keeps the whole picture visible: 400 x 300 becomes 800 x 600 in
            // an 800 x 800 frame, with y = 400 - 300 = 100 leaving equal bands above and below.
            const QImage scaled = image.scaledToWidth(W, Qt::FastTransformation);
            return onBlackCanvas(scaled, W, H, 0, H / 2 - scaled.height() / 2);
        } else {
            const QImage scaled = image.scaledToHeight(H, Qt::FastTransformation);
            return onBlackCanvas(scaled, W, H, W / 2 - scaled.width() / 2, 0);
        }
    case PublicFunc::Stretch:
        return onBlackCanvas(image.scaled(W, H, Qt::IgnoreAspectRatio, Qt::FastTransformation), W, H, 0, 0);
    case PublicFunc::Tile:
        // A side longer than the frame is cropped from the top left before tiling, so the tile
        // helpers only repeat along a side where the picture fits at least once.
        if (W < w && H >= h)
            return tileColumn(image.copy(0, 0, W, h), H);
        if (W < w)
            return image.copy(0, 0, W, H);
        if (H < h)
            return tileRow(image.copy(0, 0, w, H), W);
        // The picture fits both ways: one full row is built first and then repeated downwards.
        return tileColumn(tileRow(image, W), H);
    case PublicFunc::Centre: {
        // Offsets of the frame inside the picture; each is used only on an axis where the picture
        // is the larger one.
        const int dx = w / 2 - W / 2;
        const int dy = h / 2 - H / 2;
        if (W < w && H < h)
            return image.copy(dx, dy, W, H);
        // The bands of a picture wider but lower than the frame are black
        // like every other padding.
        if (W < w)
            return onBlackCanvas(image.copy(dx, 0, W, h), W, H, 0, H / 2 - h / 2);
        // From here on the picture is no wider than the frame, so only the height decides between
        // padding and cropping.
        if (H >= h)
            return onBlackCanvas(image, W, H, W / 2 - w / 2, H / 2 - h / 2);
        return onBlackCanvas(image.copy(0, dy, w, H), W, H, W / 2 - w / 2, 0);
    }
    default:
        return image;
    }
}

const QPixmap &hookPixmap()
{
    // Loaded at the first use and not at program start, since a QPixmap needs the application
    // object to exist.
    static const QPixmap hook(QStringLiteral(":/images/hook.png"));
    return hook;
}

} // namespace

PublicFunc::PublicFunc(QObject *parent)
    : QObject(parent)
{
}

PublicFunc *PublicFunc::getInstance()
{
    // Never deleted, so the pointer stays valid until the process ends.
    static PublicFunc *instance = new PublicFunc;
    return instance;
}

// Replaces path with that of the copy in the temporary folder, also when copying fails; the return
// value tells whether the copy and any scaling were written.
bool PublicFunc::saveScaledImage(QString &path)
{
    const QImage image = Image::RGBImage(path);
    const int kind = oversizeKind(image.size());

    // The name is kept inside the temporary folder whatever the chosen path holds.
    const QString name = path.split(QLatin1Char('/')).last();
    const QString target = Fendal::VPaths::childPath(tempCacheFolder(), name);

    // A picture chosen from the temporary folder itself is its own copy:
    // removing the target first would delete it.
    bool ok = true;
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
        // QFile::copy() does not overwrite, so an older file of the same name has to go first.
        if (QFile::exists(target))
            QFile::remove(target);
        ok = QFile::copy(path, target);
    }

    // Must run before path is overwritten, so that the chosen place is stored and not the
    // temporary one.
    Fendal::VSetting().saveLastPath(path);
    path = target;

    if (kind == 0)
        return ok;

    QImage scaled;
    // With both sides over the limit the longer one is brought to 3000, which takes the other
    // below it: 6000 x 4000 becomes 3000 x 2000.
    if (kind == 1)
        scaled = image.height() < image.width() ? image.scaledToWidth(kOversizeLimit, Qt::FastTransformation)
                                                : image.scaledToHeight(kOversizeLimit, Qt::FastTransformation);
    else if (kind == 2)
        scaled = image.scaledToWidth(kOversizeLimit, Qt::FastTransformation);
    else
        scaled = image.scaledToHeight(kOversizeLimit, Qt::FastTransformation);
    return scaled.save(target) && ok;
}

int PublicFunc::imageOversizeKind(const QString &path)
{
    // An unreadable file loads as a null image and so counts as not oversized.
    return oversizeKind(QImage(path).size());
}

bool PublicFunc::prepareCoverImage(QString &path)
{
    saveScaledImage(path);
    return false;
}

// Replaces the pixmap in place. An empty pixmap or a mode outside Fill to Centre leaves it as it
// was.
void PublicFunc::composePixmap(QPixmap &pixmap, int mode, int width, int height)
{
    if (pixmap.width() == 0 || pixmap.height() == 0 || mode < Fill || mode > Centre)
        return;
    pixmap = QPixmap::fromImage(composeImage(pixmap.toImage(), mode, width, height));
}

// Draws the pictures side by side, scaled by one common factor and centred on grey. Each entry is
// a map with "path", "horMirror" and "verMirror"; unreadable pictures are skipped, and an empty
// icon comes back when none is left.
QIcon PublicFunc::pictureStripIcon(int width, int height, const QVariantList &pictures, bool selected)
{
    QList<QImage> images;
    QList<QVariantMap> entries;
    int totalWidth = 0;
    int maxHeight = 0;
    for (const QVariant &value : pictures) {
        const QVariantMap entry = value.toMap();
        const QImage image(entry.value(QStringLiteral("path")).toString());
        if (image.width() <= 0 || image.height() <= 0)
            continue;
        totalWidth += image.width();
        maxHeight = qMax(maxHeight, image.height());
        // Both lists grow together, so index i names a picture and its own mirror flags even after
        // skipped entries.
        images << image;
        entries << entry;
    }
    if (totalWidth == 0 || maxHeight == 0)
        return QIcon();

    double scale;
    int x0 = 0;
    int y0 = 0;
    // Compares the proportions of strip and icon without dividing. Two 400 x 300 pictures in a 200
    // x 200 icon give 300 * 200 < 800 * 200, so the width decides: scale 0.25 and y0 = (200 - 75)
    // / 2 = 62.
    if (maxHeight * width < totalWidth * height) {
        scale = double(width) / totalWidth;
        y0 = (height - maxHeight * width / totalWidth) / 2;
    } else {
        scale = double(height) / maxHeight;
        x0 = (width - totalWidth * height / maxHeight) / 2;
    }

    QPixmap canvas(width, height);
    canvas.fill(QColor(233, 233, 233, 255));
    QPainter painter(&canvas);
    int x = x0;
    for (int i = 0; i < images.size(); ++i) {
        const QImage image = images.at(i).mirrored(entries.at(i).value(QStringLiteral("horMirror")).toBool(),
                                                   entries.at(i).value(QStringLiteral("verMirror")).toBool());
        const int drawnWidth = int(image.width() * scale + 0.5);
        const int drawnHeight = int(image.height() * scale + 0.5);
        painter.drawImage(QRect(x, y0, drawnWidth, drawnHeight), image);
        // Advances by the rounded width that was drawn, so neighbours meet without a gap or an
        // overlap.
        x += drawnWidth;
    }
    if (selected)
        painter.drawPixmap(canvas.rect(), hookPixmap());
    // Painting ends before the icon takes the pixmap.
    painter.end();
    return QIcon(canvas);
}

QIcon PublicFunc::mirroredPictureIcon(int width, int height, const QString &path, bool selected,
                                      bool horMirror, bool verMirror)
{
    QVariantMap entry;
    entry.insert(QStringLiteral("path"), path);
    entry.insert(QStringLiteral("horMirror"), horMirror);
    entry.insert(QStringLiteral("verMirror"), verMirror);
    // A strip of one picture, so scaling, centring and the selection mark match those of longer
    // strips.
    return pictureStripIcon(width, height, QVariantList{entry}, selected);
}

bool PublicFunc::isValidFileName(const QString &name) const
{
    if (name.isEmpty())
        return false;
    // The set includes the space, so "my song" is refused while "my_song" passes. Static, so the
    // pattern is built only once.
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"\\[\\]!@#<>%^&{}()= +~`]"));
    return !name.contains(forbidden);
}

QString PublicFunc::uniquePictureName(const QString &extra, const QString &filePath, const QString &folder)
{
    // Pictures go to the second host; everything else stays on the first.
    const bool picture = filePath.endsWith(QLatin1String(".png")) || filePath.endsWith(QLatin1String(".PNG"))
                         || filePath.endsWith(QLatin1String(".jpg")) || filePath.endsWith(QLatin1String(".JPG"))
                         || filePath.endsWith(QLatin1String(".bmp"));
    const QString root = QLatin1String(picture ? PICTURE_ROOT_URL2 : PICTURE_ROOT_URL);

    QString stamp1 = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    if (!extra.isEmpty())
        stamp1 += extra;
    // The UUID keeps two names apart even when they are made within the same millisecond.
    const QString stamp2 = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                           + QUuid::createUuid().toString() + QLatin1Char('.') + QFileInfo(filePath).suffix();
    // The result is root, folder name, "/", folder, "/", the time to the second with extra, "_",
    // then the time to the millisecond, a UUID in braces, "." and the file's suffix.
    return root + Fendal::VSetting().getFolderName() + QLatin1Char('/') + folder + QLatin1Char('/') + stamp1
           + QLatin1Char('_') + stamp2;
}

QString PublicFunc::pictureSizeSuffix(const QString &url) const
{
    if (QFileInfo(url).suffix() == QLatin1String("png"))
        return QStringLiteral("@600h_1l_100Q.png");
    return QStringLiteral("@600h_1l");
}

// True only for a JPEG whose header reports four colour components, as CMYK pictures have; a file
// that cannot be opened or is empty gives false.
bool PublicFunc::checkJpegFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = QFileInfo(path).size();
    // The upper bound keeps the size plus the four padding bytes within int.
    if (size <= 0 || size > INT_MAX - 4)
        return false;
    QByteArray buffer = file.read(size);
    // Taken before the padding is added, so the decoder is told the length of the real data only.
    const int length = buffer.size();
    buffer.append(QByteArray(4, '\0'));

    JpegDecoder *decoder = jpegNewDecoder();
    if (!decoder)
        return false;
    // Starts at 0, so a header read that sets no count gives false.
    int components = 0;
    jpegReadHeader(decoder, reinterpret_cast<const uint8_t *>(buffer.constData()), length, &components);
    free(decoder);
    return components == 4;
}

QString PublicFunc::toPinyin(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("GBK");
    // Without a GBK codec the text falls back to Latin-1, where characters outside that set are
    // lost.
    const QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    int i = 0;
    while (i < bytes.size()) {
        // Signed, because the table's codes are computed from signed bytes: B0 A1 is -80 and -95,
        // which gives (-80 + 1) * 256 - 95 = -20319.
        const auto b = static_cast<signed char>(bytes.at(i));
        if (static_cast<unsigned char>(b) < 0x80) {
            out.append(char(b));
            ++i;
            continue;
        }
        // A lead byte at the very end has no trail byte, and 0 stands in for it.
        const auto c = i + 1 < bytes.size() ? static_cast<signed char>(bytes.at(i + 1)) : 0;
        const int code = (b + 1) * 256 + c;
        out.append('~');
        // Only a lead byte of FF with a trail of 1 to 127 lands here, as any other lead makes the
        // code negative. The byte is kept after the "~" and the next one is read afresh.
        if (code >= 1 && code <= 159) {
            out.append(char(b));
            ++i;
            continue;
        }
        // Searching from the end finds the last row not above the code, which relies on rows in
        // ascending order. A code between two rows takes the lower row's syllable; one below the
        // first row leaves the "~" alone.
        for (int row = kPinyinTableSize - 1; row >= 0; --row) {
            if (kPinyinTable[row].code <= code) {
                out.append(kPinyinTable[row].syllable);
                break;
            }
        }
        i += 2;
    }
    return QString::fromLatin1(out);
}
