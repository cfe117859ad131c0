/*
 * Keeps the brands as rows whose roles hold four pictures each, numbered by type, with address,
 * cached file, record id, state and, for logos, a text. loadBrands makes the rows, and the answer
 * to the login photo request later fills in their roles and queues downloads. Edits ask the
 * service first and touch row, settings and account status only after it agrees. Rows may move or
 * go while a transfer runs, so transfers find theirs again by record id. The settings also hold a
 * copy of the default brand's pictures, which edits must keep in step.
 */
#include "vxbrandmodel.h"

#include "accountstatus.h"
#include "branddlgutil.h"
#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "localbrands.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "replyfailure.h"
#include "setlogodlgutil.h"
#include "usernotice.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxdistributer.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"

#include <QDebug>
#include <QFile>
#include <QImage>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

const QString Yes = QStringLiteral("yes");

// The server answers an insert with the new record's id; a time-out (empty
// text), "no" or anything else that is not a positive number is a refusal.
bool isRecordId(const QString &text)
{
    // "12" passes; "0", "-3" and "12a" do not.
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    return ok && id >= 1;
}

// Read from the settings on every call, so add, delete and rename start from the stored list and
// not from the rows.
QStringList brandList()
{
    return VSetting().text(QStringLiteral("brand")).split(QLatin1Char(','), Qt::KeepEmptyParts);
}

void storeBrandList(const QString &joined)
{
    VSetting().setValue(QStringLiteral("brand"), joined);
}

QString accountId()
{
    return VSetting().text(QStringLiteral("id"));
}

// Hands back the service's answer as text; the callers below compare it with Yes or turn it into a
// failure reason.
QString runCard(const QString &command)
{
    return VNetwork::getInstance(QStringLiteral("card"))->runCmd(command, false);
}

QString changePhotoCommand(const QString &id, const QString &url, const QString &state)
{
    return VCommand(QStringLiteral("change_login_photo"))
            .add(QStringLiteral("id"), id)
            .add(QStringLiteral("url"), url)
            .add(QStringLiteral("state"), state);
}

// The flag is kept as text. A row that never got one reads as 0 and so is not the default.
bool isDefaultRow(const QStandardItem *row)
{
    return row->data(VXBrandModel::DefaultRole).toString().toInt() == 1;
}

} // namespace

// Both helpers are made without a parent, so the destructor has to release them.
VXBrandModel::VXBrandModel(QObject *parent)
    : QStandardItemModel(parent)
    , loginPhotoRequests(new SetLogoDlgUtil)
    , brandRequests(new BrandDlgUtil)
{
    connect(loginPhotoRequests, &SetLogoDlgUtil::sLoadDone, this, &VXBrandModel::loadBrandLogoAndBackgroundDone);
}

VXBrandModel::~VXBrandModel()
{
    // deleteLater waits for the event loop, so the model may go away even while one of the helpers
    // is still emitting to it.
    loginPhotoRequests->deleteLater();
    brandRequests->deleteLater();
}

// Type 0 is the login logo, 1 the login image, 2 the main logo and 3 the main image. Every table
// and switch on type here keeps this order; other numbers give -1.
int VXBrandModel::urlRole(int type)
{
    static const int roles[] = {LoginLogoUrlRole, LoginImageUrlRole, MainLogoUrlRole, MainImageUrlRole};
    return type >= 0 && type < 4 ? roles[type] : -1;
}

int VXBrandModel::localRole(int type)
{
    static const int roles[] = {LoginLogoLocalRole, LoginImageLocalRole, MainLogoLocalRole, MainImageLocalRole};
    return type >= 0 && type < 4 ? roles[type] : -1;
}

int VXBrandModel::idRole(int type)
{
    // Counts on the four id roles being consecutive and in type order: type 2 is LoginLogoIdRole +
    // 2. A role put between them would make pictures share or swap ids.
    return type >= 0 && type < 4 ? LoginLogoIdRole + type : -1;
}

