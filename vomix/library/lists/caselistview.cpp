/*
 * Fills an icon list with the case photos of one product, from the local cases table or from the
 * server's answer, and reports a left click as sCaseClicked. A load stores the product id, empties
 * the list and then takes one of the two paths. Both add photos to the model, keep the items in
 * m_items, count them in m_loadedCount and end with sLoadCaseDone.
 */
#include "caselistview.h"

#include "listmodel.h"
#include "listroles.h"
#include "listsql.h"
#include "photomanager.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QSqlQuery>
#include <QStandardItem>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

CaseListView::CaseListView(QWidget *parent)
    : ListView(parent)
{
    // cases do not page: a missing thumbnail comes through the model's own download
    m_model->setRequestsThumbnails(true);
    setIconSize(QSize(110, 85));
    setGridSize(QSize(140, 130));
    setFlow(QListView::TopToBottom);
    setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_itemSize = QSize(130, 120);
}

void CaseListView::loadCases(const QString &pid)
{
    m_loadedCount = 0;
    m_loadKey = pid;
    clearItems();
    // only the newest load's answer fills the emptied list
    const quint64 serial = beginLoad();
    // m_loadKey must already hold the product id here, because doCaseOffLine binds it into its
    // query instead of taking an argument.
    if (VSetting().isOffLine()) {
        doCaseOffLine();
        return;
    }
    whenLoadText(serial,
                 VNetwork::getInstance(QStringLiteral("case"))
                         ->getData(VCommand(QStringLiteral("load_cases_by_pid")).add(QStringLiteral("pid"), pid)),
                 [this](const QString &text) { fillCases(text); });
}

void CaseListView::doCaseOffLine()
{
    QSqlQuery query = ListSql::run(QStringLiteral("SELECT id,info,file_url,thumb_url FROM cases WHERE pid = ?"),
                                   {m_loadKey});
    while (query.next()) {
        QStandardItem *item = m_model->addPhoto(query.value(0).toInt(), query.value(1).toString(),
                                                query.value(2).toString(), query.value(3).toString());
        item->setSizeHint(m_itemSize);
        m_items.append(item);
        ++m_loadedCount;
    }
    emit sLoadCaseDone();
}

void CaseListView::fillCases(const QString &text)
{
    bool ok = false;
    const QVariant parsed = ::parse(text, ok);
    // An answer that does not parse adds no items, yet sLoadCaseDone is still emitted below, so a
    // receiver waiting for the end of the load hears of it.
    if (ok) {
        QVariantList cases = parsed.toMap().value(QStringLiteral("cases")).toList();
        sortMapsByKey(cases, QStringLiteral("info"));
        m_loadedCount = cases.size();
        for (const QVariant &entry : qAsConst(cases)) {
            const QVariantMap map = entry.toMap();
            const QString thumbUrl = map.value(QStringLiteral("thumb_url")).toString();
            QStandardItem *item = m_model->addPhoto(map.value(QStringLiteral("id")).toInt(),
                                                    map.value(QStringLiteral("info")).toString(),
                                                    map.value(QStringLiteral("file_url")).toString(), thumbUrl);
            item->setSizeHint(m_itemSize);
            m_items.append(item);
            // QFileInfo::size() is 0 for a missing file as well as for an empty one, so these
            // flags are set here only when the cache really holds a thumbnail.
            if (QFileInfo(PhotoManager::cachePathForUrl(thumbUrl)).size() > 0)
                item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    emit sLoadCaseDone();
}

void CaseListView::mouseReleaseEvent(QMouseEvent *event)
{
    ListView::mouseReleaseEvent(event);
    if (m_clickDisabled)
        return;
    m_clickedIndex = sourceIndexAt(event->pos());
    // A release on empty space gives an invalid index whose data reads as 0, so m_currentId
    // becomes 0 and nothing is emitted. The other buttons update index and id too.
    m_currentId = m_clickedIndex.data(ListRole::Id).toInt();
    if (event->button() == Qt::LeftButton && m_clickedIndex.isValid())
        emit sCaseClicked(m_currentId, 0);
}
