/*
 * Sends the news form's requests to the "tv" endpoint: the item itself goes out asynchronously and
 * reports through a callback, while the picture record uses a blocking command. Both hand back
 * plain reply text, which isNewId can test for an id.
 */
#include "tvnewsadddlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {

Fendal::VNetwork *tvEndpoint()
{
    return Fendal::VNetwork::getInstance(QStringLiteral("tv"));
}

} // namespace

TVNewsAddDlgUtil::TVNewsAddDlgUtil(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

void TVNewsAddDlgUtil::addNews(const QByteArray &body, bool quenmara, QObject *context, const Handler &done)
{
    QByteArray data = body;
    const QString command = quenmara ? QStringLiteral("add_qnmr_news") : QStringLiteral("add_news");
    QNetworkReply *reply = tvEndpoint()->postData(Fendal::VCommand(command), data);
    // The zero timer lets addNews return before `done` runs, and drops the call if `context` is
    // destroyed first.
    if (!reply) {
        // no session: nothing went out, which is a failure like any other
        QTimer::singleShot(0, context, [done] { done(QString()); });
        return;
    }
    Fendal::VNetwork::limitWait(reply);
    // The reply may come after this widget is gone; then the signal is skipped but `done` still
    // runs.
    QPointer<TVNewsAddDlgUtil> self(this);
    Fendal::VReply::onFinished(reply, context, [self, done](QNetworkReply *finished) {
        const QString content = finished->error() == QNetworkReply::NoError
                ? QString::fromUtf8(finished->readAll())
                : QString();
        if (self)
            emit self->sAddNewsDone(content);
        done(content);
    });
}

QString TVNewsAddDlgUtil::saveNewsDetailPhoto(const QString &nid)
{
    return tvEndpoint()->runCmd(
            Fendal::VCommand(QStringLiteral("save_news_detail_photo")).add(QStringLiteral("nid"), nid), false);
}

bool TVNewsAddDlgUtil::isNewId(const QString &content)
{
    // Comparing with the number printed back refuses spellings that parse but differ: "007" gives
    // 7, which prints as "7".
    bool ok = false;
    const qlonglong id = content.trimmed().toLongLong(&ok);
    return ok && id > 0 && content.trimmed() == QString::number(id);
}
