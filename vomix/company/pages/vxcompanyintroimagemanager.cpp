/*
 * Shows a brand's introduction pictures as thumbnails and lets the user add and remove them on the
 * server. loadImages rebuilds the model from the server's list, with icons from the local cache or
 * from download tasks that fill them in later. A removal posts the ids of the marked items; an
 * addition uploads each file first and registers its URL when the upload has ended. Both finish in
 * changeCallback, which reloads the list on success and sets m_changed, and the close button turns
 * that flag into the dialog's result for the caller.
 */
#include "vxcompanyintroimagemanager.h"

#include "accountstatus.h"
#include "downloadmanager.h"
#include "filechooser.h"
#include "filefilter.h"
#include "filehelpers.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "sendguard.h"
#include "tiplabel.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vxstandarditem.h"
#include "vxcompanyintroimagedelegate.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
Fendal::VNetwork *introCardEndpoint()
{
    return Fendal::VNetwork::getInstance(QStringLiteral("card"));
}
} // namespace

VXCompanyIntroImageManager::VXCompanyIntroImageManager(const QString &brand, QWidget *parent)
    : QDialog(parent)
    , m_model(new QStandardItemModel(this))
    , m_brand(brand)
{
    m_tip = new TipLabel(this);
    setupForm();
    listViewWidget->setModel(m_model);
    listViewWidget->setIconSize(QSize(120, 120));
    listViewWidget->setSpacing(5);
    listViewWidget->setViewMode(QListView::IconMode);
    listViewWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Icon mode would let the user drag pictures about; here a click only marks them.
    listViewWidget->setMovement(QListView::Static);
    listViewWidget->setItemDelegate(new VXCompanyIntroImageDelegate(this));

    // exec() starts from result 0: the close gives the result itself
    connect(pushButtonClose, &QPushButton::clicked, this,
            [this] { done(m_changed ? ChangedResult : UnchangedResult); });
    // activated comes only from a choice by the user, so filling the box in setBrand does not
    // start a load.
    connect(comboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { loadImages(comboBox->itemText(index)); });
    connect(pushButtonAdd, &QPushButton::clicked, this, &VXCompanyIntroImageManager::onAddImageClicked);
    connect(pushButtonRemove, &QPushButton::clicked, this, &VXCompanyIntroImageManager::onRemoveImageClicked);
    connect(listViewWidget, &QListView::clicked, this, &VXCompanyIntroImageManager::onListViewClicked);

    setBrand(brand);
    // The command hands back its answer directly, so the list is filled before the dialog is first
    // shown.
    loadImages(brand);
    setResult(UnchangedResult);
    // a window of its own also when given its window as parent
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    titleBar->hide();
    // The tip was created before the form, and later siblings lie above earlier ones, so it would
    // be covered without this.
    m_tip->raise();
}

