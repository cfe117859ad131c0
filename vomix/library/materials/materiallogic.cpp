/*
 * Turns chosen picture files into materials. For each file the server is first asked for an id;
 * from it comes the picture's key, under which the picture and a thumbnail go into the cache, a
 * local row is written and an upload is queued with the command that tells the server the key.
 * addCompu() makes separate materials, while addsCompu() ties them together through a shared fid.
 * Both write BomLogic's shared maps back once, after the loop, and start the queue last. The
 * catalogue id has to be set beforehand, as "-2" stops the choice of files.
 */
#include "materiallogic.h"

#include "bomlogic.h"
#include "filechooser.h"
#include "filefilter.h"
#include "materiallogicutil.h"
#include "materialview.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "replyenvelope.h"
#include "uploadthread.h"
#include "usernotice.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>
#include <QVariantList>
#include <QVariantMap>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

const QString NewMaterialKind = QStringLiteral("bom");
const QString FamilyThumbSize = QStringLiteral("@400h_1l");

} // namespace

MaterialLogic::MaterialLogic(QObject *parent)
    : QObject(parent)
    , m_util(new MaterialLogicUtil(this))
{
}

QString MaterialLogic::saveBom(const QString &file, const QString &name)
{
    Q_UNUSED(file)
    return m_util->saveBom(name, m_cid);
}

void MaterialLogic::saveThumbnail(const QImage &image, const QString &path, const QString &suffix)
{
    QDir().mkpath(PhotoManager::tempFolder());
    // The suffix follows the random part because QImage::save picks the format from the file name.
    // The object deletes the working file when it goes out of scope, on the early returns too.
    QTemporaryFile working(PhotoManager::tempFolder() + QStringLiteral("/thumb_XXXXXX.") + suffix);
    if (!working.open())
        return;
    working.close();
    if (!image.scaledToHeight(140, Qt::SmoothTransformation).save(working.fileName()))
        return;
    // QFile::copy does not overwrite, so an older thumbnail has to go first.
    QFile::remove(path);
    QFile::copy(working.fileName(), path);
}

// An empty list stands both for a missing catalogue and for a cancelled choice; the callers stop
// at either.
QStringList MaterialLogic::chooseFiles()
{
    if (m_cid == QLatin1String("-2")) {
        UserNotice::show(UserNotice::Warning, tr("提示"), tr("请先在左边创建目录！"));
        return QStringList();
    }
    const QString filter =
        FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")});
    return FileChooser::openFiles(m_widget, tr("选择图片"), StartFolder::Pictures, filter);
}

int MaterialLogic::newMaterial(const QString &file, const QString &name)
{
    const QString reply = saveBom(file, name);
    // only a whole number above 0 names a material: an empty answer (the
    // time-out), "no" or an error page makes nothing
    const int id = positiveId(reply.trimmed());
    if (id == 0) {
        qWarning() << "save_bom gave no material id:" << reply.left(200);
        UserNotice::show(UserNotice::Warning, tr("提示"), tr("保存出错"));
    }
    return id;
}

void MaterialLogic::addCompu()
{
    const QStringList files = chooseFiles();
    if (files.isEmpty())
        return;
    UploadThread *uploads = UploadThread::getInstance();
    QVariantMap map = BomLogic::bomMap();
    QMap<QString, QString> names = BomLogic::bomNames();
    VNetwork *network = VNetwork::getInstance(QStringLiteral("defalut"));
    bool added = false;
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        const QImage image(file);
        const QString baseName = QFileInfo(file).baseName();
        const int number = newMaterial(file, baseName);
        if (number == 0)
            continue;
        const QString id = QString::number(number);
        added = true;
        names.insert(id, baseName);

        // The key is built from the server's id, so it can't be made before newMaterial() has
        // succeeded.
        const QString key = PublicFunc::uniquePictureName(id, file, NewMaterialKind);
        const QString command = network->getServerUrl()
                                + VCommand(QStringLiteral("change_bom_pic"))
                                      .add(QStringLiteral("id"), id)
                                      .add(QStringLiteral("url"), key)
                                      .toString();
        const QString size = PublicFunc::getInstance()->pictureSizeSuffix(key);
        const QString cache = PhotoManager::cachePathForUrl(key);
        QFile::remove(cache);
        // The path is handed over in a variable of its own that the scaling may point at another
        // file. The cache copy and the queued upload both use what it holds afterwards, so they
        // are the same picture.
        QString upload = file;
        PublicFunc::saveScaledImage(upload);
        QFile::copy(upload, cache);
        saveThumbnail(image, PhotoManager::cachePathForSizedUrl(key, size), QFileInfo(file).suffix());

        if (m_view) {
            const QString thumbUrl = PhotoManager::sizedPictureUrl(key, size);
            m_view->addItem(number, baseName, thumbUrl, key);
            QVariantMap record;
            record.insert(QStringLiteral("id"), id);
            record.insert(QStringLiteral("name"), baseName);
            record.insert(QStringLiteral("file_url"), key);
            record.insert(QStringLiteral("thumb_url"), thumbUrl);
            map.insert(id, record);
            // The map already holds its own copy of the record, so these three fields reach the
            // local row only. A fid of "0" marks a material without a family, which the list shows
            // as a card of its own.
            record.insert(QStringLiteral("fid"), QStringLiteral("0"));
            record.insert(QStringLiteral("fname"), QString());
            record.insert(QStringLiteral("cid"), m_cid);
            m_util->insertBomLocal(record);
        }
        uploads->addTask(command, upload, NewMaterialKind, id, key, true, 0);
    }
    // If no file became a material, the shared maps stay untouched and the queue is not started.
    if (!added)
        return;
    BomLogic::setBomMap(map);
    BomLogic::setBomNames(names);
    uploads->startUpload();
}

