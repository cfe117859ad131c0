#include "drivelistmodel.h"

#include "replyfailure.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

DriveListModel::DriveListModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

void DriveListModel::load()
{
    clear();
    send(false);
}

bool DriveListModel::readAgain()
{
    return send(true) != nullptr;
}

QNetworkReply *DriveListModel::send(bool again)
{
    const quint64 serial = m_loads.begin();
    if (!again)
        m_again = 0;
    QNetworkReply *reply = requestList();
    if (!reply)
        return nullptr;
    if (again)
        m_again = serial;
    // the list's words come after the command time-out, not never
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        // a later load has emptied the list again, or a later read is out:
        // only its answer fills it
        if (!m_loads.isLatest(serial))
            return;
        m_again = 0;
        // a network error below 100 is one of the connection, not of an answer;
        // a cancel counts only when the time limit made it
        const QNetworkReply::NetworkError error = ended->error();
        m_unanswered = Fendal::VNetwork::timedOut(ended)
                || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied
                    && error != QNetworkReply::OperationCanceledError);
        fillFromAnswer(ended);
    });
    return reply;
}

void DriveListModel::changeMade()
{
    if (m_again != 0 && m_loads.isLatest(m_again))
        readAgain();
}

void DriveListModel::sayFailed(const QNetworkReply *reply, const QString &failure, const QString &why)
{
    if (why.isEmpty())
        return;
    if (Fendal::VNetwork::timedOut(reply)) {
        // given up, not refused: the service may still carry it out. Asked
        // first, so the drive reads while the words show.
        emit changeTimedOut();
        emit failed(ReplyFailure::mayStillBeMade(failure + why, tr("资料库")));
        return;
    }
    emit failed(failure + why);
}
