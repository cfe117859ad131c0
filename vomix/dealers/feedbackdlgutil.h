#ifndef FEEDBACKDLGUTIL_H
#define FEEDBACKDLGUTIL_H

#include <QWidget>

class QNetworkReply;

// Request object of the feedback window: loads a dealer's earlier feedback
// and sends new feedback. Never shown.
class FeedBackDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit FeedBackDlgUtil(QWidget *parent = nullptr);

    void loadFeedback(QString cid);
    // `feedback` and `type` are the parallel lists, e.g. ",,abc" and "1,3,0".
    // Null when nothing was sent.
    QNetworkReply *doUpload(QString cid, QString fid, QString feedback, QString type);

signals:
    void sLoadDataDone(QString text);
    // The server's answer to a sent feedback; empty after a time-out.
    void sUploadDone(QString text);

private:
    void loadDataDone(QNetworkReply *reply);
    void uploadDone(QNetworkReply *reply);
};

#endif // FEEDBACKDLGUTIL_H
