/*
 * Decides where pictures lie on disk and which address they are fetched from. Two stores are kept
 * apart: the cache of server pictures, with files named by the MD5 of the absolute address, and
 * the photo and thumb folders, whose files are decoded from Base64 into a temp folder before use.
 * Cache names depend on serverRoot(), so keepServerRoot() has to run in an online session for a
 * later offline one to arrive at the same names.
 */
#include "photomanager.h"

#include "filehelpers.h"

#include "httpfile.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

namespace {

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString dataPath(const QString &relative)
{
    return Fendal::VPaths::dataDir() + QLatin1Char('/') + relative;
}

// A name from outside stays a plain name; an empty one is left empty.
QString plainName(const QString &name)
{
    return name.isEmpty() ? name : Fendal::VPaths::safeFileName(name);
}

} // namespace

PhotoManager::PhotoManager(QObject *parent)
    : QObject(parent)
{
}

PhotoManager *PhotoManager::instance()
{
    static PhotoManager *manager = new PhotoManager;
    return manager;
}

namespace {

QString serverRootKey(const QString &account)
{
    return QStringLiteral("picture_root/") + (account.isEmpty() ? account : Fendal::VPaths::safeFileName(account));
}

} // namespace

QString PhotoManager::serverRoot()
{
    const QString root = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath();
    if (!root.isEmpty() && !offline())
        return root;
    // offline the pictures are those the online sessions fetched, named
    // after the address kept then: the endpoint is unset, or names a
    // service that is not asked
    const Fendal::VSetting settings;
    const QString kept =
            settings.value(serverRootKey(settings.value(QStringLiteral("folder_name")).toString())).toString();
    // With nothing kept, the endpoint's own value is handed back, and it may be empty.
    return kept.isEmpty() ? root : kept;
}

void PhotoManager::keepServerRoot()
{
    const QString root = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath();
    Fendal::VSetting settings;
    const QString key = serverRootKey(settings.value(QStringLiteral("folder_name")).toString());
    // An empty root is not stored, as it would wipe out the address an offline session needs.
    if (!root.isEmpty() && settings.value(key).toString() != root)
        settings.setValue(key, root);
}

bool PhotoManager::offline()
{
    const Fendal::VSetting settings;
    // Both conditions must hold: with offline mode set but hasNetwork() true, the session still
    // counts as online.
    return settings.isOffLine() && !settings.hasNetwork();
}

QString PhotoManager::absoluteUrl(const QString &url)
{
    // The test is for "http:" anywhere, so an address that embeds an absolute one further in is
    // also left as it is.
    if (url.contains(QLatin1String("http:")))
        return url;
    return serverRoot() + QLatin1Char('/') + url;
}

QString PhotoManager::tempFolder()
{
    QString folder = tempCacheFolder();
    // Drops the last character, taken to be the closing slash; the callers here add their own.
    folder.chop(1);
    return folder;
}

QString PhotoManager::cacheFileName(const QString &url)
{
    return md5Hex(url.toUtf8());
}

QString PhotoManager::cachePathForUrl(const QString &url)
{
    const QString folder = tempFolder() + QLatin1Char('/');
    QDir().mkpath(folder);
    // The hash is taken of the absolute form, so for a root R that contains "http:", "a.png" and
    // "R/a.png" lead to the same file.
    return folder + cacheFileName(absoluteUrl(url));
}

// Hashes Latin-1 bytes where cachePathForUrl() hashes UTF-8. The two agree for plain ASCII
// addresses and part for others, so a file has to be looked up with the function that named it.
QString PhotoManager::cachePathForUrlLatin1(const QString &url)
{
    const QString folder = tempFolder() + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder + md5Hex(absoluteUrl(url).toLatin1());
}

// The size goes after the whole address, extension included: "a.png" without a size becomes
// "a.png", then DefaultSize, then "_100Q.png". The extra ending is added only for the default size
// and a lower-case "png".
QString PhotoManager::sizedPictureUrl(const QString &url, const QString &size)
{
    const bool defaultSize = size.isEmpty();
    QString sized = url + (defaultSize ? QString::fromLatin1(DefaultSize) : size);
    if (defaultSize && QFileInfo(url).suffix() == QLatin1String("png"))
        sized += QStringLiteral("_100Q.png");
    return sized;
}

QString PhotoManager::cachePathForSizedUrl(const QString &url, const QString &size)
{
    return cachePathForUrl(sizedPictureUrl(url, size));
}

void PhotoManager::ensurePictureDownloaded(const QString &url, const QString &path)
{
    if (QFile::exists(path)) {
        // The header tells whether a picture is there; decoding all of it
        // here would hold the GUI thread, which calls this on a click.
        QImageReader reader(path);
        const QSize size = reader.size();
        if (reader.canRead() && size.width() > 0 && size.height() > 0)
            return;
        // Reached when the file is no readable picture. It comes before the offline check, so such
        // a file goes even when nothing is fetched in its place.
        QFile::remove(path);
    }
    // offline nothing is asked of the service
    if (offline())
        return;
    // an absolute address survives this: the download starts at its "http:"
    const QString address = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
            + QLatin1Char('/') + url;
    HttpFile file;
    file.downloadToFile(address, path, QString());
}