void MaterialLogic::addsCompu(const QString &familyId)
{
    const QStringList files = chooseFiles();
    if (files.isEmpty())
        return;
    // The family is named after the folder of the first chosen file: /pictures/oak/a.jpg gives
    // "oak".
    const QString familyName = QFileInfo(files.first()).absoluteDir().dirName();
    const bool given = !familyId.isEmpty();
    QString fid = familyId;
    UploadThread *uploads = UploadThread::getInstance();
    VNetwork *network = VNetwork::getInstance(QStringLiteral("defalut"));
    QVariantMap family;
    QVariantList members;
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        const QImage image(file);
        const QString baseName = QFileInfo(file).baseName();
        const int number = newMaterial(file, baseName);
        if (number == 0)
            continue;
        const QString id = QString::number(number);
        // the first new material founds the family
        if (fid.isEmpty()) {
            // The family takes the id of its first member. If the first file fails and the second
            // becomes material 57, fid is 57 for that one and for those after it, so material 57
            // belongs to family 57.
            fid = id;
            family.insert(QStringLiteral("id"), fid);
            family.insert(QStringLiteral("name"), familyName);
        }
        QVariantMap record;
        record.insert(QStringLiteral("id"), id);
        record.insert(QStringLiteral("name"), baseName);
        record.insert(QStringLiteral("fname"), familyName);
        record.insert(QStringLiteral("fid"), fid);

        const QString key = PublicFunc::uniquePictureName(id, file, NewMaterialKind);
        const QString command = network->getServerUrl()
                                + VCommand(QStringLiteral("change_bom_pic"))
                                      .add(QStringLiteral("id"), id)
                                      .add(QStringLiteral("url"), key)
                                      .add(QStringLiteral("fid"), fid)
                                      .add(QStringLiteral("fname"), familyName)
                                      .toString();
        const QString cache = PhotoManager::cachePathForUrl(key);
        QFile::remove(cache);
        QFile::copy(file, cache);
        record.insert(QStringLiteral("file_url"), key);
        saveThumbnail(image, PhotoManager::cachePathForSizedUrl(key, FamilyThumbSize), QFileInfo(file).suffix());
        record.insert(QStringLiteral("thumb_url"), PhotoManager::sizedPictureUrl(key, FamilyThumbSize));

        members.append(record);
        uploads->addTask(command, file, NewMaterialKind, id, key, true, 0);
        // Added after the record was copied into members, so the catalogue id goes to the local
        // row but not to the cards or the shared map.
        record.insert(QStringLiteral("cid"), m_cid);
        m_util->insertBomLocal(record);
    }
    if (members.isEmpty())
        return;
    // The shared maps are read, extended and written back in one stretch, after the server calls
    // of the loop are over.
    QVariantMap map = BomLogic::bomMap();
    QMap<QString, QString> names = BomLogic::bomNames();
    for (const QVariant &entry : qAsConst(members)) {
        const QVariantMap record = entry.toMap();
        const QString id = record.value(QStringLiteral("id")).toString();
        map.insert(id, record);
        names.insert(id, record.value(QStringLiteral("name")).toString());
    }
    BomLogic::setBomMap(map);
    BomLogic::setBomNames(names);
    if (m_view) {
        // Members of an existing family are appended as cards of their own. A new family becomes
        // one card with its members as childs; having no group_boms_info, it shows the first
        // member's picture alone.
        if (given) {
            m_view->loadItems(members, false);
        } else {
            const QVariantMap first = members.first().toMap();
            family.insert(QStringLiteral("file_url"), first.value(QStringLiteral("file_url")));
            family.insert(QStringLiteral("thumb_url"), first.value(QStringLiteral("thumb_url")));
            family.insert(QStringLiteral("childs"), members);
            m_view->makeItem(family, QString());
        }
    }
    uploads->startUpload();
}
