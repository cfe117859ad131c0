/*
 * Posts a view-count command through the shared network object and ignores how it ends.
 */
#include "casefullwdtutil.h"

#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

CaseFullWdtUtil::CaseFullWdtUtil(QWidget *parent)
    : QWidget(parent)
{
}

void CaseFullWdtUtil::addViewTimes(const QByteArray &body)
{
    QByteArray data = body;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("case"))
                                   ->postData(QStringLiteral("&cmd=add_case_view_times"), data);
    // Without a reply object there is no end to wait for.
    if (reply)
        Fendal::VReply::onFinished(reply, this, [](QNetworkReply *) {});
}
