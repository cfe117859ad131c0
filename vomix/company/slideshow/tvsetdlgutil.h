#ifndef TVSETDLGUTIL_H
#define TVSETDLGUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QString>
#include <QWidget>

class QNetworkReply;

// Loads the item list of a brand for the slideshow's set-up dialog.
class TVSetDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit TVSetDlgUtil(QWidget *parent = nullptr);

    // Asynchronous; the newest load's reply text comes with sLoadDataDone.
    void loadData(const QString &brand);
    // The slideshow's list of a brand, asked on "tv"; the player asks the same.
    static QNetworkReply *requestList(const QString &brand);

signals:
    void sLoadDataDone(QString text);

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);

    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // TVSETDLGUTIL_H
