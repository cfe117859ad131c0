/*
 * Fetches the designs from the service, shows each as an icon and posts the selected one for the
 * brand. loadBrandList sends the request and loadData fills the list from its answer, taking
 * pictures from the cache or queueing their download; refresh puts in the icons as files arrive.
 * save reads id and address back from the selected item's roles, and saveDone reports the outcome.
 * setBrandName has to come before save, which sends the name as it stands.
 */
#include "pelmouidialog.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "replyenvelope.h"
#include "sendguard.h"

#include "vnetwork.h"
#include "vreply.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using Fendal::VNetwork;
using Fendal::VReply;

namespace {

// All requests of the dialog go through this one named service instance.
VNetwork *pelmo()
{
    return VNetwork::getInstance(QStringLiteral("Pelmo"));
}

// the envelope's word for success
bool succeeded(const ReplyEnvelope &envelope)
{
    return envelope.msg == QLatin1String("yes");
}

} // namespace

PelmoUIDialog::PelmoUIDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PelmoUIDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(603, 496);

    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(256, 256));
    m_list->setGridSize(QSize(256, 256));
    m_list->setMovement(QListView::Static);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setLayoutMode(QListView::Batched);
    m_list->setResizeMode(QListView::Adjust);
    layout->addWidget(m_list);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_yes = new QPushButton(tr("确定"), this);
    m_yes->setObjectName(QStringLiteral("btn_yes"));
    // Qt would otherwise make this the dialog's default button, and Enter would send the choice.
    m_yes->setAutoDefault(false);
    bottom->addWidget(m_yes);
    layout->addLayout(bottom);

    connect(m_yes, &QPushButton::clicked, this, &PelmoUIDialog::save);
}

void PelmoUIDialog::setBrandName(const QString &name)
{
    m_brandName = name;
}

void PelmoUIDialog::loadBrandList()
{
    // No reply object means no answer to wait for, and the list stays as it is.
    QNetworkReply *reply = pelmo()->getData(QStringLiteral("getBrandListInterface"));
    if (reply)
        VReply::onFinished(reply, this, &PelmoUIDialog::loadData);
}

void PelmoUIDialog::loadData(QNetworkReply *reply)
{
    const ReplyEnvelope envelope = parseReply(reply->readAll());
    // Checked before the list is cleared, so a refused reload keeps the designs already shown.
    if (!succeeded(envelope)) {
        qDebug().noquote() << "[PelmoUIDialog::loadData] " + envelope.msg;
        return;
    }
    m_list->clear();
    for (const QVariant &element : envelope.data.toList()) {
        const QVariantMap design = element.toMap();
        const QString id = fieldText(design, "id");
        const QString url = fieldText(design, "interface_Url");
        const QString local = PhotoManager::cachePathForUrl(url);
        // An item made with the list as parent adds itself to it, and the list owns it from then
        // on.
        auto *item = new QListWidgetItem(m_list);
        // the whole cell, so a design whose picture never came can be picked
        item->setSizeHint(m_list->gridSize());
        item->setData(IdRole, id);
        item->setData(UrlRole, url);
        item->setData(LocalRole, local);
        if (QFileInfo::exists(local)) {
            item->setIcon(QIcon(local));
            continue;
        }
        // the manager does not say which picture arrived: every arrival
        // fills in all icons still missing
        DownloadManager *manager = DownloadManager::getInstance();
        // This runs once for every missing picture. Without UniqueConnection five missing pictures
        // would make five connections, and each arrival would call refresh five times.
        connect(manager, &DownloadManager::downloadFinished, this, &PelmoUIDialog::refresh, Qt::UniqueConnection);
        auto *info = new ImageDownloadInfo;
        info->url = url;
        info->localPath = local;
        info->kind = 2;
        manager->addTask(ImageDownloadTask::create(info));
    }
}

void PelmoUIDialog::refresh()
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // Icons already shown are skipped, so an arrival only tries the files still missing.
        if (!item->icon().isNull())
            continue;
        // A file that is not there yet loads as a null pixmap; the item then stays without icon
        // until a later arrival.
        const QPixmap picture(item->data(LocalRole).toString());
        if (!picture.isNull())
            item->setIcon(QIcon(picture));
    }
}

void PelmoUIDialog::save()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // The click does nothing while no design is selected.
    if (selected.size() != 1)
        return;
    const QListWidgetItem *item = selected.first();
    QJsonObject object;
    object.insert(QStringLiteral("brandName"), m_brandName);
    object.insert(QStringLiteral("interfaceid"), item->data(IdRole).toString());
    object.insert(QStringLiteral("interfaceUrl"), item->data(UrlRole).toString());
    QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    qDebug().noquote() << QString::fromUtf8(body);
    // Begun only after the selection check: once begin has succeeded, endWith below must be
    // reached on every path, so no return may be put between them.
    if (!SendGuard::begin(m_yes))
        return;
    QNetworkReply *reply = pelmo()->postJson(QStringLiteral("editBrandInterfaceName"), body);
    if (reply)
        VReply::onFinished(reply, this, &PelmoUIDialog::saveDone);
    // Called with a null reply too, so the guard also hears of a request that never started.
    SendGuard::endWith(m_yes, reply);
}

// Only reports the outcome: the dialog stays open after success and failure alike, so another
// design can be chosen.
void PelmoUIDialog::saveDone(QNetworkReply *reply)
{
    const ReplyEnvelope envelope = parseReply(reply->readAll());
    if (succeeded(envelope)) {
        QMessageBox box(QMessageBox::Information, QString(), tr("修改成功！"), QMessageBox::Ok, window());
        box.exec();
    } else {
        QMessageBox box(QMessageBox::Warning, QString(), envelope.msg, QMessageBox::Ok, window());
        box.exec();
    }
}
