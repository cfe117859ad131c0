/*
 * Serves the rest of the program with picture helpers, file checks, upload names and shared lists
 * of dealers, grades, albums and libraries. The lists are static members, filled from server
 * replies, from the local database or by setters, and the getters return whatever has been stored
 * so far. Edits to the dealer list go through storeClients, which keeps the list and its JSON text
 * in step. Dealer, grade and client information requests are numbered, so a late answer to an
 * older request is dropped.
 */
#include "publicfunc.h"

#include "deployment.h"
#include "confirmdlg.h"

#include "accountstatus.h"
#include "bomlogic.h"
#include "colorsettingcache.h"
#include "filehelpers.h"
#include "imageconversion.h"
#include "jpegdecoder.h"
#include "librarymanager.h"
#include "pinyintable.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vpaths.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QNetworkReply>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QUuid>

#include <cstdlib>
#include <functional>
#include <mutex>

namespace {

// A side of exactly 3000 pixels still passes; only a longer one counts as oversize.
const int kOversizeLimit = 3000;

// Gives 0 when both sides fit, 1 when both are too long, 2 for the width alone and 3 for the
// height alone. A 4000 x 2000 picture gives 2. A picture that could not be read has size 0 x 0 and
// so gives 0.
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

// The fill matters because a new QImage holds undefined pixels; whatever the callers do not paint
// over stays opaque black.
QImage blackCanvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32);
    canvas.fill(QColor(0, 0, 0, 255));
    return canvas;
}

