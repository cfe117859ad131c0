#include "mobileclientview.h"

#include "mobileview.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QDateTime>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;

MobileClientView::MobileClientView(QWidget *parent)
    : QListWidget(parent)
{
    // Drops arrive at the viewport, which must take them itself.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void MobileClientView::setClients(const QMap<QString, QString> &clients)
{
    m_clients = clients;
    clear();
    for (auto it = clients.cbegin(); it != clients.cend(); ++it)
        addItem(it.key());
}

void MobileClientView::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void MobileClientView::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void MobileClientView::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    QListWidgetItem *target = itemAt(event->pos());
    if (!target || !event->mimeData()->hasImage())
        return;
    const QString cid = m_clients.value(target->text());
    const QStringList parts = event->mimeData()->text().split(QLatin1Char(';'), Qt::KeepEmptyParts);
    // A text from another program has no second part: no full pictures then.
    const QString cmd = VCommand(QStringLiteral("save_logistics_photo"))
                            .add(QStringLiteral("url"), VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath())
                            .add(QStringLiteral("thumbs"), parts.value(0))
                            .add(QStringLiteral("files"), parts.value(1))
                            .add(QStringLiteral("time"), QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh:mm:ss")))
                            .add(QStringLiteral("cid"), cid);
    // each drop files its own pictures with one client: no button to guard.
    // Its answer deletes from the inbox the pictures of this drop, whatever
    // was dragged since.
    const QString ids = QString::fromUtf8(event->mimeData()->data(MobileView::photoIdsFormat()));
    m_waitCursor.start();
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("logistics"))->getData(cmd, false, false);
    if (!reply) {
        m_waitCursor.restore();
        QMessageBox::warning(this, tr("提示"), tr("保存出错！"), QMessageBox::Ok);
        return;
    }
    Fendal::VReply::onFinished(reply, this, [this, ids](QNetworkReply *ended) { saveDone(ended, ids); });
}

void MobileClientView::saveDone(QNetworkReply *reply, const QString &ids)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text == QLatin1String("yes"))
        emit sSaveDone(ids);
    else
        QMessageBox::warning(this, tr("提示"), tr("保存出错！"), QMessageBox::Ok);
    m_waitCursor.restore();
}
