/*
 * Turns the client list from the server into a model of uid, cid and username, of which only the
 * username is left visible, and reports a choice with all three.
 */
#include "clientpopupview.h"

#include <QStandardItemModel>

ClientPopupView::ClientPopupView(QWidget *parent)
    : SearchPopupView(2, parent)
{
}

void ClientPopupView::setClients(const QString &json)
{
    // The model is installed even when readRows() fails, so such a reply leaves an empty list, not
    // the previous clients.
    auto *model = new QStandardItemModel(this);
    QVariantList list;
    if (readRows(json, list)) {
        model->setRowCount(list.size());
        model->setColumnCount(3);
        for (int row = 0; row < list.size(); ++row) {
            const QVariantMap map = list.at(row).toMap();
            model->setItem(row, 0, new QStandardItem(map.value(QStringLiteral("uid")).toString()));
            model->setItem(row, 1, new QStandardItem(map.value(QStringLiteral("cid")).toString().trimmed()));
            model->setItem(row, 2, new QStandardItem(map.value(QStringLiteral("username")).toString().trimmed()));
        }
    }
    installModel(model);
    setColumnHidden(0, true);
    setColumnHidden(1, true);
}

void ClientPopupView::emitSelected()
{
    emit selected(currentText(0), currentText(1), currentText(2).trimmed());
}