// `part` repeated across `width` from x = 0, the last copy cut short.
QImage tileRow(const QImage &part, int width)
{
    QImage row = blackCanvas(width, part.height());
    QPainter painter(&row);
    // For a width of 250 and a part 100 wide, two whole copies go to x = 0 and 100, and a strip 50
    // wide goes to x = 200. The part must not be empty, since its width is the divisor.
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

// Transparent areas of the picture let the black show through, and parts that reach beyond the
// canvas are clipped.
QImage onBlackCanvas(const QImage &picture, int width, int height, int x, int y)
{
    QImage canvas = blackCanvas(width, height);
    QPainter painter(&canvas);
    painter.drawImage(x, y, picture);
    return canvas;
}

// Fits the picture into a frame of W x H according to the mode. The divisions need a picture with
// both sides above zero, which composePixmap checks first.
QImage composeImage(const QImage &image, int mode, int W, int H)
{
    const int w = image.width();
    const int h = image.height();
    // True when the frame is taller in proportion than the picture. A 200 x 100 picture in a 100 x
    // 100 frame compares 1.0 with 0.5 and counts as tall.
    const bool tall = float(double(H) / h) >= float(double(W) / w);

    switch (mode) {
    case PublicFunc::Fill:
        // Fill covers the whole frame and cuts off the overhang evenly. The 200 x 100 picture
        // keeps its size at height 100, and the copy starts at x = 100 - 50 = 50 to take the
        // middle 100 columns.
        if (tall) {
            const QImage scaled = image.scaledToHeight(H, Qt::FastTransformation);
            return onBlackCanvas(scaled.copy(scaled.width() / 2 - W / 2, 0, W, H), W, H, 0, 0);
        } else {
            const QImage scaled = image.scaledToWidth(W, Qt::FastTransformation);
            return onBlackCanvas(scaled.copy(0, scaled.height() / 2 - H / 2, W, H), W, H, 0, 0);
        }
    case PublicFunc::Fit:
        // Fit shows the whole picture and pads the rest. The 200 x 100 picture shrinks to 100 x 50
        // and is drawn at y = 50 - 25 = 25, with black bands of 25 above and below.
        if (tall) {
            const QImage scaled = image.scaledToWidth(W, Qt::FastTransformation);
            return onBlackCanvas(scaled, W, H, 0, H / 2 - scaled.height() / 2);
        } else {
            const QImage scaled = image.scaledToHeight(H, Qt::FastTransformation);
            return onBlackCanvas(scaled, W, H, W / 2 - scaled.width() / 2, 0);
        }
    case PublicFunc::Stretch:
        return onBlackCanvas(image.scaled(W, H, Qt::IgnoreAspectRatio, Qt::FastTransformation), W, H, 0, 0);
    case PublicFunc::Tile:
        // Tiling starts at the top left corner. In a direction where the frame is smaller the
        // picture is cropped, and in the other it is repeated, so the four cases are crop and
        // repeat down, crop only, crop and repeat across, and repeat both ways.
        if (W < w && H >= h)
            return tileColumn(image.copy(0, 0, W, h), H);
        if (W < w)
            return image.copy(0, 0, W, H);
        if (H < h)
            return tileRow(image.copy(0, 0, w, H), W);
        return tileColumn(tileRow(image, W), H);
    case PublicFunc::Centre: {
        // Offsets of the middle section inside the picture: 300 wide in a frame of 100 gives 150 -
        // 50 = 100. They are negative where the picture is smaller than the frame, so each is used
        // only in the branch where its side is larger.
        const int dx = w / 2 - W / 2;
        const int dy = h / 2 - H / 2;
        if (W < w && H < h)
            return image.copy(dx, dy, W, H);
        // The bands of a picture wider but lower than the frame are black
        // like every other padding.
        if (W < w)
            return onBlackCanvas(image.copy(dx, 0, W, h), W, H, 0, H / 2 - h / 2);
        // From here on the picture is no wider than the frame. If it is no taller either, it is
        // centred whole; otherwise the last line cuts its height to the middle H rows.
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
    // Built on first use and not at program start, because a QPixmap needs the application object
    // to exist.
    static const QPixmap hook(QStringLiteral(":/images/hook.png"));
    return hook;
}

} // namespace

PublicFunc::PublicFunc(QObject *parent)
    : QObject(parent)
    , m_libraryManager(new LibraryManager(this))
{
}

// The object is created by the first call and is not deleted here. As a QObject it belongs to the
// thread that made that first call, which is where its queued slots run.
PublicFunc *PublicFunc::getInstance()
{
    static PublicFunc *instance = new PublicFunc;
    return instance;
}

// Copies the chosen picture into the temporary folder and shrinks the copy if it is oversize; the
// chosen file itself is not altered. On return path names the copy, even if copying failed, so
// callers have to go by the return value.
bool PublicFunc::saveScaledImage(QString &path)
{
    const QImage image = Image::RGBImage(path);
    const int kind = oversizeKind(image.size());

    // Every copy gets a folder of its own in the temporary folder: pictures
    // of one name from different folders do not overwrite each other, and a
    // copy keeps the chosen file's name, which the upload list shows. The
    // name stays inside that folder whatever the chosen path holds.
    QDir().mkpath(tempCacheFolder());
    QTemporaryDir folder(tempCacheFolder() + QStringLiteral("XXXXXX"));
    // Without this the folder and the copy in it would be deleted when the function returns, while
    // path still points there.
    folder.setAutoRemove(false);
    const QString name = path.split(QLatin1Char('/')).last();
    const QString target =
        Fendal::VPaths::childPath(folder.isValid() ? folder.path() : tempCacheFolder(), name);
    const bool ok = folder.isValid() && QFile::copy(path, target);
    // rmdir removes only an empty folder, so this tidies up after a copy that produced nothing.
    if (!ok && folder.isValid())
        QDir().rmdir(folder.path());

    // This has to come before path is overwritten, so that the folder remembered is the one the
    // user chose from and not the temporary one.
    Fendal::VSetting().saveLastPath(path);
    path = target;

    if (kind == 0)
        return ok;

    QImage scaled;
    // When both sides are too long the longer one is brought to 3000 and the other follows in
    // proportion: 6000 x 4000 becomes 3000 x 2000. With one side too long, that side sets the
    // scale, so 4000 x 2000 becomes 3000 x 1500.
    if (kind == 1)
        scaled = image.height() < image.width() ? image.scaledToWidth(kOversizeLimit, Qt::FastTransformation)
                                                : image.scaledToHeight(kOversizeLimit, Qt::FastTransformation);
    else if (kind == 2)
        scaled = image.scaledToWidth(kOversizeLimit, Qt::FastTransformation);
    else
        scaled = image.scaledToHeight(kOversizeLimit, Qt::FastTransformation);
    // Overwrites the full-size copy, in the format its file suffix names. A failed copy makes the
    // result false even if this save works.
    return scaled.save(target) && ok;
}

// Decodes the whole file to learn its size, and answers 0 for an unreadable one just as for a
// picture within the limit.
int PublicFunc::imageOversizeKind(const QString &path)
{
    return oversizeKind(QImage(path).size());
}

bool PublicFunc::prepareCoverImage(QString &path)
{
    saveScaledImage(path);
    return false;
}

void PublicFunc::composePixmap(QPixmap &pixmap, int mode, int width, int height)
{
    // Leaves the pixmap untouched if it is empty, which would mean dividing by zero later, or if
    // the mode is out of range. The range test relies on Fill being the lowest mode value and
    // Centre the highest.
    if (pixmap.width() == 0 || pixmap.height() == 0 || mode < Fill || mode > Centre)
        return;
    pixmap = QPixmap::fromImage(composeImage(pixmap.toImage(), mode, width, height));
}

// Draws the pictures side by side, at one common scale, centred as a strip on a grey canvas.
// Entries whose file cannot be read are left out, and if none is left the icon is null.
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
        // The two lists grow together, so the same index gives a picture and its mirror settings
        // even when earlier entries were skipped.
        images << image;
        entries << entry;
    }
    if (totalWidth == 0 || maxHeight == 0)
        return QIcon();

    double scale;
    int x0 = 0;
    int y0 = 0;
    // Compares the proportions of strip and canvas by cross-multiplying, without losing fractions.
    // Two 100 x 100 pictures on a 100 x 100 canvas give 10000 < 20000, so the width decides: the
    // scale is 0.5 and y0 is (100 - 50) / 2 = 25. Otherwise the height decides and the strip is
    // centred across.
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
        // Adding 0.5 rounds to the nearest pixel instead of cutting off. The next picture starts
        // where this rounded width ends, so no gap opens between them.
        const int drawnWidth = int(image.width() * scale + 0.5);
        const int drawnHeight = int(image.height() * scale + 0.5);
        // All pictures share the top edge y0; one lower than the highest leaves grey beneath it.
        painter.drawImage(QRect(x, y0, drawnWidth, drawnHeight), image);
        x += drawnWidth;
    }
    if (selected)
        painter.drawPixmap(canvas.rect(), hookPixmap());
    // Painting has to end before the canvas is handed to the icon, since a pixmap should not be
    // copied while a painter is active on it.
    painter.end();
    return QIcon(canvas);
}

