/*
 * Shows a list of clients in a frameless tool window and reports the row picked by a click or
 * Return. setClients turns the JSON reply into a model behind a filtering proxy, and filter
 * narrows that proxy and makes its first match current. Rows are read through the proxy, so a pick
 * matches what is on screen.
 */
#include "clientpopupview.h"

#include "vjson.h"
#include "warndlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

ClientPopupView::ClientPopupView(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    resize(200, 400);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractItemView::clicked, this, &ClientPopupView::doClick);
}

// A reply that does not parse brings a warning and an empty model, which replaces the earlier
// list.
void ClientPopupView::setClients(const QString &json)
{
    bool ok = false;
    const QVariant value = parse(json, ok);
    auto *model = new QStandardItemModel(this);
    if (!ok) {
        WarnDlg warn;
        warn.setText(QStringLiteral("加载客户资料出错:"));
        warn.exec();
    } else {
        const QVariantList list = value.toList();
        model->setRowCount(list.size());
        model->setColumnCount(3);
        for (int row = 0; row < list.size(); ++row) {
            const QVariantMap map = list.at(row).toMap();
            model->setItem(row, 0, new QStandardItem(map.value(QStringLiteral("uid")).toString()));
            model->setItem(row, 1, new QStandardItem(map.value(QStringLiteral("cid")).toString().trimmed()));
            model->setItem(row, 2, new QStandardItem(map.value(QStringLiteral("username")).toString().trimmed()));
        }
    }
    auto *proxy = new QSortFilterProxyModel(this);
    proxy->setDynamicSortFilter(true);
    proxy->setFilterKeyColumn(-1);
    proxy->setSourceModel(model);
    setModel(proxy);
    // The old pair goes after setModel has moved the view to the new one, and the proxy before the
    // model it reads.
    delete m_proxy;
    delete m_model;
    m_model = model;
    m_proxy = proxy;
    setColumnHidden(0, true);
    setColumnHidden(1, true);
}

// The row is one of the proxy's, and hidden columns can be read too. Without a current row the
// text is empty.
QString ClientPopupView::currentText(int column) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !m_proxy)
        return QString();
    return m_proxy->index(current.row(), column).data().toString();
}

void ClientPopupView::filter(const QString &text)
{
    if (!m_proxy)
        return;
    // The pattern may match anywhere in a column, hidden ones included: "an" finds "Hanna". An
    // empty text keeps every row.
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp2));
    // With no match this index is invalid, so no row is current.
    setCurrentIndex(m_proxy->index(0, 2));
}

void ClientPopupView::emitSelected()
{
    emit selected(currentText(0), currentText(1), currentText(2).trimmed());
}

void ClientPopupView::doClick()
{
    // Emitted before hiding, while the picked row is still current.
    emitSelected();
    hide();
}

void ClientPopupView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return) {
        emitSelected();
        close();
    } else if (event->key() == Qt::Key_Escape) {
        close();
    }
    QTableView::keyPressEvent(event);
}

void ClientPopupView::focusOutEvent(QFocusEvent *event)
{
    hide();
    QTableView::focusOutEvent(event);
}
