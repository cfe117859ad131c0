/*
 * Turns the company reply into a six-column model for the pop-up and reports the chosen row
 * through selected(). The column numbers in both methods follow the order of keys in setCompanies.
 */
#include "deliverypopupview.h"

#include "vjson.h"

#include <QStandardItemModel>

DeliveryPopupView::DeliveryPopupView(QWidget *parent)
    : SearchPopupView(1, parent)
{
}

void DeliveryPopupView::setCompanies(const QString &json)
{
    bool ok = false;
    const QVariant value = parse(json, ok);
    if (!ok)
        return;
    // JSON that is not a list converts to an empty list, so it empties the pop-up, unlike a failed
    // parse.
    const QVariantList list = value.toList();
    auto *model = new QStandardItemModel(list.size(), 6, this);
    static const char *const keys[] = { "id", "name", "phone", "note", "qq", "weixin" };
    for (int row = 0; row < list.size(); ++row) {
        const QVariantMap map = list.at(row).toMap();
        for (int column = 0; column < 6; ++column) {
            QString text = map.value(QString::fromLatin1(keys[column])).toString();
            if (column >= 1 && column <= 3)
                text = text.trimmed();
            model->setItem(row, column, new QStandardItem(text));
        }
    }
    // Width and hiding come after the model is installed, because they apply to the columns it
    // brings.
    installModel(model);
    setColumnWidth(1, 200);
    for (int column : { 0, 2, 3, 4, 5 })
        setColumnHidden(column, true);
}

void DeliveryPopupView::emitSelected()
{
    // Column 4 is qq; it is trimmed here because the model keeps it as received.
    emit selected(currentText(0), currentText(1).trimmed(), currentText(4).trimmed());
}
