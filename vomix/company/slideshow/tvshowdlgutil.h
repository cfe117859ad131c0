#ifndef TVSHOWDLGUTIL_H
#define TVSHOWDLGUTIL_H

#include "loadserial.h"

#include <QString>
#include <QWidget>

class QNetworkReply;

// Loads the item list of the older slideshow: from the server, or offline
// from the local tables.
class TVShowDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit TVShowDlgUtil(QWidget *parent = nullptr);

    // "&cmd=load_data" on "tv"; only the newest load's answer is passed on.
    void loadData(const QString &brand);
    // The news, their pictures and the selected items of tv_photo as one
    // JSON text, emitted before this returns.
    void loadLocalData();

signals:
    void sLoadDataDone(QString text);

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);

    LoadSerial m_loads;
};

#endif // TVSHOWDLGUTIL_H