QIcon PublicFunc::mirroredPictureIcon(int width, int height, const QString &path, bool selected,
                                      bool horMirror, bool verMirror)
{
    // The single picture is passed as a strip of one, so the keys must be the ones
    // pictureStripIcon reads.
    QVariantMap entry;
    entry.insert(QStringLiteral("path"), path);
    entry.insert(QStringLiteral("horMirror"), horMirror);
    entry.insert(QStringLiteral("verMirror"), verMirror);
    return pictureStripIcon(width, height, QVariantList{entry}, selected);
}

// An empty path is refused silently; a bad name or an unreadable picture also brings up a message
// box, which blocks until it is closed.
bool PublicFunc::checkPictureLoadable(const QString &path)
{
    if (path.isEmpty())
        return false;
    // baseName is the part before the first dot, so a file called just ".png" has an empty name
    // and is refused here.
    if (!isValidFileName(QFileInfo(path).baseName())) {
        WarnDlg dlg(ModalDialog::windowInUse());
        dlg.setTitle(QStringLiteral("错误"));
        dlg.setText(QStringLiteral("文件名含有错误特殊字符无法加载!"));
        dlg.exec();
        return false;
    }
    if (QImage(path).isNull()) {
        ConfirmDlg dlg(ModalDialog::windowInUse());
        dlg.setTitle(QStringLiteral("提示"));
        dlg.setText(QStringLiteral("无法加载%1").arg(path));
        dlg.exec();
        return false;
    }
    return true;
}

bool PublicFunc::isValidFileName(const QString &name) const
{
    if (name.isEmpty())
        return false;
    // The space is among the forbidden characters. The expression is static so that it is compiled
    // only once.
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"\\[\\]!@#<>%^&{}()= +~`]"));
    return !name.contains(forbidden);
}

QString PublicFunc::uniquePictureName(const QString &extra, const QString &filePath, const QString &folder)
{
    // Pictures go to the second host; everything else stays on the first.
    const bool picture = filePath.endsWith(QLatin1String(".png")) || filePath.endsWith(QLatin1String(".PNG"))
                         || filePath.endsWith(QLatin1String(".jpg")) || filePath.endsWith(QLatin1String(".JPG"))
                         || filePath.endsWith(QLatin1String(".bmp"));
    const QString root = picture ? Deployment::secondUploadHostRoot() : Deployment::uploadHostRoot();

    QString stamp1 = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    if (!extra.isEmpty())
        stamp1 += extra;
    // The random UUID is what keeps two names apart, even for calls within the same millisecond.
    // The suffix is taken over from the file, so the uploaded name keeps its type.
    const QString stamp2 = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                           + QUuid::createUuid().toString() + QLatin1Char('.') + QFileInfo(filePath).suffix();
    return root + Fendal::VSetting().getFolderName() + QLatin1Char('/') + folder + QLatin1Char('/') + stamp1
           + QLatin1Char('_') + stamp2;
}

QString PublicFunc::pictureSizeSuffix(const QString &url) const
{
    if (QFileInfo(url).suffix() == QLatin1String("png"))
        return QStringLiteral("@600h_1l_100Q.png");
    return QStringLiteral("@600h_1l");
}

