#ifndef LOGISTICSUTIL_H
#define LOGISTICSUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QStringList>
#include <QWidget>

class QNetworkReply;

// The requests of the logistics screens, on the endpoint "logistics".
class LogisticsUtil : public QWidget
{
    Q_OBJECT

public:
    explicit LogisticsUtil(QWidget *parent = nullptr);

    QString deleteLogistic(const QString &id);
    void loadData(const QString &command);
    void save(const QString &command);

    // "save_logistics_photo" for pictures the phone sent, as the phone
    // inbox records a drop on a dealer.
    static QString phoneCommand(const QStringList &thumbs, const QStringList &files, const QString &cid);
    // A picture's address on the logistics server.
    static QString serverAddress(const QString &url);
    // Downloads `url` into `path`, the whole wait bounded by the command
    // time-out; a decoded copy of a stored picture is never written.
    static void fetch(const QString &url, const QString &path, bool showProgress);

signals:
    void sLoadDataDone(const QString &content);
    void sSaveDone(const QString &content);
    void sSaveClientPhotoDone(const QString &content);

private:
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // LOGISTICSUTIL_H