int VXBrandModel::stateRole(int type)
{
    // The four state roles must be consecutive in the same way.
    return type >= 0 && type < 4 ? LoginLogoStateRole + type : -1;
}

int VXBrandModel::textRole(int type)
{
    // Only the logos, types 0 and 2, can be a text; for the images the caller gets -1 and must not
    // store one.
    return type == 0 ? LoginLogoTextRole : type == 2 ? MainLogoTextRole : -1;
}

// Type 1, for example, gives the upload prefix followed by "vomix/loginPhoto/loginBg.jpg"; a type
// outside 0 to 3 gives an empty string.
QString VXBrandModel::defaultPictureUrl(int type)
{
    static const char *const files[] = {"loginlogo.png", "loginBg.jpg", "mainlogo.png", "mainBg.jpg"};
    if (type < 0 || type > 3)
        return QString();
    // the same host the uploads go to
    return VXUploadTask::publicUrlPrefix() + QStringLiteral("vomix/loginPhoto/") + QLatin1String(files[type]);
}

QModelIndex VXBrandModel::indexOfRecord(const QString &id) const
{
    // A picture without a record has an empty id too, so an empty search would hit the first such
    // row.
    if (id.isEmpty())
        return QModelIndex();
    for (int row = 0; row < rowCount(); ++row) {
        const QStandardItem *brand = item(row);
        for (int type = 0; type < 4; ++type) {
            if (brand->data(idRole(type)).toString() == id)
                return brand->index();
        }
    }
    return QModelIndex();
}

bool VXBrandModel::loadBrands()
{
    const QStringList names = brandList();
    if (names.isEmpty())
        return false;
    // Rows are appended to what is there, so this is meant for an empty model. They show their
    // names at once; pictures and flags follow with the answer to the request below.
    for (const QString &name : names)
        appendRow(new QStandardItem(name));
    loadBrandLogoAndBackground();
    return true;
}

void VXBrandModel::loadBrandLogoAndBackground()
{
    loginPhotoRequests->loadLoginPhoto();
}

void VXBrandModel::loadBrandLogoAndBackgroundDone(const QString &content)
{
    VSetting().setValue(QStringLiteral("logoInfo"), content);
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    if (!ok || parsed.type() != QVariant::List) {
        qDebug() << "[VXBrandModel::loadBrandLogoAndBackgroundDone] " << "Failed to parse json!" << content;
        return;
    }
    for (const QVariant &element : parsed.toList()) {
        const QVariantMap record = element.toMap();
        // Records are tied to rows by the exact brand name, and a record whose brand has no row is
        // passed over.
        const QList<QStandardItem *> found =
                findItems(record.value(QStringLiteral("brand")).toString(), Qt::MatchExactly, 0);
        if (found.isEmpty())
            continue;
        QStandardItem *row = found.first();
        const QString url = record.value(QStringLiteral("file_url")).toString();
        const QString id = record.value(QStringLiteral("id")).toString();
        const QString state = record.value(QStringLiteral("display_state")).toString();
        const QString logoText = record.value(QStringLiteral("logo_txt")).toString();
        const int type = record.value(QStringLiteral("type")).toString().toInt(nullptr, 10);
        QString local;
        // An address can also arrive as two quote characters, which counts as none: nothing is
        // downloaded and the local path stays empty.
        if (!url.isEmpty() && url != QLatin1String("''")) {
            local = PhotoManager::cachePathForUrl(url);
            queueDownload(url, local, id);
        }
        if (type >= 0 && type < 4) {
            row->setData(url, urlRole(type));
            row->setData(local, localRole(type));
            if (textRole(type) >= 0)
                row->setData(logoText, textRole(type));
            row->setData(id, idRole(type));
            row->setData(state, stateRole(type));
        }
        // Written for every record of a brand, so the last one in the answer decides.
        row->setData(record.value(QStringLiteral("is_default")).toString(), DefaultRole);
    }
    emit loadBrandDataDone();
}

