#ifndef MOBILECLIENTVIEW_H
#define MOBILECLIENTVIEW_H

#include <QListWidget>
#include <QMap>

#include "waitcursor.h"

class QNetworkReply;

// The dealer names beside the phone picture inbox: pictures dropped on a
// name are filed on the server as that dealer's logistics photos.
class MobileClientView : public QListWidget
{
    Q_OBJECT

public:
    explicit MobileClientView(QWidget *parent = nullptr);

    // Dealer name to dealer id.
    void setClients(const QMap<QString, QString> &clients);

signals:
    // The pictures of the inbox that one drop filed ("1,3"; empty for a
    // drop from elsewhere), once the service has taken them.
    void sSaveDone(QString ids);

public slots:
    void saveDone(QNetworkReply *reply, const QString &ids);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QMap<QString, QString> m_clients;
    WaitCursor m_waitCursor { WaitCursor::Later };
};

#endif // MOBILECLIENTVIEW_H
