/*
 * Shows ids and names as a table in a floating window and reports the row picked in it. Rows come
 * either all at once from parsed text or one by one after startList(), and reach the view through
 * a proxy that filters on the name column. A click or Return reads the current row through that
 * proxy, emits selected() and takes the window off the screen. Each refill installs a new model
 * and a new proxy, so an earlier filter does not carry over.
 */
#include "popupview.h"

#include "vjson.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

PopupView::PopupView()
    : QTableView(nullptr)
{
    resize(200, 300);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setFocusPolicy(Qt::StrongFocus);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::CustomizeWindowHint);
    connect(this, &QTableView::clicked, this, &PopupView::doClick);
}

void PopupView::setModel(QStandardItemModel *model)
{
    // The old pair is deleted only after the view has moved to the new one, so the view never
    // points at a deleted model.
    QStandardItemModel *oldModel = m_model;
    QSortFilterProxyModel *oldProxy = m_proxy;

    m_model = model;
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(1);
    m_proxy->setSourceModel(m_model);
    QTableView::setModel(m_proxy);
    hideColumn(0);
    setColumnWidth(1, 200);

    delete oldProxy;
    delete oldModel;
}

void PopupView::loadFromText(const QString &text)
{
    bool ok = false;
    const QVariant root = parse(text, ok);
    if (!ok)
        return;
    const QVariantList products = root.toMap().value(QStringLiteral("product")).toList();
    auto *model = new QStandardItemModel(products.size(), 2, this);
    m_names.clear();
    for (int row = 0; row < products.size(); ++row) {
        const QVariantMap product = products.at(row).toMap();
        const QString id = product.value(QStringLiteral("id")).toString();
        const QString name = product.value(QStringLiteral("name")).toString().trimmed();
        model->setItem(row, 0, new QStandardItem(id));
        model->setItem(row, 1, new QStandardItem(name));
        // When an id occurs twice both rows are shown, but nameOf() gives the later name.
        m_names.insert(id, name);
    }
    setModel(model);
}

void PopupView::startList()
{
    m_names.clear();
    m_rows = 0;
    setModel(new QStandardItemModel(0, 2, this));
}

void PopupView::appendRow(const QString &id, const QString &name)
{
    // m_model is null until startList() or a successful load has run, so one of them must come
    // first.
    m_model->appendRow({new QStandardItem(id), new QStandardItem(name)});
    m_names.insert(id, name);
    ++m_rows;
}

QString PopupView::currentText(int column) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !m_proxy)
        return QString();
    // current.row() counts the filtered rows, so the cell is read from the proxy; the same row
    // number in m_model may be another product.
    return m_proxy->index(current.row(), column).data().toString();
}

void PopupView::filter(const QString &text)
{
    if (!m_proxy)
        return;
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp2));
    // This makes the first match the current row, the one currentText() reads, so Return can take
    // it without an arrow key.
    selectRow(0);
}

void PopupView::choose(bool closeIt)
{
    const QString id = currentText(0);
    const QString name = currentText(1).trimmed();
    emit selected(id, name);
    if (closeIt)
        close();
    else
        hide();
}

void PopupView::doClick()
{
    choose(false);
}

void PopupView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->key() == Qt::Key_Return)
        choose(true);
    QTableView::keyPressEvent(event);
}
