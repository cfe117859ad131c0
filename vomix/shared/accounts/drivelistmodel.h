#ifndef DRIVELISTMODEL_H
#define DRIVELISTMODEL_H

#include "loadserial.h"

#include <QStandardItemModel>
#include <QString>

class QNetworkReply;

// One of the drive's lists kept by the "cloud" service: its folders or its
// files. A change the service did not make is said through failed(); one
// given up after the time limit may still be made, so the list is to be
// read again once the service answers (changeTimedOut()). A read again
// keeps the rows shown until its answer; only the newest read fills the
// list, and a change the service makes while a read again is out asks for
// one more, as that read may have been answered without it.
class DriveListModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit DriveListModel(QObject *parent = nullptr);

    // Reads the list again, the rows staying shown until the answer
    // replaces them. False when nothing was sent.
    bool readAgain();
    // Whether the newest read that ended got no answer at all: it ran out of
    // time, or the service could not be reached or broke the connection.
    // Such a read is worth trying again once the service may be back.
    bool unanswered() const { return m_unanswered; }

signals:
    // A change the service refused or that failed on its way, in words
    // ("删除目录失败：" and the reason); the list is as it was.
    void failed(const QString &message);
    // The newest list could not be read: why, in words for the user. Not
    // sent offline, nor for a read the program broke off itself.
    void loadFailed(const QString &reason);
    // The newest read filled the list.
    void loaded();
    // A change ran out of time, said through failed(): the service may
    // still make it, so the drive is to be read again once it answers.
    void changeTimedOut();

protected:
    // Empties the list and reads it anew.
    void load();
    // The request for the whole list, and the filling from its answer.
    virtual QNetworkReply *requestList() = 0;
    virtual void fillFromAnswer(QNetworkReply *reply) = 0;
    // A change the service has made.
    void changeMade();
    // A change the service did not make: `failure` and `why` ("新建目录失败："
    // and "请求超时"); nothing is said for an empty `why` (a request the
    // program broke off itself).
    void sayFailed(const QNetworkReply *reply, const QString &failure, const QString &why);

private:
    QNetworkReply *send(bool again);

    LoadSerial m_loads;
    // the serial of the read again still out; 0 when none is
    quint64 m_again = 0;
    bool m_unanswered = false;
};

#endif // DRIVELISTMODEL_H
