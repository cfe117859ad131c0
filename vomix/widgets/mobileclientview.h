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
    void sSaveDone();

public slots:
    void saveDone(QNetworkReply *reply);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QMap<QString, QString> m_clients;
    WaitCursor m_waitCursor { WaitCursor::Later };
};

#endif // MOBILECLIENTVIEW_H
