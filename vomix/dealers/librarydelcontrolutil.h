#ifndef LIBRARYDELCONTROLUTIL_H
#define LIBRARYDELCONTROLUTIL_H

#include <QObject>

class QNetworkReply;

// Posts a deletion record to the library service.
class LibraryDelControlUtil : public QObject
{
    Q_OBJECT

public:
    explicit LibraryDelControlUtil(QObject *parent = nullptr);

    // `body` is the form body "data=" + the record's JSON.
    void doSave(QByteArray body);

signals:
    void sSaveDone(QString reply);

private:
    void saveDone(QNetworkReply *reply);
};

#endif // LIBRARYDELCONTROLUTIL_H
