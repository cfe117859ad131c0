#include "libraryrecordutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

LibraryRecordUtil::LibraryRecordUtil(QWidget *parent)
    : QWidget(parent)
{
}

void LibraryRecordUtil::loadData()
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("library"))
                               ->getData(VCommand(QStringLiteral("load_library_record")), false, false);
    if (!reply)
        return;
    const quint64 serial = m_loads.begin();
    // the cursor comes back when the records do, or when the reply goes unanswered
    m_wait.startFor(reply);
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        // the window is opened again with each press: only the newest fills it
        if (m_loads.isLatest(serial))
            loadDataDone(ended);
    });
}

void LibraryRecordUtil::loadDataDone(QNetworkReply *reply)
{
    emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}
