/*
 * Builds a customer model of six columns from the server's JSON, leaves only name and telephone
 * visible, and keeps a map from name to id beside it.
 */
#include "customerpopupview.h"

#include <QStandardItemModel>

CustomerPopupView::CustomerPopupView(QWidget *parent)
    : SearchPopupView(1, parent)
{
}

void CustomerPopupView::setCustomers(const QString &json)
{
    auto *model = new QStandardItemModel(this);
    QVariantList list;
    if (readRows(json, list)) {
        model->setRowCount(list.size());
        model->setColumnCount(4);
        m_idByName.clear();
        for (int row = 0; row < list.size(); ++row) {
            const QVariantMap map = list.at(row).toMap();
            const QString id = map.value(QStringLiteral("id")).toString();
            const QString name = map.value(QStringLiteral("name")).toString().trimmed();
            // The order of these texts fixes the column numbers that are hidden below and that
            // CustomerSearchBox reads.
            const QStringList texts { id,
                                      name,
                                      map.value(QStringLiteral("telephone")).toString().trimmed(),
                                      map.value(QStringLiteral("address")).toString().trimmed(),
                                      map.value(QStringLiteral("qq")).toString(),
                                      map.value(QStringLiteral("weixin")).toString() };
            // When two customers share a name, the id of the later one in the list is kept.
            m_idByName.insert(name, id);
            for (int column = 0; column < texts.size(); ++column)
                model->setItem(row, column, new QStandardItem(texts.at(column)));
        }
    }
    installModel(model);
    for (int column : { 0, 3, 4, 5 })
        setColumnHidden(column, true);
}

// Names were trimmed when stored and are compared exactly, so surrounding blanks make the lookup
// miss. An unknown name gives an empty string.
QString CustomerPopupView::idForName(const QString &name) const
{
    return m_idByName.value(name).toString();
}

void CustomerPopupView::emitSelected()
{
    emit selected(currentText(0), currentText(1).trimmed(), currentText(4).trimmed());
}