// Without a kind the folder is vomix/photo/<folder_name>; with kind "k" it is
// vomix/k/photo/<folder_name>. It is created on the way, so callers can write into it at once.
QString PhotoManager::kindFolder(const char *base, const QString &kind)
{
    const QString root = kind.isEmpty() ? QStringLiteral("vomix/%1").arg(QLatin1String(base))
                                        : QStringLiteral("vomix/%1/%2").arg(plainName(kind), QLatin1String(base));
    const QString folder = dataPath(root) + QLatin1Char('/')
            + plainName(Fendal::VSetting().value(QStringLiteral("folder_name")).toString());
    QDir().mkpath(folder);
    return folder;
}

// The path must end in a three-letter extension, since the last three characters are swapped for
// png, bmp and gif in turn. If none of these exists the jpg path comes back, so a returned path is
// no proof of a file.
QString PhotoManager::firstExisting(const QString &jpgPath)
{
    if (QFile::exists(jpgPath))
        return jpgPath;
    const QString stem = jpgPath.left(jpgPath.size() - 3);
    for (const char *suffix : {"png", "bmp", "gif"}) {
        const QString candidate = stem + QLatin1String(suffix);
        if (QFile::exists(candidate))
            return candidate;
    }
    return jpgPath;
}

// Gives the path of the decoded copy, not of the stored file; only when no stored file can be read
// is it the stored path itself. The three lookups below work the same way.
QString PhotoManager::localPhotoPath(int id, const QString &kind)
{
    return decodeBase64Photo(firstExisting(kindFolder("photo", kind) + QLatin1Char('/')
                                           + QString::number(id) + QStringLiteral(".jpg")));
}

QString PhotoManager::localPhotoFile(const QString &name, const QString &kind)
{
    return decodeBase64Photo(firstExisting(kindFolder("photo", kind) + QLatin1Char('/')
                                           + plainName(name + QStringLiteral(".jpg"))));
}

QString PhotoManager::localThumbPath(int id, const QString &kind)
{
    return decodeBase64Photo(firstExisting(kindFolder("thumb", kind) + QLatin1Char('/')
                                           + QString::number(id) + QStringLiteral(".jpg")));
}

QString PhotoManager::findLocalThumb(const QString &id, const QString &kind)
{
    return decodeBase64Photo(firstExisting(kindFolder("thumb", kind) + QLatin1Char('/')
                                           + plainName(id + QStringLiteral(".jpg"))));
}

// Names the file for a new photo: name "7" and source "x.png" give "7.png". It also deletes what
// was derived from an old photo at that path, so it is meant for replacing a photo, not for
// looking one up.
QString PhotoManager::localPhotoCachePath(const QString &name, const QString &kind, const QString &source)
{
    const QString path = kindFolder("photo", kind) + QLatin1Char('/') + plainName(name + source.right(4));
    // Must stay the same digest of the same path as in decodeBase64Photo(), or the stale copy is
    // not found.
    const QString digest = md5Hex(path.toLatin1());
    QFile::remove(tempFolder() + QLatin1Char('/') + digest);
    // the decoded copy of the old photo would otherwise be shown for ever
    QFile::remove(dataPath(QStringLiteral("vomix/photo/temp/")) + digest);
    return path;
}

// The decoded copy is named after the stored path, not its content, and once there it is returned
// without a comparison. Whoever replaces a stored file must therefore remove the copy, as
// localPhotoCachePath() does.
QString PhotoManager::decodeBase64Photo(const QString &path)
{
    const QString folder = dataPath(QStringLiteral("vomix/photo/temp/"));
    QDir().mkpath(folder);
    const QString decoded = folder + md5Hex(path.toLatin1());
    QFile stored(path);
    if (stored.exists() && stored.open(QIODevice::ReadOnly)) {
        if (QFile::exists(decoded))
            return decoded;
        QSaveFile out(decoded);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QByteArray::fromBase64(stored.readAll()));
            out.commit();
        }
        return decoded;
    }
    // There is no readable stored file, so a copy left from an earlier one must not outlive it.
    QFile::remove(decoded);
    return path;
}

// Rewrites the file in place in the form decodeBase64Photo() reads. Nothing marks a file as
// already encoded, so a second call would encode it twice: call it once for each newly written
// photo.
void PhotoManager::encodePhotoFileAsBase64(const QString &path)
{
    static const QStringList suffixes = {
        QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
        QStringLiteral("JPG"), QStringLiteral("BMP"), QStringLiteral("PNG"),
    };
    // Compares the last three characters exactly: "Jpg" and "gif" are not listed, and neither is
    // the "peg" of "jpeg", so such files stay as they are.
    if (!suffixes.contains(path.right(3)))
        return;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = in.readAll();
    in.close();
    // The new text replaces the photo only at commit(), so the raw photo is still there if writing
    // fails. The source is closed by then because Windows does not replace an open file.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(content.toBase64());
        out.commit();
    }
}

// The icon has the full width and height whatever the picture's shape. A 200 by 100 picture in a
// 100 by 100 icon is scaled to 100 by 50 and drawn at (0, 25) on white; an unreadable one leaves a
// plain white icon.
QIcon PhotoManager::iconFromPicture(const QString &path, int width, int height)
{
    QPixmap canvas(width, height);
    canvas.fill(Qt::white);
    const QPixmap picture(path);
    if (!picture.isNull()) {
        const QPixmap scaled = picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&canvas);
        painter.drawPixmap((width - scaled.width()) / 2, (height - scaled.height()) / 2, scaled);
    }
    return QIcon(canvas);
}
