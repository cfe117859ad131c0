#ifndef UPLOADNARETHUTIL_H
#define UPLOADNARETHUTIL_H

#include <QObject>
#include <QString>

class QNetworkReply;

// The portal's request object: hands the answers of its five requests on
// as signals with the reply's text. Each handler is given to
// Fendal::VReply::onFinished with the reply it ends.
class UploadNarethUtil : public QObject
{
    Q_OBJECT

public:
    explicit UploadNarethUtil(QObject *parent = nullptr);

signals:
    void sLoadAllCatelogDone(QString text);
    void sLoadCatelogDone(QString text);
    // the reply lives while the receivers run; they must not keep it
    void sDoUploadDone(QNetworkReply *reply, QString text);
    void sLoadAllStyleDone(QString text);
    void sDoUploadPhotoDone(QNetworkReply *reply, QString text);

public slots:
    void loadAllCatelogDone(QNetworkReply *reply);
    void loadCatelogDone(QNetworkReply *reply);
    void doUploadDone(QNetworkReply *reply);
    void loadAllStyleDone(QNetworkReply *reply);
    void doUploadPhotoDone(QNetworkReply *reply);
};

#endif // UPLOADNARETHUTIL_H