void VXCompanyIntroImageManager::setupForm()
{
    setObjectName(QStringLiteral("VXCompanyIntroImageManager"));
    resize(938, 675);
    const auto text = [](const char *source) {
        return QCoreApplication::translate("VXCompanyIntroImageManager", source);
    };
    setWindowTitle(text("Dialog"));

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    titleBar = new TitleBar(this);
    outer->addWidget(titleBar);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget_4"));
    frame->setStyleSheet(QStringLiteral("#widget_4{\nborder:1px solid black;\n}"));
    outer->addWidget(frame);

    auto *inner = new QVBoxLayout(frame);
    inner->setSpacing(0);
    // One pixel left and right keeps the content off the frame's one-pixel border.
    inner->setContentsMargins(1, 0, 1, 0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(10, -1, 10, -1);
    auto *label = new QLabel(text("品牌："), frame);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumHeight(30);
    comboBox = new QComboBox(frame);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setMinimumHeight(30);
    pushButtonAdd = new QPushButton(text("添加"), frame);
    pushButtonAdd->setObjectName(QStringLiteral("pushButtonAdd"));
    pushButtonAdd->setMinimumHeight(30);
    pushButtonRemove = new QPushButton(text("删除"), frame);
    pushButtonRemove->setObjectName(QStringLiteral("pushButtonRemove"));
    pushButtonRemove->setMinimumHeight(30);
    top->addWidget(label);
    top->addWidget(comboBox);
    top->addItem(new QSpacerItem(192, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addWidget(pushButtonAdd);
    top->addWidget(pushButtonRemove);
    inner->addLayout(top);

    listViewWidget = new QListView(frame);
    listViewWidget->setObjectName(QStringLiteral("listView"));
    listViewWidget->setStyleSheet(QStringLiteral("border:0px;"));
    inner->addWidget(listViewWidget);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, -1, 10, -1);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonClose = new QPushButton(text("完成"), frame);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    bottom->addWidget(pushButtonClose);
    inner->addLayout(bottom);
}

void VXCompanyIntroImageManager::setBrand(const QString &brand)
{
    // Adds a choice to the box and no more: m_brand, which reloads and additions use, is left as
    // it is.
    comboBox->addItem(brand);
}

void VXCompanyIntroImageManager::loadImages(const QString &brand)
{
    // Clearing also drops the marks and invalidates the indexes held by downloads still under way,
    // so a late picture cannot land on an item of the new list.
    m_model->clear();
    const QString reply = introCardEndpoint()->runCmd(
            Fendal::VCommand(QStringLiteral("tovra_get_company_intro_image")).add(QStringLiteral("brand"), brand));
    bool ok = false;
    // An answer that is no list converts to an empty one, and the view stays empty.
    const QVariantList entries = ::parse(reply, ok).toList();
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const QString thumbnail = entry.value(QStringLiteral("thumb_url")).toString();
        const QString local = PhotoManager::cachePathForUrl(thumbnail);
        auto *item = new VXStandardItem;
        item->setData(entry.value(QStringLiteral("id")).toString(), IdRole);
        // Appended before its icon is known: only an item inside a model has the index needed
        // below. An entry without a thumbnail thus still has a cell and can be marked and removed.
        m_model->appendRow(item);
        if (QFile::exists(local)) {
            item->setIcon(PhotoManager::iconFromPicture(local, 130, 130));
            continue;
        }
        if (thumbnail.isEmpty())
            continue;
        auto *info = new ImageDownloadInfo;
        info->url = thumbnail;
        info->localPath = local;
        info->kind = 0;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        // the item by its place, so a reload or a closed dialog drops it
        const QPersistentModelIndex index = item->index();
        connect(task, &ImageDownloadTask::downloadFinished, this, [this, index, local] {
            if (index.isValid())
                m_model->setData(index, PhotoManager::iconFromPicture(local, 130, 130), Qt::DecorationRole);
        });
        // Handed over only after the signal is connected, so even a download that ends at once is
        // noticed.
        DownloadManager::getInstance()->addTask(task);
    }
}

void VXCompanyIntroImageManager::onListViewClicked(const QModelIndex &index)
{
    QStandardItem *item = m_model->item(index.row(), index.column());
    // A role never set reads as false, so the first click marks the picture and the second unmarks
    // it.
    if (item)
        item->setData(!item->data(MarkedRole).toBool(), MarkedRole);
}

void VXCompanyIntroImageManager::onRemoveImageClicked()
{
    // Asked before the tip is shown, so a press during a running removal changes nothing on the
    // screen.
    if (SendGuard::isSending(pushButtonRemove))
        return;
    // This tip has no time limit; changeCallback replaces it with the outcome.
    showTip(tr("操作中"), false);
    QStringList ids;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row);
        if (item->data(MarkedRole).toBool())
            ids << item->data(IdRole).toString();
    }
    removeImage(ids);
}

void VXCompanyIntroImageManager::removeImage(const QStringList &ids)
{
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(::serialize(QVariant(ids), ok));
    // From here the button counts as sending until endWith ties its release to the reply. A return
    // added between the two would leave the button blocked.
    if (!SendGuard::begin(pushButtonRemove))
        return;
    QNetworkReply *reply = introCardEndpoint()->postData(
            Fendal::VCommand(QStringLiteral("tovra_remove_company_intro_image")), body);
    Fendal::VReply::onFinished(reply, this, &VXCompanyIntroImageManager::changeCallback);
    SendGuard::endWith(pushButtonRemove, reply);
}

