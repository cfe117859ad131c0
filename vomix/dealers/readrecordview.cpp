/*
 * Shows a dealer's viewed items as a grid of tiles that cannot be edited or moved.
 * loadReadRecord() sends the request, and when its answer arrives loadDataDone() empties the model
 * and adds one tile per record. The view follows the model by itself.
 */
#include "readrecordview.h"

#include "readrecordmodel.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QScrollBar>

using Fendal::VCommand;
using Fendal::VNetwork;

ReadRecordView::ReadRecordView(QWidget *parent)
    : QListView(parent)
{
    m_model = new ReadRecordModel(this);
    setModel(m_model);
    setViewMode(QListView::IconMode);
    // Lays the tiles out again whenever the view is resized, so the number per line follows the
    // width.
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setAlternatingRowColors(false);
    // The model gives each tile 300 by 270, so an icon of this size leaves 90 in height for the
    // lines of text.
    setIconSize(QSize(250, 180));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalScrollBar()->setStyleSheet(QStringLiteral("background-color: rgb(222, 222, 222);"));
}

void ReadRecordView::loadReadRecord(QString uid)
{
    const QString cmd = VCommand(QStringLiteral("load_read_data")).add(QStringLiteral("uid"), uid);
    // Choosing another dealer starts a new serial, and an answer for the one before is then
    // ignored, even if it arrives last.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("activity"))->getData(cmd, false, false);
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *answer) {
            if (m_loads.isLatest(serial))
                loadDataDone(answer);
        });
}

void ReadRecordView::loadDataDone(QNetworkReply *reply)
{
    // emptied first: an unreadable answer leaves no tiles of the dealer before
    m_model->clear();
    bool ok = true;
    const QVariant answer = parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok)
        return;
    for (const QVariant &element : answer.toList()) {
        const QVariantMap record = element.toMap();
        m_model->addRecord(record.value(QStringLiteral("type")).toString(),
                           record.value(QStringLiteral("type_id")).toString(),
                           record.value(QStringLiteral("name")).toString(),
                           record.value(QStringLiteral("read_time")).toString());
    }
}
