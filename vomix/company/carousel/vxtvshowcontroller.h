#ifndef VXTVSHOWCONTROLLER_H
#define VXTVSHOWCONTROLLER_H

#include "loadserial.h"
#include "vxabstractcontroller.h"
#include "waitcursor.h"

#include <QStringList>
#include <QVariantList>

class QNetworkReply;

// Fetches a brand's carousel rows from the server or the local database,
// and deletes rows on the server.
class VXTVShowController : public VXAbstractController
{
    Q_OBJECT

public:
    explicit VXTVShowController(QObject *parent = nullptr);

signals:
    void _LoadDataFinished(QVariantList rows);
    void _DeleteDataFinished();
    // A refusal in the server's words, or why no answer came.
    void _DeleteDataFailed(QString reason);
    void _BrandChanged(QString brand);

public slots:
    void LoadDataOnline(QString brand_name);
    void LoadDataOffLine(QString brand_name);
    // `control` (the delete button) stays off until the answer.
    void DeleteTVItem(QStringList ids, QObject *control = nullptr);

private:
    void LoadDataOnlineCallback(QNetworkReply *reply, quint64 serial);
    void DeleteDataCallback(QNetworkReply *reply);

    LoadSerial m_loads;
    WaitCursor m_wait{WaitCursor::Later};
};

#endif // VXTVSHOWCONTROLLER_H