void VXBrandModel::queueDownload(const QString &url, const QString &localFile, const QString &recordId)
{
    auto *info = new ImageDownloadInfo;
    info->url = VNetwork::getInstance(QStringLiteral("card"))->getServerRootPath() + QLatin1Char('/') + url;
    info->localPath = localFile;
    // the row is found again by its record when the picture arrives: it may
    // have moved or gone by then
    info->data = recordId;
    info->kind = 2;
    ImageDownloadTask *task = ImageDownloadTask::create(info);
    // Connected before the task is handed over, so its end cannot be missed.
    connect(task, &ImageDownloadTask::downloadFinishedWithData, this, &VXBrandModel::brandImageDownloaded);
    DownloadManager::getInstance()->addTask(task);
}

void VXBrandModel::brandImageDownloaded(const QVariant &recordId)
{
    const QModelIndex index = indexOfRecord(recordId.toString());
    // When the row has gone in the meantime, the picture stays in the cache and nobody is told.
    if (index.isValid())
        emit downloadBrandImageFinished(QVariant::fromValue(index));
}

// Works through the four picture types one after the other, and for each inserts a record and then
// gives it the default picture. It returns true only when all of it was accepted. On a refusal
// lastFailure holds the reason; for a bad name it stays empty, since the user has already been
// told.
bool VXBrandModel::addBrand(const QString &name)
{
    // the brands travel as one comma-joined list: an empty name or one with
    // a comma would break it apart
    lastFailure.clear();
    if (name.trimmed().isEmpty()) {
        UserNotice::show(UserNotice::Warning, QString(), tr("品牌不能为空"));
        return false;
    }
    if (name.contains(QLatin1Char(','))) {
        UserNotice::show(UserNotice::Warning, QString(), tr("品牌不能包含\",\""));
        return false;
    }

    // the records come first: the brand is only listed once all four exist
    auto *row = new QStandardItem(name);
    QList<QPair<QString, QString>> downloads;
    // a record made before a refusal is taken back, so that the service
    // keeps no half brand the list does not show
    const auto fail = [this, row, &name](const QString &answer, bool made) {
        lastFailure = ReplyFailure::reason(answer);
        // The row is not in the model yet, so nothing else owns it. Once appendRow has run the
        // model does, and it must not be deleted here.
        delete row;
        if (made && !takeBackBrand(name))
            lastFailure += tr("；已建的品牌记录未能删除");
        return false;
    };
    for (int type = 0; type < 4; ++type) {
        const QString url = defaultPictureUrl(type);
        const QString local = PhotoManager::cachePathForUrl(url);
        const QString id = brandRequests->insertLoginPhotoWithState(QString::number(type), name, QStringLiteral("0"), 0);
        // `made` says whether there is anything to take back. Refused at type 0, no record exists;
        // refused at type 2, those of types 0 and 1 do and are deleted.
        if (!isRecordId(id))
            return fail(id, type > 0);
        const QString changed = runCard(changePhotoCommand(id, url, QStringLiteral("0")));
        // The insert just above succeeded, so there is a record to take back even at type 0.
        if (changed != Yes)
            return fail(changed, true);
        // Loading the file tests more than its existence: a damaged cache file is fetched again as
        // well.
        if (QImage(local).isNull())
            downloads << qMakePair(url, id);
        row->setData(url, urlRole(type));
        row->setData(local, localRole(type));
        row->setData(id, idRole(type));
        row->setData(QStringLiteral("0"), stateRole(type));
    }

    // From here on nothing fails back: the name joins the account's list, the settings and the
    // account status before the row shows.
    QStringList names = brandList();
    names << name;
    const QString joined = names.join(QLatin1Char(','));
    loginPhotoRequests->setBrand(accountId(), joined);
    loginPhotoRequests->addBrand(name);
    storeBrandList(joined);
    AccountStatus::instance()->setBrandList(names);
    // Appended with all its roles set, so a view never sees the new brand half filled.
    appendRow(row);
    // Queued only now, because an arriving picture is matched to its row through the model.
    for (const auto &download : qAsConst(downloads))
        queueDownload(download.first, PhotoManager::cachePathForUrl(download.first), download.second);
    return true;
}

