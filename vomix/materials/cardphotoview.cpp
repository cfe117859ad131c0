/*
 * Lists the card photos of one type as icons, and adds or deletes them on the server. setCardType
 * stores the type and asks for the records; the answer passes through loadDataDone to setupData,
 * which fetches missing thumbnails and fills the model. Adding ends in the same load, so new
 * photos appear through the server's list, while deleting takes the row out directly.
 * showClickedPhoto tells the outside which photo to show, with an id of -1 for none.
 */
#include "cardphotoview.h"

#include "cardmodel.h"
#include "cardphotoviewutil.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "materialresources.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

using Fendal::VCommand;
using Fendal::VNetwork;

namespace {

const char *const CardPhotoFolder = "cardPhoto";

VNetwork *cardPhotoEndpoint()
{
    return VNetwork::getInstance(QStringLiteral("card"));
}

} // namespace

CardPhotoView::CardPhotoView(QWidget *parent)
    : QListView(parent)
    , m_model(new CardModel(this))
    , m_util(new CardPhotoViewUtil(this))
{
    MaterialResources::ensureLoaded();
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setIconSize(QSize(100, 100));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::clicked, this, &CardPhotoView::showPhoto);
    connect(m_util, &CardPhotoViewUtil::sLoadDataDone, this, &CardPhotoView::loadDataDone);
}

void CardPhotoView::setCardType(const QString &type)
{
    m_type = type;
    m_util->loadData(m_type);
}

void CardPhotoView::loadDataDone(const QString &content)
{
    setupData(content);
}

// Rebuilds the whole list from a JSON list of records. The model is emptied before the text is
// parsed, so an unreadable answer leaves an empty list without the add tile.
void CardPhotoView::setupData(const QString &content)
{
    // Taken before anything else, so that an older fill still waiting for a download finds its
    // number outdated when it resumes.
    const quint64 serial = m_fills.begin();
    m_model->clear();
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    if (!ok || parsed.type() != QVariant::List)
        return;
    const QVariantList records = parsed.toList();
    const QString root = cardPhotoEndpoint()->getServerRootPath();
    for (const QVariant &value : records) {
        const QVariantMap record = value.toMap();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        const QString local = PhotoManager::cachePathForUrl(thumbUrl);
        // A record without a usable thumbnail address skips the download but is still added below.
        // The address may also arrive as two quote characters, which counts as none.
        if (QImage(local).isNull() && !thumbUrl.isEmpty() && thumbUrl != QLatin1String("''")) {
            // a silent picture host must not hold the list for good
            HttpFile file;
            // The file object is the timer's context, so a download that ends in time takes the
            // pending call with it when the object goes out of scope.
            QTimer::singleShot(VNetwork::commandTimeout(), &file, &HttpFile::breakDown);
            file.downloadToFile(root + QLatin1Char('/') + thumbUrl, local, QString());
            // the list was filled again while it waited
            if (!m_fills.isLatest(serial))
                return;
        }
        m_model->addCardPhoto(record.value(QStringLiteral("id")).toInt(), record.value(QStringLiteral("name")).toString(),
                              thumbUrl, record.value(QStringLiteral("file_url")).toString());
    }
    // Added after the records, so that row 0 below is the first photo and not the tile.
    if (!m_readOnly)
        m_model->addLastPhoto();
    if (!records.isEmpty()) {
        const QModelIndex first = m_model->index(0, 0);
        emit showClickedPhoto(first.data(CardModel::IdRole).toInt(), first.data(CardModel::ThumbUrlRole).toString(),
                              first.data(CardModel::FileUrlRole).toString());
    }
}

// The add tile is told apart by its text, not by an id. Other entries are announced only with a
// positive id.
void CardPhotoView::showPhoto(const QModelIndex &index)
{
    if (index.data(Qt::DisplayRole).toString() == CardModel::addTileText()) {
        addPhoto();
        return;
    }
    const int id = index.data(CardModel::IdRole).toInt();
    if (id > 0)
        emit showClickedPhoto(id, index.data(CardModel::ThumbUrlRole).toString(),
                              index.data(CardModel::FileUrlRole).toString());
}

void CardPhotoView::deletePic()
{
    // Sent before the request, so the larger view has let go of the photo by the time the server
    // is asked.
    emit showClickedPhoto(-1, QString(), QString());
    // A persistent index follows its row when others are inserted or removed, and turns invalid
    // when the model is cleared. A plain index could point to a different photo after the wait.
    const QPersistentModelIndex current(currentIndex());
    const QString reply = m_util->deletePhoto(current.data(CardModel::IdRole).toString());
    if (reply != QLatin1String("yes")) {
        QMessageBox::about(window(), tr("提示"), tr("删除失败"));
        return;
    }
    // the row the request was made for, even if the user moved on or the
    // list was reloaded meanwhile
    if (current.isValid())
        m_model->removeRow(current.row());
}

void CardPhotoView::addPhoto()
{
    const QStringList files = FileChooser::openFiles(this, tr("请选择图片"), StartFolder::Pictures,
                                                            FileFilter::of(tr("格式"), {QStringLiteral("*.jpg")}));
    if (files.isEmpty())
        return;
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        if (!addOnePhoto(file))
            QMessageBox::about(window(), tr("提示"), tr("添加失败"));
    }
    // One load after the whole batch, also when some files failed, so the list shows what the
    // server really recorded.
    m_util->loadData(m_type);
}

// Uploads the picture, has the server record it and then fills the local cache. True only when the
// server returned an id; each earlier failure leaves the cache untouched.
bool CardPhotoView::addOnePhoto(const QString &file)
{
    const QImage picture(file);
    const QFileInfo info(file);
    const QString objectName = PublicFunc::uniquePictureName(m_type, file, QLatin1String(CardPhotoFolder));
    // the name is the file's up to its first dot
    const QString request = cardPhotoEndpoint()->getServerUrl()
            + VCommand(QStringLiteral("add_card_photo"))
                      .add(QStringLiteral("type"), m_type)
                      .add(QStringLiteral("name"), info.fileName().section(QLatin1Char('.'), 0, 0))
                      .add(QStringLiteral("url"), objectName)
                      .toString();
    HttpFile http(true);
    // The second upload is tried only if the first one fails, and sendServerRequest is reached
    // only after one of them succeeded.
    if (!http.uploadFileByOSSByVomix(file, objectName, request) && !http.uploadFileByOSS(file, objectName, request))
        return false;
    http.sendServerRequest(request);
    // the server answers with the new record's id; "no", an empty answer
    // (time-out) or anything else means nothing was recorded
    bool isNumber = false;
    // An answer of "57" with a line break gives 57, while "no" is not a number and "0" is turned
    // down by the range test.
    const qint64 id = http.getServRet().trimmed().toLongLong(&isNumber);
    if (!isNumber || id < 1)
        return false;

    // the next load lists it from the cache instead of downloading it again
    const QByteArray format = info.suffix().toLower().toLatin1();
    picture.save(PhotoManager::cachePathForUrl(objectName), format.constData());
    // The height follows the width: a picture of 1200 by 900 is stored as 400 by 300.
    picture.scaledToWidth(400, Qt::FastTransformation)
            .save(PhotoManager::cachePathForSizedUrl(objectName, PublicFunc::getInstance()->pictureSizeSuffix(objectName)),
                  format.constData());
    return true;
}
