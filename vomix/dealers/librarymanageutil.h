#ifndef LIBRARYMANAGEUTIL_H
#define LIBRARYMANAGEUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QByteArray>
#include <QWidget>

class PhotoShowDlgUtil;
class QNetworkReply;

// Request object of the picture-library manager. Never shown. The
// synchronous operations wait for the command time-out and return the
// reply text, empty when nothing came back.
class LibraryManageUtil : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryManageUtil(QWidget *parent = nullptr);

    QString doActive(const QString &id);
    QString doInactive(const QString &id);
    QString doAdd(const QString &name);
    QString doAddAlbumLibrary(const QString &name);
    QString doDelete(const QString &id, const QString &mac, const QString &reason);
    QString doDeleteAlbumLibrary(const QString &name);
    QString doRename(const QString &name, const QString &id);
    QString doRenameAlbumLibrary(const QString &oldName, const QString &newName);
    QString doVshopLib(const QString &lid, int flag);
    QString setPassWord(const QString &password);
    QString getServerUrl(const QString &phone);
    // Asks the server behind "tmp" (another factory's) to take all data
    // from ours. It gets no session cookie of ours.
    QString getAllData(const QString &localServer);

    // The factory's library list; the reply comes back as sLoadDataDone,
    // only for the newest load asked.
    bool loadLibraries();
    // Posts "release_library"; the reply comes back as sPublishDone. Null
    // when nothing was sent.
    QNetworkReply *doPublish(const QByteArray &body);
    void setNotDelete(const QString &fid);

    // Reply handlers, for whoever sends the matching request.
    void loadDataDone(QNetworkReply *reply);
    void publishDone(const QString &text);

signals:
    void sLoadDataDone(QString text);
    void sPublishDone(QString text);

private:
    PhotoShowDlgUtil *m_publisher = nullptr;
    WaitCursor m_wait{WaitCursor::Later};
    LoadSerial m_loads;
};

#endif // LIBRARYMANAGEUTIL_H