// Answers true only for a file whose JPEG header reports four colour components. An ordinary
// three-component picture gives false, as does a file that is empty or cannot be opened.
bool PublicFunc::checkJpegFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = QFileInfo(path).size();
    // The length is handed on as an int and four bytes are added below, so the limit keeps the sum
    // within int range.
    if (size <= 0 || size > INT_MAX - 4)
        return false;
    QByteArray buffer = file.read(size);
    // Taken before the padding, so the decoder is told the true data length while four zero bytes
    // lie readable behind it.
    const int length = buffer.size();
    buffer.append(QByteArray(4, '\0'));

    JpegDecoder *decoder = jpegNewDecoder();
    if (!decoder)
        return false;
    // Starting at 0 makes the answer false if the header read sets nothing.
    int components = 0;
    jpegReadHeader(decoder, reinterpret_cast<const uint8_t *>(buffer.constData()), length, &components);
    free(decoder);
    return components == 4;
}

QString PublicFunc::toPinyin(const QString &text)
{
    return pinyinOf(text);
}

// --- shared lists -------------------------------------------------------

QVariantMap PublicFunc::m_allClients;
// Keyed by grade id, with the whole grade record as the value.
QVariantMap PublicFunc::m_allGrades;
// Keyed by client_id and not by the record's own id, because lookups start from a dealer.
QVariantMap PublicFunc::m_clientInfo;
// The JSON text of the dealer list; storeClients and loadClientDone set it together with the map.
QString PublicFunc::m_allClientText;
// False from the moment loadAllClient asks until its answer has been handled.
bool PublicFunc::m_allClientLoaded = false;
QMap<QString, QString> PublicFunc::m_albumCovers;
QVariantList PublicFunc::m_libraryList;
QMap<QString, QString> PublicFunc::m_libraries;
QMap<QString, QString> PublicFunc::m_tvShows;
QStringList PublicFunc::m_changedBoms;

namespace {

// The reply's text parsed as a JSON list; false when the request failed or
// the text is no list.
bool replyList(QNetworkReply *reply, QVariantList *list)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (reply->error() != QNetworkReply::NoError)
        return false;
    bool ok = false;
    const QVariant value = parse(text, ok);
    // Valid JSON that is an object or a single value is refused too, and the caller's list then
    // stays as it was.
    if (!ok || value.type() != QVariant::List)
        return false;
    *list = value.toList();
    return true;
}

// The local table keys albums by the server's positive integer id.
bool isAlbumId(const QString &id)
{
    bool ok = false;
    // The conversion runs first and sets ok, so the order of the two tests matters. "12" passes;
    // "0", "-3", "12a" and an empty text do not.
    return id.toLongLong(&ok) > 0 && ok;
}

// The uid a new album is made under: the signed-in account's.
QString ownAlbumUid()
{
    const QString uid = Fendal::VSetting().text(QStringLiteral("uid"));
    // Albums with uid "0" are included by getFactoryAlbumMap, so an album made without a known uid
    // is still listed there.
    return uid.isEmpty() ? QStringLiteral("0") : uid;
}

// A failed request and a truly empty list both come back empty. Where the difference matters, as
// for the grades, replyList is called directly.
QVariantList parsedList(QNetworkReply *reply)
{
    QVariantList list;
    replyList(reply, &list);
    return list;
}

using PartsEdit = std::function<void(QStringList &)>;

// Applies one edit to a comma-separated field of every dealer and returns the changed copy; the
// other keys of the map are kept. Nothing is shared until the caller passes the result to
// storeClients.
QVariantMap editedClients(QVariantMap allClients, const QString &field, const PartsEdit &edit)
{
    const QVariantList clients = allClients.value(QStringLiteral("clients")).toList();
    QVariantList changed;
    for (const QVariant &client : clients) {
        QVariantMap record = client.toMap();
        // Empty parts are dropped, so "a,,b" is handed over as a and b and written back as "a,b".
        QStringList parts = record.value(field).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        edit(parts);
        record.insert(field, parts.join(QLatin1Char(',')));
        changed.append(record);
    }
    allClients.insert(QStringLiteral("clients"), changed);
    return allClients;
}

} // namespace

// These getters return by value, so a caller that changes the result does not change the shared
// list.
QVariantMap PublicFunc::allClients() { return m_allClients; }
QString PublicFunc::allClientText() { return m_allClientText; }
bool PublicFunc::isAllClientLoaded() { return m_allClientLoaded; }
QVariantMap PublicFunc::allGrades() const { return m_allGrades; }
QMap<QString, QString> PublicFunc::albumCovers() { return m_albumCovers; }
QVariantList PublicFunc::libraryNames() { return m_libraryList; }
QMap<QString, QString> PublicFunc::libraries() { return m_libraries; }
QMap<QString, QString> PublicFunc::tvShows() { return m_tvShows; }
QStringList PublicFunc::changedBoms() { return m_changedBoms; }