bool VXBrandModel::takeBackBrand(const QString &name)
{
    // the delete 删除 sends for a brand's pictures; the brand itself was
    // never named to the account, so there is no brand record to drop
    return runCard(VCommand(QStringLiteral("delete_login_photo")).add(QStringLiteral("brand"), name)) == Yes;
}

bool VXBrandModel::brandHasDistributers(const QString &name) const
{
    const QVariantList clients = PublicFunc::allClients().value(QStringLiteral("clients")).toList();
    for (const QVariant &client : clients) {
        // Names are compared exactly, and the first dealer found settles it.
        if (client.toMap().value(QStringLiteral("brand")).toString() == name)
            return true;
    }
    return false;
}

// Refused before the server is asked when dealers still belong to the brand. Both refusals are
// reported through deleteBrandFailed and leave list, settings and row alone.
bool VXBrandModel::deleteBrand(const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    // Copied out first, as the index is no longer good once the row is removed.
    const QString name = index.data(Qt::DisplayRole).toString();
    if (brandHasDistributers(name)) {
        emit deleteBrandFailed(tr("此品牌下有经销商,删除失败"));
        return false;
    }
    if (brandRequests->deleteBrand(name) != Yes) {
        emit deleteBrandFailed(tr("服务器错误,删除失败"));
        return false;
    }
    QStringList names = brandList();
    // Takes out a single entry; when the name is not in the list, the list stays as it was.
    names.removeOne(name);
    const QString joined = names.join(QLatin1Char(','));
    loginPhotoRequests->setBrand(accountId(), joined);
    storeBrandList(joined);
    removeRow(index.row());
    AccountStatus::instance()->setBrandList(names);
    return true;
}

// Asks the card service first and returns false with lastFailure set when it refuses. After that
// every local place that knows the brand by name is changed: the stored list, the default setting,
// the local library, the dealer list, the row and the account status. A new place that keeps brand
// names has to be added here.
bool VXBrandModel::renameBrand(const QModelIndex &index, const QString &newName)
{
    if (!index.isValid())
        return false;
    const QString oldName = index.data(Qt::DisplayRole).toString();
    // the card records first, as an added brand's: the dealers' copy follows
    // only a rename that took, so a refusal leaves both services as they were
    lastFailure.clear();
    const QString reply = brandRequests->renameBrand(newName, oldName);
    if (reply != Yes) {
        lastFailure = ReplyFailure::reason(reply);
        return false;
    }
    loginPhotoRequests->renameBrand(accountId(), oldName, newName);
    QStringList names = brandList();
    // Replaced in place to keep the order: with "b" renamed to "x", "a,b,c" becomes "a,x,c".
    const int at = names.indexOf(oldName);
    if (at >= 0)
        names[at] = newName;
    storeBrandList(names.join(QLatin1Char(',')));
    // the default brand is known by name: it keeps being the default
    VSetting settings;
    if (settings.text(QStringLiteral("default_brand")) == oldName)
        settings.setValue(QStringLiteral("default_brand"), newName);
    // and the local library's rows, which a start reads the default from
    // before the next load brings them
    LocalBrands::rename(oldName, newName);
    // the service moves the brand's dealers to the new name: so does the
    // shared dealer list, which the dealers' window filters by brand
    PublicFunc::renameBrandInClients(oldName, newName);
    itemFromIndex(index)->setText(newName);
    // the sign-in's own note of the brands and the default, which 虚拟展厅
    // and the dealers' list read; they follow at once
    AccountStatus::instance()->renameBrand(oldName, newName);
    return true;
}

