/*
 * Fetches a case's photos in one of two ways and reports by signal: the server's text goes out
 * unparsed through sLoadDone with the caller's tag, local rows go out as a list of maps through
 * sCaseBottomViewData.
 */
#include "casebottomviewutil.h"

#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlQuery>

CaseBottomViewUtil::CaseBottomViewUtil(QWidget *parent)
    : QWidget(parent)
{
}

void CaseBottomViewUtil::loadServerPhotos(const QByteArray &body, const QVariant &tag)
{
    QByteArray data = body;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("case"))
                                   ->postData(QStringLiteral("&cmd=load_case_photo"), data);
    // Without a reply object the signal is sent at once with empty text, so the caller still gets
    // an answer for its tag, before this call returns.
    if (!reply) {
        emit sLoadDone(QString(), tag);
        return;
    }
    Fendal::VReply::onFinished(reply, this, [this, tag](QNetworkReply *ended) {
        emit sLoadDone(QString::fromUtf8(ended->readAll()), tag);
    });
}

void CaseBottomViewUtil::loadLocalPhotos(const QString &caseId)
{
    QVariantList photos;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT id, thumb_url, file_url FROM case_photo "
                                 "WHERE cid = :cid ORDER BY rowid"));
    query.bindValue(QStringLiteral(":cid"), caseId);
    // A failed query and a case without rows both end in an empty list.
    if (query.exec()) {
        while (query.next()) {
            QVariantMap photo;
            photo.insert(QStringLiteral("id"), query.value(0).toString());
            photo.insert(QStringLiteral("thumb_url"), query.value(1).toString());
            photo.insert(QStringLiteral("file_url"), query.value(2).toString());
            photos.append(photo);
        }
    }
    emit sCaseBottomViewData(photos);
}