void VXCompanyIntroImageManager::changeCallback(QNetworkReply *reply)
{
    // Serves removals and additions alike. Only the exact body "yes" is success; an empty body, as
    // after a dropped connection, counts as failure. Three added pictures bring three calls, each
    // with its own reload and tip.
    const QString text = QString::fromUtf8(reply->readAll());
    if (text == QLatin1String("yes")) {
        loadImages(m_brand);
        // Nothing in these methods takes the flag back, so one success is enough for the changed
        // result, even if later requests fail.
        m_changed = true;
        setResult(ChangedResult);
        showTip(tr("成功"), true);
    } else {
        showTip(tr("失败"), true);
    }
}

void VXCompanyIntroImageManager::onAddImageClicked()
{
    const QStringList files = FileChooser::openFiles(
            this, tr("选择图片"), StartFolder::Pictures, FileFilter::of(QString(), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    if (files.isEmpty())
        return;
    addImage(files);
    showTip(tr("操作中"), false);
}

void VXCompanyIntroImageManager::addImage(const QStringList &files)
{
    for (const QString &file : files) {
        const QString key = getRemoteUrl(file);
        // An empty key means the picture was refused for its size. Only that file is skipped; the
        // others still go up.
        if (key.isEmpty()) {
            m_tip->hide();
            continue;
        }
        uploadFile(file, key);
    }
}

QString VXCompanyIntroImageManager::getRemoteUrl(const QString &file)
{
    const QFileInfo info(file);
    // The time in the key lets a file of the same name be added again later without meeting its
    // former key. The three texts are filled in by one arg call because chained calls would also
    // replace a "%1" that occurs in the file name.
    const QString key = QStringLiteral("%1/card_photo/%2_%3")
                                .arg(AccountStatus::instance()->uploadFolder(),
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszz")),
                                     info.fileName());
    // The limit holds for pictures only, and a picture of exactly MaxPictureBytes still passes.
    if (info.size() > MaxPictureBytes && fileTypeIcon(file) == PictureFile) {
        QMessageBox::warning(this, QString(), QStringLiteral("IMAGE IS TOO BIG!"), QMessageBox::Ok);
        return QString();
    }
    return key;
}

void VXCompanyIntroImageManager::uploadFile(const QString &file, const QString &key)
{
    auto *task = new VXUploadTask(file, key);
    if (fileTypeIcon(file) == PictureFile) {
        // The picture is stored under the cache path of its future URL, so a lookup of that URL
        // finds it without a download.
        const QString cache = PhotoManager::cachePathForUrl(task->url());
        // QFile::copy creates no folders, so the target folder has to exist first.
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QFile::copy(file, cache);
    } else {
        // The part after the last slash becomes the cache name: "f/card_photo/7_a.txt" has it at
        // 12, and mid(13) gives "7_a.txt".
        copyToTempCache(file, key.mid(key.lastIndexOf(QLatin1Char('/')) + 1));
    }
    // with the dialog as context: an upload that ends after it is gone
    // registers nothing
    connect(task, &VXUploadTask::uploadFinished, this, &VXCompanyIntroImageManager::addImageToTable);
    // Tasks that are gone read as null in this list and are swept out before the new one joins.
    m_uploads.removeAll(nullptr);
    m_uploads << task;
    VXUploadManager::instance()->addTask(task);
}

// Second half of an addition: the uploaded file becomes one of the brand's pictures only when this
// request succeeds. The server is given the URL and m_brand; the name is not sent.
void VXCompanyIntroImageManager::addImageToTable(const QString &name, const QString &url)
{
    Q_UNUSED(name)
    QVariantMap entry;
    entry.insert(QStringLiteral("brand"), m_brand);
    entry.insert(QStringLiteral("file_url"), url);
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(::serialize(entry, ok));
    // no guard: one per finished upload, sent by no control
    QNetworkReply *reply = introCardEndpoint()->postData(
            Fendal::VCommand(QStringLiteral("tovra_add_company_intro_image")), body);
    Fendal::VReply::onFinished(reply, this, &VXCompanyIntroImageManager::changeCallback);
}

void VXCompanyIntroImageManager::showTip(const QString &text, bool timed)
{
    m_tipText = text;
    m_tip->setText(text);
    // A timed tip goes away by itself; the other kind stays until the next tip replaces it or it
    // is hidden.
    if (timed)
        m_tip->showTimed();
    else
        m_tip->showCentered();
}