// Besides moving the flag, this copies the brand's logos and images into the settings. Returns
// false, with nothing changed locally, for an invalid index or a refused command.
bool VXBrandModel::setDefaultBrand(const QModelIndex &index)
{
    QStandardItem *row = itemFromIndex(index);
    if (!row)
        return false;
    const QString reply = runCard(VCommand(QStringLiteral("update_default_state"))
                                          .add(QStringLiteral("brand"), row->text())
                                          .add(QStringLiteral("default"), QStringLiteral("1")));
    if (reply != Yes)
        return false;
    // All rows are cleared first, so exactly one carries "1" afterwards.
    for (int r = 0; r < rowCount(); ++r)
        item(r)->setData(QStringLiteral("0"), DefaultRole);
    row->setData(QStringLiteral("1"), DefaultRole);
    LocalBrands::setDefault(row->text());
    // as the sign-in notes the default from the pictures
    VSetting().setValue(QStringLiteral("default_brand"), row->text());
    AccountStatus::instance()->setDefaultBrandName(row->text());

    // the readers take these as addresses and find the cached file from them
    VSetting settings;
    const QString loginText = row->data(LoginLogoTextRole).toString();
    // A logo is either a text or a picture. The key of the other kind is emptied, or the former
    // default brand's logo would remain beside the new one.
    if (!loginText.isEmpty()) {
        settings.setValue(QStringLiteral("loginLogo"), loginText);
        settings.setValue(QStringLiteral("loginLogoFileUrl"), QString());
    } else {
        settings.setValue(QStringLiteral("loginLogoFileUrl"), row->data(LoginLogoUrlRole).toString());
        settings.setValue(QStringLiteral("loginLogo"), QString());
    }
    settings.setValue(QStringLiteral("loginImageFileUrl"), row->data(LoginImageUrlRole).toString());
    const QString mainText = row->data(MainLogoTextRole).toString();
    // Same rule for the main logo.
    if (!mainText.isEmpty()) {
        settings.setValue(QStringLiteral("mainLogoFileUrl"), QString());
        settings.setValue(QStringLiteral("mainLogo"), mainText);
    } else {
        settings.setValue(QStringLiteral("mainLogoFileUrl"), row->data(MainLogoUrlRole).toString());
        settings.setValue(QStringLiteral("mainLogo"), QString());
    }
    settings.setValue(QStringLiteral("mainImageFileUrl"), row->data(MainImageUrlRole).toString());
    // the main window paints the background only while this names a record
    settings.setValue(QStringLiteral("mainImage"), row->data(MainImageIdRole).toString());
    emit changeImageFinished(true);
    return true;
}

// Returns nothing: the outcome arrives through changeImageFinished, at once for a bad index or
// type and otherwise when the upload and the commands after it have ended. What the end needs
// travels in `data`.
void VXBrandModel::changeImage(const QString &fileName, int type, int state, const QModelIndex &index)
{
    if (!index.isValid() || type < 0 || type > 3) {
        emit changeImageFinished(false);
        return;
    }
    // Empty when the brand has no record of this type yet; uploadImageDone then makes one.
    const QString id = index.data(idRole(type)).toString();
    QVariantMap data;
    data.insert(QStringLiteral("type"), type);
    data.insert(QStringLiteral("state"), state);
    data.insert(QStringLiteral("index"), QVariant::fromValue(QModelIndex(index)));
    // what finds the row again when the upload ends
    data.insert(QStringLiteral("id"), id);
    data.insert(QStringLiteral("brand"), index.data(Qt::DisplayRole).toString());
    uploadImage(fileName, id, data);
}