void PublicFunc::setAllClients(const QVariantMap &clients)
{
    storeClients(clients);
}

// Changes to the dealer list have to come through here: writing the map alone would leave the text
// behind.
void PublicFunc::storeClients(const QVariantMap &clients)
{
    m_allClients = clients;
    // the text is what the goods upload reads its dealers from: it must say
    // what the list says now, not what the last load brought
    bool ok = false;
    const QByteArray text = serialize(clients, ok);
    // If the list cannot be written as JSON the text becomes empty, so it does not go on showing
    // older dealers.
    m_allClientText = ok ? QString::fromUtf8(text) : QString();
    followBrandChanges();
}

void PublicFunc::followBrandChanges()
{
    static std::once_flag connected;
    // This runs after every store and load, but the signal must be connected only once, or one
    // rename would be handled several times.
    std::call_once(connected, [] {
        AccountStatus *account = AccountStatus::instance();
        if (!account)
            return;
        // 品牌管理 renames a brand at the service, which moves its dealers
        // with it: the shared list follows at once instead of at the next load
        QObject::connect(account, &AccountStatus::brandRenamed, account,
                         [](const QString &from, const QString &to) { renameBrandInClients(from, to); });
    });
}

// Moves the dealers whose brand equals oldName exactly. An empty old name is ignored, so dealers
// without a brand are not all moved to the new one.
void PublicFunc::renameBrandInClients(const QString &oldName, const QString &newName)
{
    if (oldName.isEmpty() || oldName == newName)
        return;
    QVariantMap all = m_allClients;
    QVariantList clients = all.value(QStringLiteral("clients")).toList();
    bool moved = false;
    for (QVariant &client : clients) {
        QVariantMap dealer = client.toMap();
        if (dealer.value(QStringLiteral("brand")).toString() != oldName)
            continue;
        dealer.insert(QStringLiteral("brand"), newName);
        // toMap returned a copy, so the changed dealer has to be written back into the list.
        client = dealer;
        moved = true;
    }
    if (!moved)
        return;
    all.insert(QStringLiteral("clients"), clients);
    storeClients(all);
}
void PublicFunc::setAllGrades(const QVariantMap &grades) { m_allGrades = grades; }
void PublicFunc::setLibraryNames(const QVariantList &libraries) { m_libraryList = libraries; }
void PublicFunc::setLibraries(const QMap<QString, QString> &libraries) { m_libraries = libraries; }
// Updates the map in memory first and then the local table, where an existing row is renamed and a
// missing one is inserted. An id that is not a positive number stays in memory only.
void PublicFunc::insertAlbumCover(const QString &id, const QString &name)
{
    m_albumCovers.insert(id, name);
    if (!isAlbumId(id))
        return;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE album_cover SET name = ? WHERE id = ?"));
    query.addBindValue(name);
    query.addBindValue(id.toLongLong());
    if (!query.exec()) {
        qDebug() << "[PublicFunc::insertAlbumCover] " << query.lastError().text();
        return;
    }
    // A changed row means the album was already stored; inserting as well would add it a second
    // time.
    if (query.numRowsAffected() > 0)
        return;
    // a new album is the signed-in account's, as the new-album command says,
    // and stands last until the next full load brings the server's order
    query.prepare(QStringLiteral("INSERT INTO album_cover (id, name, uid, priority, thumb_url, file_url, mark) "
                                 "VALUES (?, ?, ?, (SELECT IFNULL(MAX(priority), 0) + 1 FROM album_cover), '', '', '')"));
    // The values are bound in the order id, name, uid. The priority is worked out in the
    // statement: a highest value of 7 gives 8, and an empty table gives 1.
    query.addBindValue(id.toLongLong());
    query.addBindValue(name);
    query.addBindValue(ownAlbumUid());
    if (!query.exec())
        qDebug() << "[PublicFunc::insertAlbumCover] " << query.lastError().text();
}

void PublicFunc::removeAlbumCover(const QString &id)
{
    m_albumCovers.remove(id);
    if (!isAlbumId(id))
        return;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("DELETE FROM album_cover WHERE id = ?"));
    query.addBindValue(id.toLongLong());
    if (!query.exec())
        qDebug() << "[PublicFunc::removeAlbumCover] " << query.lastError().text();
}
void PublicFunc::appendChangedBom(const QString &id) { m_changedBoms.append(id); }
void PublicFunc::appendChangedBom(const QStringList &ids) { m_changedBoms.append(ids); }

