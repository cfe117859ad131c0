/*
 * Loads one dealer's problem reports and turns each record of the answer into a FeedbackDetail
 * row. loadFeedback numbers each request, and loadDataDone runs only for the answer to the newest
 * one, then hands the new rows to the page's showRows.
 */
#include "feedbackwidget.h"

#include "feedbackdetail.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;

FeedbackWidget::FeedbackWidget(QWidget *parent)
    : ActivityPage(parent)
{
}

void FeedbackWidget::loadFeedback(QString cid)
{
    const QString cmd = VCommand(QStringLiteral("client_load_feedback")).add(QStringLiteral("cid"), cid);
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("app-dolmu"))->getData(cmd, false, false);
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *answer) {
            // If dealer A is loaded and then B, an answer for A that arrives late is dropped here
            // instead of replacing the rows of B.
            if (m_loads.isLatest(serial))
                loadDataDone(answer);
        });
}

// The type is compared as text, so only exactly "1", "2" or "3" picks a fixed wording; an empty
// type shows the feedback itself.
QString FeedbackWidget::shownText(const QString &type, const QString &feedback)
{
    if (type == QLatin1String("1"))
        return tr("图片不全");
    if (type == QLatin1String("2"))
        return tr("编号错误");
    if (type == QLatin1String("3"))
        return tr("不会操作");
    return feedback;
}

void FeedbackWidget::loadDataDone(QNetworkReply *reply)
{
    bool ok = true;
    const QVariant answer = parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok)
        return;
    // Reached only with a readable answer, so a failed load keeps the old rows. This drops the
    // pointers only and deletes no widget.
    m_rows.clear();
    QList<QWidget *> shown;
    for (const QVariant &element : answer.toList()) {
        const QVariantMap record = element.toMap();
        auto *row = new FeedbackDetail;
        row->setFeedback(record.value(QStringLiteral("id")).toString(),
                         record.value(QStringLiteral("feedback_time")).toString(),
                         shownText(record.value(QStringLiteral("feedback_type")).toString(),
                                   record.value(QStringLiteral("feedback")).toString()),
                         record.value(QStringLiteral("reply_time")).toString(),
                         record.value(QStringLiteral("reply")).toString());
        m_rows.append(row);
        shown.append(row);
    }
    showRows(shown);
}
