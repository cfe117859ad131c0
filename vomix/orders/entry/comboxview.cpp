/*
 * Stores options with their prices by text and refills the pop-up's model from those that contain
 * a filter text, matching case.
 */
#include "comboxview.h"

#include <QAbstractItemView>
#include <QStandardItemModel>

ComboxView::ComboxView(QObject *parent)
    : ComboxCompleter(parent)
    , m_itemModel(new QStandardItemModel(10, 3, this))
{
    // setModel() deletes the word model of the base class, since this completer owns it, and
    // m_wordModel becomes null.
    setModel(m_itemModel);
    // the pop-up shows the rows exactly as filled, without the completer's own filter
    popup()->setModel(m_itemModel);
    popup()->setIconSize(QSize(80, 50));
}

void ComboxView::addItem(const QString &text, const QString &price)
{
    // a text added twice keeps its first price
    if (!m_priceByText.contains(text))
        m_priceByText.insert(text, price);
    if (price.isEmpty())
        m_itemModel->setItem(m_count, 0, new QStandardItem(text));
    ++m_count;
}

void ComboxView::filterItems(const QString &text)
{
    m_itemModel->clear();
    m_count = 0;
    // With A1, A3 and B2 stored, filtering by "A" makes A3 row 1; after the next refill
    // textAtRow(1) still answers A3.
    m_previousRowTexts = m_rowTexts;
    m_rowTexts.clear();
    int row = 0;
    for (auto it = m_priceByText.constBegin(); it != m_priceByText.constEnd(); ++it) {
        if (!it.key().contains(text))
            continue;
        m_rowTexts.insert(QString::number(row++), it.key());
        // The text is already a key, so addItem() inserts nothing into the map being walked.
        addItem(it.key(), it.value());
    }
}

QString ComboxView::textAtRow(int row) const
{
    return m_previousRowTexts.value(QString::number(row));
}
