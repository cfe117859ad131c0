#ifndef PUBLICPHOTOLOGIC_H
#define PUBLICPHOTOLOGIC_H

#include <QMap>
#include <QObject>
#include <QString>

class QNetworkReply;

// The server's map from public picture addresses to the network addresses
// that downloads should use instead. Filled on the GUI thread, read by the
// download threads.
class PublicPhotoLogic : public QObject
{
    Q_OBJECT

public:
    explicit PublicPhotoLogic(QObject *parent = nullptr);

    static PublicPhotoLogic *instance();

    // A copy of the whole map as the last reply left it; safe from any thread.
    static QMap<QString, QString> publicPhotoMap();

    // Asks for the map; the reply replaces it on this object's thread,
    // whichever thread asked.
    // The request sent, or null when there is no session.
    QNetworkReply *loadData();

private:
    void loadDataDone(QNetworkReply *reply);
};

#endif // PUBLICPHOTOLOGIC_H