QNetworkReply *PublicFunc::loadAllClient()
{
    // The previous dealers stay readable until the answer comes; this flag is how callers can tell
    // that a load is under way.
    m_allClientLoaded = false;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))
                                   ->getData(Fendal::VCommand(QStringLiteral("load_all_client"))
                                                     .add(QStringLiteral("id"), Fendal::VSetting().text(QStringLiteral("id"))),
                                             false, false);
    // DataInit asks from its loader thread, which may be gone by the time
    // the answer is handled here
    const quint64 serial = ++m_clientLoads;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        // The number was captured when the request was sent. If a second load has started since,
        // the counter is 2 while the first answer still carries 1, so it is ignored.
        if (serial == m_clientLoads)
            loadClientDone(ended);
    });
    return reply;
}

void PublicFunc::loadAllGrade(bool force)
{
    // Without force only the first call goes to the server. Later calls emit the signal at once,
    // inside the call, so listeners have to be connected beforehand.
    if (!force && m_gradesRequested) {
        emit sLoadGradesOk();
        return;
    }
    m_allGrades.clear();
    m_gradesRequested = true;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("client"))
                                   ->getData(QStringLiteral("&cmd=load_all_client_grade"), false, false);
    const quint64 serial = m_gradeLoads.begin();
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadAllGradeDone(ended, serial); });
}

void PublicFunc::loadClientInfo(bool force)
{
    // Same scheme as loadAllGrade, but with its own flag and request number, so the two lists can
    // be loaded independently of each other.
    if (!force && m_clientInfoRequested) {
        emit sLoadClientInfoOk();
        return;
    }
    m_clientInfo.clear();
    m_clientInfoRequested = true;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("client"))
                                   ->getData(QStringLiteral("&cmd=load_all_client_info"), false, false);
    const quint64 serial = m_clientInfoLoads.begin();
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadClientInfoDone(ended, serial); });
}

void PublicFunc::loadAlbum()
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("album"))
                                   ->getData(Fendal::VCommand(QStringLiteral("load_album_cover"))
                                                     .add(QStringLiteral("uid"), Fendal::VSetting().text(QStringLiteral("id"))),
                                             false, false);
    Fendal::VReply::onFinished(reply, this, &PublicFunc::loadAlbumDone);
}

void PublicFunc::loadLibrary()
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                                   ->getData(QStringLiteral("&cmd=load_library&open=0&names="), false, false);
    Fendal::VReply::onFinished(reply, this, &PublicFunc::loadLibraryDone);
}

// Keeps the server's text as it came instead of writing it anew from the map. The loaded flag and
// the signal follow every answer handled here, readable or not, so they say that the request has
// ended and not that dealers arrived.
void PublicFunc::loadClientDone(QNetworkReply *reply)
{
    m_allClientText = QString::fromUtf8(reply->readAll());
    bool ok = false;
    m_allClients = parse(m_allClientText, ok).toMap();
    m_allClientLoaded = true;
    followBrandChanges();
    emit sLoadAllClientOk();
}

void PublicFunc::loadAllGradeDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_gradeLoads.isLatest(serial))
        return;
    // Only a successful, empty list means the factory has no grade yet; a
    // failed request or a broken answer must not add one.
    bool emptyList = false;
    QVariantList grades;
    if (replyList(reply, &grades)) {
        for (const QVariant &grade : qAsConst(grades))
            m_allGrades.insert(grade.toMap().value(QStringLiteral("id")).toString(), grade);
        emptyList = grades.isEmpty();
    }
    // Sent before the default grade is requested, because that command waits for the server and
    // would hold up the listeners.
    emit sLoadGradesOk();
    if (emptyList)
        createDefaultGrade();
}

void PublicFunc::createDefaultGrade()
{
    const QString name = tr("默认等级");
    const QString ret = Fendal::VNetwork::getInstance(QStringLiteral("client"))
                                ->runCmd(Fendal::VCommand(QStringLiteral("add_client_grade"))
                                                 .add(QStringLiteral("name"), name),
                                         false);
    // The reply is the new grade's id. An empty reply or an error text converts to 0, and then
    // nothing is added. The record has the same id and name keys as those from the server, so
    // gradeName finds it.
    if (ret.toInt() > 0) {
        QVariantMap grade;
        grade.insert(QStringLiteral("id"), ret);
        grade.insert(QStringLiteral("name"), name);
        m_allGrades.insert(ret, grade);
    }
}

void PublicFunc::loadClientInfoDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_clientInfoLoads.isLatest(serial))
        return;
    const QVariantList infos = parsedList(reply);
    for (const QVariant &info : infos)
        m_clientInfo.insert(info.toMap().value(QStringLiteral("client_id")).toString(), info);
    // Sent after a failed request as well, so that listeners such as AccountManager are not left
    // waiting.
    emit sLoadClientInfoOk();
}

