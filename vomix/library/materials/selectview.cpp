/*
 * Fills a list view with the colours of one category, from a server reply or from the local table
 * as the mode flag says. A load takes a new serial and empties the model before anything is added,
 * so an answer or a blocking picture download that belongs to an older load is recognised and
 * dropped. Thumbnails are only fetched into the cache here; the items carry a name and an id.
 */
#include "selectview.h"

#include "httpfile.h"
#include "photomanager.h"
#include "plaintext.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QPixmap>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTimer>
#include <QVariantMap>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;

SelectView::SelectView(QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
}

void SelectView::loadData(const QString &cid)
{
    // a reply to an earlier category fills nothing any more
    const quint64 serial = m_loads.begin();
    m_model->clear();
    // The serial is taken before this branch, so a local load also outdates a server reply still
    // on its way, which would otherwise add its rows to the local ones.
    if (m_localColours) {
        loadLocal(cid);
        return;
    }
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("defalut"))
                               ->getData(VCommand(QStringLiteral("load_colors")).add(QStringLiteral("cid"), cid));
    if (!reply)
        return;
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void SelectView::loadLocal(const QString &cid)
{
    m_model->setSortRole(Qt::DisplayRole);
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT id, name FROM color WHERE cid = ?"));
    query.addBindValue(cid);
    if (!query.exec())
        return;
    while (query.next()) {
        auto *item = new QStandardItem(query.value(1).toString());
        item->setToolTip(PlainText::toolTip(item->text()));
        item->setData(query.value(0).toInt(), IdRole);
        m_model->appendRow(item);
    }
}

void SelectView::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_loads.isLatest(serial))
        return;
    fillFromReply(QString::fromUtf8(reply->readAll()));
}

void SelectView::fillFromReply(const QString &text)
{
    m_model->setSortRole(Qt::DisplayRole);
    bool ok = true;
    const QVariant value = parse(text, ok);
    if (!ok || value.type() != QVariant::List)
        return;
    // Remembered because loadData can run again during a download below. If load 3 is waiting for
    // a picture when load 4 starts, the model has been cleared for load 4, and load 3 must stop
    // before it appends another row.
    const quint64 serial = m_loads.latest();
    const QString root = VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath();
    for (const QVariant &entry : value.toList()) {
        const QVariantMap colour = entry.toMap();
        const QString thumb = colour.value(QStringLiteral("thumb_url")).toString();
        const QString cache = PhotoManager::cachePathForUrl(thumb);
        // A text of two single quotes counts as no picture. A null pixmap means that the cache
        // file is missing or unreadable, and both cases download it.
        if (!thumb.isEmpty() && thumb != QLatin1String("''") && QPixmap(cache).isNull()) {
            HttpFile file;
            // the download blocks the window: it may not take longer than a command
            QTimer::singleShot(VNetwork::commandTimeout(), &file, &HttpFile::breakDown);
            file.downloadToFile(root + QLatin1Char('/') + thumb, cache, QString());
        }
        // a later load started while this one waited for a picture
        if (!m_loads.isLatest(serial))
            return;
        auto *item = new QStandardItem(colour.value(QStringLiteral("name")).toString());
        item->setData(colour.value(QStringLiteral("id")).toInt(), IdRole);
        m_model->appendRow(item);
    }
}