void VXBrandModel::uploadImage(const QString &fileName, const QString &id, const QVariant &data)
{
    VXUploadManager *manager = VXUploadManager::instance();
    if (!manager) {
        emit changeImageFinished(false);
        return;
    }
    const QString key = PublicFunc::uniquePictureName(id, fileName, QStringLiteral("login_photo"));
    auto *task = new VXUploadTask(fileName, key, data);
    // The signal is overloaded, so the wanted signature has to be named.
    connect(task,
            QOverload<const QString &, const QString &, const QVariant &>::of(&VXUploadTask::uploadFinishedWithVariant),
            this, &VXBrandModel::uploadImageDone);
    // a failed upload must end the waiting in the editor too
    connect(task, &VXUploadTask::uploadError, this, [this] { emit changeImageFinished(false); });
    // no guard: the picture comes from its own file chooser and is set to
    // that picture, so a later one simply replaces it
    manager->addTask(task);
}

QStandardItem *VXBrandModel::uploadRow(const QVariantMap &data) const
{
    const QString id = data.value(QStringLiteral("id")).toString();
    if (!id.isEmpty()) {
        // A known id that is no longer found means the row has gone. There is no second try by
        // name, which could hit another brand that has taken it since.
        const QModelIndex index = indexOfRecord(id);
        return index.isValid() ? itemFromIndex(index) : nullptr;
    }
    // no record yet: the brand is known by its name only
    const QList<QStandardItem *> found =
            findItems(data.value(QStringLiteral("brand")).toString(), Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Puts the uploaded picture into use: cache copy, record, row, then settings. A step that fails
// emits changeImageFinished(false) and ends here, before the row's address or the settings change.
void VXBrandModel::uploadImageDone(const QString &remoteUrl, const QString &localUrl, const QVariant &data)
{
    const QString cached = PhotoManager::cachePathForUrl(remoteUrl);
    // The picture is on this machine already, so it goes straight into the cache under its new
    // address. QFile::copy does not overwrite: a file already there stays.
    QFile::copy(localUrl, cached);

    const QVariantMap map = data.toMap();
    const int type = map.value(QStringLiteral("type")).toInt();
    const int state = map.value(QStringLiteral("state")).toInt();
    // Looked up only now, since the row may have moved during the upload.
    QStandardItem *row = uploadRow(map);
    if (!row || type < 0 || type > 3) {
        emit changeImageFinished(false);
        return;
    }
    QString id = row->data(idRole(type)).toString();
    if (id.isEmpty()) {
        id = brandRequests->insertLoginPhotoWithState(QString::number(type), row->text(),
                                                      row->data(DefaultRole).toString(), state);
        if (!isRecordId(id)) {
            emit changeImageFinished(false);
            return;
        }
        // Kept on the row even if the next command is refused, so another try changes this record
        // instead of inserting a second one.
        row->setData(id, idRole(type));
    }
    if (runCard(changePhotoCommand(id, remoteUrl, QString::number(state))) != Yes) {
        emit changeImageFinished(false);
        return;
    }
    row->setData(remoteUrl, urlRole(type));
    row->setData(cached, localRole(type));
    // The state is noted only for the images, types 1 and 3.
    if (type == 1 || type == 3)
        row->setData(state, stateRole(type));

    // The settings mirror the default brand alone; another brand's pictures get there through
    // setDefaultBrand.
    if (isDefaultRow(row)) {
        VSetting settings;
        switch (type) {
        case 0:
            // The new picture replaces a logo text, so the text is emptied.
            settings.setValue(QStringLiteral("loginLogo"), QString());
            settings.setValue(QStringLiteral("loginLogoFileUrl"), remoteUrl);
            break;
        case 1:
            settings.setValue(QStringLiteral("loginImageFileUrl"), remoteUrl);
            settings.setValue(QStringLiteral("loginState"), state);
            break;
        case 2:
            settings.setValue(QStringLiteral("mainLogo"), QString());
            settings.setValue(QStringLiteral("mainLogoFileUrl"), remoteUrl);
            break;
        // Only type 3 is left, as the check above has let nothing else through.
        default:
            settings.setValue(QStringLiteral("mainImageFileUrl"), remoteUrl);
            settings.setValue(QStringLiteral("mainState"), state);
            break;
        }
    }
    emit changeImageFinished(true);
}

bool VXBrandModel::changeLoginLogoText(const QString &text, const QModelIndex &index)
{
    return changeLogoText(text, index, 0);
}

bool VXBrandModel::changeMainLogoText(const QString &text, const QModelIndex &index)
{
    return changeLogoText(text, index, 2);
}

// Callers pass type 0 or 2, the only ones with a text role. The text goes to the picture's record,
// which is inserted first when the brand has none.
bool VXBrandModel::changeLogoText(const QString &text, const QModelIndex &index, int type)
{
    QStandardItem *row = itemFromIndex(index);
    if (!row)
        return false;
    QString id = row->data(idRole(type)).toString();
    if (id.isEmpty()) {
        id = brandRequests->insertLoginPhoto(QString::number(type), row->text(), row->data(DefaultRole).toString());
        if (!isRecordId(id))
            return false;
    }
    const QString reply = runCard(VCommand(QStringLiteral("change_login_txt"))
                                          .add(QStringLiteral("id"), id)
                                          .add(QStringLiteral("logo_txt"), text));
    if (reply != Yes)
        return false;
    row->setData(text, textRole(type));
    row->setData(id, idRole(type));
    // The text takes the picture's place, so address and cached file are emptied.
    row->setData(QString(), urlRole(type));
    row->setData(QString(), localRole(type));
    return true;
}

bool VXBrandModel::clearLogo(const QModelIndex &index, int type)
{
    QStandardItem *row = itemFromIndex(index);
    // Images cannot be cleared here, only the two logos.
    if (!row || (type != 0 && type != 2))
        return false;
    const QString reply = runCard(VCommand(QStringLiteral("clear_logo"))
                                          .add(QStringLiteral("id"), row->data(idRole(type)).toString())
                                          .add(QStringLiteral("brand"), row->text())
                                          .add(QStringLiteral("type"), QString::number(type)));
    if (reply != Yes)
        return false;
    // Address, file and text go together, since the logo may have been either kind; the record id
    // stays for the next change.
    row->setData(QString(), urlRole(type));
    row->setData(QString(), localRole(type));
    row->setData(QString(), textRole(type));
    // only the default brand's logo is on show; a refused clear keeps it
    if (isDefaultRow(row)) {
        VSetting settings;
        // Gives the key pairs setDefaultBrand writes: "loginLogo" with "loginLogoFileUrl", or
        // "mainLogo" with "mainLogoFileUrl".
        const QString prefix = type == 0 ? QStringLiteral("loginLogo") : QStringLiteral("mainLogo");
        settings.setValue(prefix, QString());
        settings.setValue(prefix + QStringLiteral("FileUrl"), QString());
    }
    emit changeImageFinished(true);
    return true;
}

// Replaces all rows by one per group. Rows and `groups` are in the same order, so at first row n
// shows groups[n].
void VXBrandModel::setDistributers(const QList<DistributerGroup> &brandGroups)
{
    groups = brandGroups;
    clear();
    for (const DistributerGroup &group : brandGroups)
        appendRow(new QStandardItem(group.brand));
}

// Cells follow the order of rowTexts(), which has to agree with distributerColumnTitles(). The
// model owns them once the row is appended.
void appendDistributerRow(QStandardItemModel *model, const VXDistributer &d)
{
    QList<QStandardItem *> cells;
    for (const QString &text : d.rowTexts()) {
        auto *cell = new QStandardItem(text);
        cell->setTextAlignment(Qt::AlignCenter);
        cells << cell;
    }
    model->appendRow(cells);
}

void fillDistributerTable(QStandardItemModel *model, const QList<VXDistributer> &list)
{
    // clear() drops the headers and columns too, so they are set again afterwards; an empty list
    // still leaves a table with its titles.
    model->clear();
    const QStringList titles = distributerColumnTitles();
    model->setColumnCount(titles.size());
    model->setHorizontalHeaderLabels(titles);
    for (const VXDistributer &d : list)
        appendDistributerRow(model, d);
}