void PublicFunc::loadAlbumDone(QNetworkReply *reply)
{
    // Cleared before the answer is read, so albums deleted on the server disappear; a failed
    // request leaves the list empty.
    m_albumCovers.clear();
    const QVariantList covers = parsedList(reply);
    for (const QVariant &cover : covers) {
        const QVariantMap map = cover.toMap();
        m_albumCovers.insert(map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString());
    }
}

void PublicFunc::loadLibraryDone(QNetworkReply *reply)
{
    m_libraries.clear();
    m_libraryList.clear();
    const QVariantList libraries = parsedList(reply);
    for (const QVariant &library : libraries) {
        const QVariantMap map = library.toMap();
        // The list keeps the full records in the server's order, while the map is sorted by id and
        // holds only names; both come from the same pass so that they agree.
        m_libraryList.append(library);
        m_libraries.insert(map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString());
    }
}

void PublicFunc::loadTvShows()
{
    // Waits for the answer. The result is merged into the map: known ids get the new name, and ids
    // missing from the answer remain.
    const QString text = Fendal::VNetwork::getInstance(QStringLiteral("client"))
                                 ->runCmd(QStringLiteral("&cmd=get_all_td_shows"), false);
    bool ok = false;
    const QVariantList shows = parse(text, ok).toList();
    for (const QVariant &show : shows) {
        const QVariantMap map = show.toMap();
        m_tvShows.insert(map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString());
    }
}

void PublicFunc::loadAlbumCoverFromLocal()
{
    m_albumCovers.clear();
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.exec(QStringLiteral("SELECT * FROM album_cover"));
    // Read by position from SELECT *, so the table's first two columns must stay id and name.
    while (query.next())
        m_albumCovers.insert(query.value(0).toString(), query.value(1).toString());
}

