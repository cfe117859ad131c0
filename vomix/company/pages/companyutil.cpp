#include "companyutil.h"

#include "replyfailure.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

CompanyUtil::CompanyUtil(QObject *parent)
    : QObject(parent)
{
}

void CompanyUtil::loadBasicInformation(bool hidden, const QString &brands)
{
    Q_UNUSED(hidden)
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("card"))
                                   ->getData(Fendal::VCommand(QStringLiteral("load_basic_information_by_brands"))
                                                     .add(QStringLiteral("brands"), brands));
    if (!reply)
        return;
    Fendal::VNetwork::limitWait(reply);
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *finished) {
        // only the newest load fills the page
        if (!m_loads.isLatest(serial))
            return;
        // a failed answer is no data: the page keeps the brands it has and
        // says why, rather than show the empty page as if there were none
        const QString body = QString::fromUtf8(finished->readAll());
        bool ok = false;
        const QVariant value = finished->error() == QNetworkReply::NoError ? ::parse(body, ok) : QVariant();
        if (!ok || value.isNull()) {
            if (!ReplyFailure::cancelled(finished))
                emit basicInformationFailed(ReplyFailure::reason(finished, body));
            return;
        }
        emit basicInformationDone(value.toMap());
    });
}
