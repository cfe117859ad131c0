#ifndef PHOTOSHOWDLGUTIL_H
#define PHOTOSHOWDLGUTIL_H

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

// The library page's requests: publishing the factory's library to its dealers.
class PhotoShowDlgUtil : public QObject
{
    Q_OBJECT

public:
    explicit PhotoShowDlgUtil(QObject *parent = nullptr);

    // Posts "release_library" with the form body; false when nothing was sent.
    bool releaseLibrary(QByteArray body);
    // The same, handing back the reply (null when nothing was sent) for the
    // send guard of the button that publishes.
    QNetworkReply *sendRelease(QByteArray body);

signals:
    void sUpdateDone(QString reply);

private:
    void updateDone(QNetworkReply *reply);
};

#endif // PHOTOSHOWDLGUTIL_H
