/*
 * Shows rows in a frameless tool window and filters them through a proxy model placed between the
 * view and the source model. installModel() has to run before filter() or currentText() have
 * anything to work on. A click or Return emits the selection and puts the list away; Escape or
 * losing the focus only puts it away.
 */
#include "searchpopupview.h"

#include "vjson.h"
#include "warndlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

SearchPopupView::SearchPopupView(int nameColumn, QWidget *parent)
    : QTableView(parent)
    , m_nameColumn(nameColumn)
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
    connect(this, &QAbstractItemView::clicked, this, &SearchPopupView::doClick);
}

// On unreadable JSON the user is warned and `rows` stays as it was.
bool SearchPopupView::readRows(const QString &json, QVariantList &rows)
{
    bool ok = false;
    const QVariant value = parse(json, ok);
    if (!ok) {
        WarnDlg warn(ModalDialog::windowInUse());
        warn.setText(QStringLiteral("加载客户资料出错:"));
        warn.exec();
        return false;
    }
    rows = value.toList();
    return true;
}

// Takes ownership of `model`, which must be a new one on each call. The view is switched to the
// new proxy before the old pair is deleted, so it never points at a deleted model.
void SearchPopupView::installModel(QStandardItemModel *model)
{
    auto *proxy = new QSortFilterProxyModel(this);
    proxy->setDynamicSortFilter(true);
    // -1 makes the filter look in every column.
    proxy->setFilterKeyColumn(-1);
    proxy->setSourceModel(model);
    setModel(proxy);
    delete m_proxy;
    delete m_model;
    m_model = model;
    m_proxy = proxy;
}

QString SearchPopupView::currentText(int column) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !m_proxy)
        return QString();
    // The current row is a row of the filtered list, so it is read through the proxy, not the
    // source model.
    return m_proxy->index(current.row(), column).data().toString();
}

void SearchPopupView::filter(const QString &text)
{
    if (!m_proxy)
        return;
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp2));
    // Makes the first match current; with no match the index is invalid and currentText() returns
    // an empty string.
    setCurrentIndex(m_proxy->index(0, m_nameColumn));
}

void SearchPopupView::doClick()
{
    emitSelected();
    hide();
}

void SearchPopupView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return) {
        emitSelected();
        close();
    } else if (event->key() == Qt::Key_Escape) {
        close();
    }
    QTableView::keyPressEvent(event);
}

void SearchPopupView::focusOutEvent(QFocusEvent *event)
{
    hide();
    QTableView::focusOutEvent(event);
}
