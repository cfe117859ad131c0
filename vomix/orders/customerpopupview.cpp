/*
 * Shows customers by name and telephone in a frameless tool window and reports the one picked by a
 * click or Return. setCustomers fills a model behind a filtering proxy and, beside it, a map from
 * name to id for idForName. filter narrows the proxy and makes its first match current, which is
 * the row that currentText and the selected signal read.
 */
#include "customerpopupview.h"

#include "vjson.h"
#include "warndlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

CustomerPopupView::CustomerPopupView(QWidget *parent)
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
    connect(this, &QAbstractItemView::clicked, this, &CustomerPopupView::doClick);
}

// Replaces the whole list. A reply that does not parse brings a warning and an empty table; the
// name map is cleared only once a reply has parsed.
void CustomerPopupView::setCustomers(const QString &json)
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
        // A starting size: setItem widens the model to the six columns of texts.
        model->setColumnCount(4);
        m_idByName.clear();
        for (int row = 0; row < list.size(); ++row) {
            const QVariantMap map = list.at(row).toMap();
            const QString id = map.value(QStringLiteral("id")).toString();
            const QString name = map.value(QStringLiteral("name")).toString().trimmed();
            const QStringList texts { id,
                                      name,
                                      map.value(QStringLiteral("telephone")).toString().trimmed(),
                                      map.value(QStringLiteral("address")).toString().trimmed(),
                                      map.value(QStringLiteral("qq")).toString(),
                                      map.value(QStringLiteral("weixin")).toString() };
            // Of two customers with one name the later id stays: ids 3 and 7 for the same name
            // give 7. The rows keep their own ids.
            m_idByName.insert(name, id);
            for (int column = 0; column < texts.size(); ++column)
                model->setItem(row, column, new QStandardItem(texts.at(column)));
        }
    }
    auto *proxy = new QSortFilterProxyModel(this);
    proxy->setDynamicSortFilter(true);
    // All columns are searched, so part of a hidden address or "qq" finds a customer as well.
    proxy->setFilterKeyColumn(-1);
    proxy->setSourceModel(model);
    setModel(proxy);
    // Deleted once the view has the new proxy, so it is not left with a deleted model; the proxy
    // goes before its source.
    delete m_proxy;
    delete m_model;
    m_model = model;
    m_proxy = proxy;
    // Hidden columns still hold their data, which emitSelected reads for the id and "qq".
    for (int column : { 0, 3, 4, 5 })
        setColumnHidden(column, true);
}

// Names are stored trimmed and must match exactly; an unknown one gives an empty string.
QString CustomerPopupView::idForName(const QString &name) const
{
    return m_idByName.value(name).toString();
}

QString CustomerPopupView::currentText(int column) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !m_proxy)
        return QString();
    return m_proxy->index(current.row(), column).data().toString();
}

void CustomerPopupView::filter(const QString &text)
{
    if (!m_proxy)
        return;
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp2));
    // Column 1 is the name, the first column on show. Without a match the index is invalid and
    // currentText gives empty strings.
    setCurrentIndex(m_proxy->index(0, 1));
}

void CustomerPopupView::emitSelected()
{
    emit selected(currentText(0), currentText(1).trimmed(), currentText(4).trimmed());
}

void CustomerPopupView::doClick()
{
    // The receivers run while the row is still current; the list hides afterwards.
    emitSelected();
    hide();
}

void CustomerPopupView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return) {
        emitSelected();
        close();
    } else if (event->key() == Qt::Key_Escape) {
        close();
    }
    QTableView::keyPressEvent(event);
}

void CustomerPopupView::focusOutEvent(QFocusEvent *event)
{
    // The list goes away as soon as the focus moves elsewhere, with nothing picked.
    hide();
    QTableView::focusOutEvent(event);
}
