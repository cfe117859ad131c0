/*
 * Places buttons left to right and breaks to a new row when the counted pixels would pass
 * RowLimit; widths are estimated from the name, not measured. Both spacers are shared: the row
 * spacer moves to whichever row is last, and the column spacer is taken out before a button is
 * added and put back below the rows. m_rowWidth describes the last row alone, so earlier rows are
 * not refilled.
 */
#include "labelflow.h"

#include "button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTextCodec>
#include <QVBoxLayout>

LabelFlow::LabelFlow(QLabel *area)
    : m_area(area)
{
}

LabelFlow::~LabelFlow()
{
    clear();
}

int LabelFlow::buttonWidth(const QString &name)
{
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    // Six Chinese characters are 12 bytes, so 144 pixels; without the GBK codec the local encoding
    // is measured instead.
    const int bytes = gbk ? gbk->fromUnicode(name).size() : name.toLocal8Bit().size();
    return 12 * bytes;
}

void LabelFlow::add(Button *button, int counted)
{
    if (!m_column) {
        m_column = new QVBoxLayout(m_area);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(3);
        m_rowSpacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_columnSpacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
        m_area->setText(QString());
    } else {
        m_column->removeItem(m_columnSpacer);
    }
    // a button wider than a row still gets a row, alone
    const bool full = m_rowWidth > 0 && m_rowWidth + counted > RowLimit;
    // Three buttons counted at 144: the second brings the row to 288, the third would make 432,
    // past 388, and opens a new row.
    if (m_rows.isEmpty() || m_freshRow || full) {
        if (!m_rows.isEmpty())
            m_rows.last()->removeItem(m_rowSpacer);
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addItem(m_rowSpacer);
        m_column->addLayout(row);
        m_rows.append(row);
        m_rowWidth = 0;
        m_freshRow = false;
    }
    QHBoxLayout *row = m_rows.last();
    row->removeItem(m_rowSpacer);
    row->addWidget(button);
    row->addItem(m_rowSpacer);
    m_column->addItem(m_columnSpacer);
    m_rowWidth += counted;
    button->show();
}

int LabelFlow::rowOf(Button *button) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i)->indexOf(button) >= 0)
            return i;
    }
    return -1;
}

void LabelFlow::remove(Button *button)
{
    const int at = rowOf(button);
    if (at < 0)
        return;
    QHBoxLayout *row = m_rows.at(at);
    row->removeWidget(button);
    const bool last = at == m_rows.size() - 1;
    // The last row also holds the row spacer, which must not count as a button.
    const int left = row->count() - (last ? 1 : 0);
    if (left > 0)
        return;
    // an emptied row leaves no gap; after the last one the next button
    // starts a row of its own
    if (last)
        row->removeItem(m_rowSpacer);
    m_column->removeItem(row);
    m_rows.removeAt(at);
    delete row;
    if (last) {
        if (!m_rows.isEmpty())
            m_rows.last()->addItem(m_rowSpacer);
        m_rowWidth = 0;
        m_freshRow = true;
    }
}

void LabelFlow::clear()
{
    if (!m_column)
        return;
    // Layouts delete the items they still hold, so the shared spacers leave first and are deleted
    // once below; deleting a button's layout item leaves the button alive.
    if (!m_rows.isEmpty())
        m_rows.last()->removeItem(m_rowSpacer);
    m_column->removeItem(m_columnSpacer);
    for (QHBoxLayout *row : qAsConst(m_rows)) {
        while (QLayoutItem *item = row->takeAt(0))
            delete item;
        m_column->removeItem(row);
        delete row;
    }
    m_rows.clear();
    delete m_rowSpacer;
    delete m_columnSpacer;
    m_rowSpacer = nullptr;
    m_columnSpacer = nullptr;
    delete m_column;
    m_column = nullptr;
    m_rowWidth = 0;
    m_freshRow = false;
}
