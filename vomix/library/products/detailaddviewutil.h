#ifndef DETAILADDVIEWUTIL_H
#define DETAILADDVIEWUTIL_H

#include <QWidget>

class QNetworkReply;

// Requests of the detail picture editor.
class DetailAddViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit DetailAddViewUtil(QWidget *parent = nullptr);

    // Asks the server to delete a stored picture; sDeleteDone carries its
    // answer. The reply (null when nothing was sent) is for the send guard.
    QNetworkReply *deletePhoto(const QString &id);

signals:
    void sDeleteDone(QString id, QString reply);
};

#endif // DETAILADDVIEWUTIL_H
