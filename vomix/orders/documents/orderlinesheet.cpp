/*
 * Reads the labels of an order format from the database, copies a line's label and value pairs
 * into its attributes, and centres a picture on a white sheet.
 */
#include "orderlinesheet.h"

#include "orderdata.h"
#include "vdatabase.h"

#include <QPainter>
#include <QSqlQuery>

QStringList OrderLineSheet::attributeLabels(const QString &scriptId)
{
    QStringList labels;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select label from order_format where script_id = ?"));
    query.addBindValue(scriptId);
    // A failed query looks the same to the caller as a format without rows.
    if (!query.exec())
        return labels;
    while (query.next())
        labels << query.value(0).toString();
    return labels;
}

void OrderLineSheet::refreshAttributes(OrderData *line)
{
    // Nothing is removed first, so an attribute missing from the list keeps its value.
    for (const QVariant &item : qAsConst(line->list1)) {
        const QVariantMap map = item.toMap();
        line->attributes.insert(map.value(QStringLiteral("label")).toString(),
                                map.value(QStringLiteral("value")).toString());
    }
}

QPixmap OrderLineSheet::canvas(QPixmap picture, const QSize &size, int widthOver, int toWidth, int heightOver,
                               int toHeight)
{
    if (picture.width() > widthOver)
        picture = picture.scaledToWidth(toWidth, Qt::FastTransformation);
    // Tests the height left by the width step: 2000 by 1000 scaled to 400 wide is only 200 high.
    if (picture.height() > heightOver)
        picture = picture.scaledToHeight(toHeight, Qt::FastTransformation);
    QPixmap sheet(size);
    sheet.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter painter(&sheet);
        painter.drawPixmap((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2, picture);
    }
    return sheet;
}