void PublicFunc::loadLibraries()
{
    m_libraries.clear();
    m_libraryList.clear();

    const QFileInfo file(Fendal::VPaths::childPath(Fendal::VPaths::dataDir(),
                                                    Fendal::VSetting().text(QStringLiteral("folder_name")) + QStringLiteral(".db3")));
    // Without a filled database file the method ends here with both lists empty, and the bom and
    // colour reloads at the end are skipped too.
    if (!file.exists() || file.size() == 0)
        return;

    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // A factory account gets every library; other accounts get only those named in their libs
    // setting that also have is_open = 0.
    if (Fendal::VSetting().isFactory()) {
        query.exec(QStringLiteral("SELECT * FROM library ORDER BY priority ASC"));
    } else {
        // the names come from the sign-in reply: bound, never glued into the statement
        const QStringList names = Fendal::VSetting().text(QStringLiteral("libs")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // One placeholder is made per name, so three names give "?,?,?". The bind loop has to run
        // over the same list to keep the counts equal.
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        query.prepare(QStringLiteral("SELECT * FROM library WHERE is_open = 0 and name IN (")
                      + marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY priority ASC"));
        for (const QString &name : names)
            query.addBindValue(name);
        query.exec();
    }
    while (query.next()) {
        const QString id = query.value(0).toString();
        const QString name = query.value(1).toString();
        m_libraries.insert(id, name);
        QVariantMap record;
        record.insert(QStringLiteral("id"), id);
        record.insert(QStringLiteral("name"), name);
        record.insert(QStringLiteral("is_open"), 0);
        record.insert(QStringLiteral("priority"), query.value(QStringLiteral("priority")).toInt());
        m_libraryList.append(record);
    }

    qDebug() << tr("素材加载请求开始");
    // This follows the library lists, so they are already filled when the bom data is reloaded. A
    // failed colour load is only logged.
    BomLogic::instance()->reloadBom();
    if (!ColorSettingCache::instance()->load())
        qDebug() << "init color setting error";
}

void PublicFunc::addAlbumToClients(const QString &album)
{
    storeClients(editedClients(m_allClients, QStringLiteral("albums"), [&album](QStringList &parts) {
        // Removing first keeps the album from appearing twice and puts it last: adding a to "a,b"
        // gives "b,a".
        parts.removeAll(album);
        parts.append(album);
    }));
}

void PublicFunc::addLibraryToClients(const QString &library)
{
    // Same steps as for albums, applied to the libs field of every dealer.
    storeClients(editedClients(m_allClients, QStringLiteral("libs"), [&library](QStringList &parts) {
        parts.removeAll(library);
        parts.append(library);
    }));
}

void PublicFunc::removeAlbumFromClients(const QString &album)
{
    storeClients(editedClients(m_allClients, QStringLiteral("albums"), [&album](QStringList &parts) { parts.removeAll(album); }));
}

void PublicFunc::renameAlbumInClients(const QString &oldName, const QString &newName)
{
    storeClients(editedClients(m_allClients, QStringLiteral("albums"), [&](QStringList &parts) {
        for (QString &part : parts) {
            // Whole names are compared, so renaming "Spring" leaves "Springtime" alone, and the
            // renamed album keeps its place in the list.
            if (part == oldName)
                part = newName;
        }
    }));
}

void PublicFunc::renameLibraryInClients(const QString &oldName, const QString &newName)
{
    storeClients(editedClients(m_allClients, QStringLiteral("libs"), [&](QStringList &parts) {
        for (QString &part : parts) {
            if (part == oldName)
                part = newName;
        }
    }));
}

QString PublicFunc::clientDoorUrl(const QString &clientId) const
{
    // An unknown client or a missing key turns into an empty map and then an empty string, so no
    // check is needed in between.
    return m_clientInfo.value(clientId).toMap().value(QStringLiteral("door_url")).toString();
}

QString PublicFunc::gradeName(const QString &gradeId) const
{
    return m_allGrades.value(gradeId).toMap().value(QStringLiteral("name")).toString();
}

QString PublicFunc::clientGradeName(const QString &clientId) const
{
    // Goes from the client to its grade_id and from there to the name, so both the client
    // information and the grades must be loaded; until then the result is empty.
    return gradeName(m_clientInfo.value(clientId).toMap().value(QStringLiteral("grade_id")).toString());
}

QString PublicFunc::clientGradeId()
{
    // The flag, not the id, records that the database was asked, so an empty result is remembered
    // as well. Later changes to the table are not seen by this object.
    if (!m_ownGradeLoaded) {
        m_ownGradeLoaded = true;
        QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
        query.prepare(QStringLiteral("select grade_id from client_info where client_id = ?"));
        query.addBindValue(Fendal::VSetting().text(QStringLiteral("client_id")));
        query.exec();
        while (query.next())
            m_ownGradeId = query.value(QStringLiteral("grade_id")).toString();
    }
    return m_ownGradeId;
}

QMap<QString, QString> PublicFunc::getFactoryAlbumMap()
{
    QMap<QString, QString> albums;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (!query.exec(QStringLiteral("SELECT * FROM album_cover"))) {
        qDebug() << "[PublicFunc::getFactoryAlbumMap] " << query.lastError().text();
        return albums;
    }
    const QString userId = AccountStatus::instance()->userId();
    // the albums the account made here carry its own uid
    const QString ownUid = Fendal::VSetting().text(QStringLiteral("uid"));
    while (query.next()) {
        const QString uid = query.value(QStringLiteral("uid")).toString();
        // The extra test on ownUid keeps an unset uid setting from matching rows whose uid is
        // empty.
        if (uid == QLatin1String("0") || uid == userId || (!ownUid.isEmpty() && uid == ownUid))
            albums.insert(query.value(QStringLiteral("id")).toString(), query.value(QStringLiteral("name")).toString());
    }
    return albums;
}

QVariantList PublicFunc::labelsOfType(const QString &type)
{
    QVariantList labels;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT id, name FROM label WHERE type = ?"));
    query.addBindValue(type);
    query.exec();
    while (query.next()) {
        QVariantMap label;
        label.insert(QStringLiteral("id"), query.value(0).toString());
        label.insert(QStringLiteral("name"), query.value(1).toString());
        labels.append(label);
    }
    return labels;
}

// An unknown product gives an empty map, while a known product without pictures gives both keys
// with empty texts.
QVariantMap PublicFunc::productPictureUrls(const QString &productId)
{
    QVariantMap urls;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select thumb_url,file_url from product where id = ?"));
    query.addBindValue(productId);
    query.exec();
    while (query.next()) {
        urls.insert(QStringLiteral("thumb_url"), query.value(0).toString());
        urls.insert(QStringLiteral("file_url"), query.value(1).toString());
    }
    return urls;
}

// --- the library-manager program ------------------------------------------

void PublicFunc::loadLibraryManagerVersion()
{
    // This call and the three below are passed on to the manager object, which the constructor
    // creates and which is deleted with its parent.
    m_libraryManager->loadLibraryManagerVersion();
}

int PublicFunc::getLibraryManagerFileSize() const
{
    return m_libraryManager->getLibraryManagerFileSize();
}

bool PublicFunc::startLibraryManager(const QString &program, const QStringList &arguments)
{
    return m_libraryManager->startLibraryManager(program, arguments);
}

void PublicFunc::closeLibraryManager()
{
    m_libraryManager->closeLibraryManager();
}
