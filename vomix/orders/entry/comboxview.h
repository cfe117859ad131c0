#ifndef COMBOXVIEW_H
#define COMBOXVIEW_H

#include "comboxcompleter.h"

#include <QMap>

class QStandardItemModel;

// The flat option list of an option box: every option once, sorted by text
// in the pop-up. The rows of the list shown before the last refill are kept,
// because choosing a row refills the list before the choice is read.
class ComboxView : public ComboxCompleter
{
    Q_OBJECT

public:
    explicit ComboxView(QObject *parent = nullptr);

    void addItem(const QString &text, const QString &price);
    void filterItems(const QString &text);
    QString textAtRow(int row) const;

    QStandardItemModel *itemModel() const { return m_itemModel; }

signals:
    void selected(const QString &text);

private:
    QStandardItemModel *m_itemModel;
    int m_count = 0;
    QMap<QString, QString> m_priceByText;
    QMap<QString, QString> m_rowTexts;
    QMap<QString, QString> m_previousRowTexts;
};

#endif // COMBOXVIEW_H
