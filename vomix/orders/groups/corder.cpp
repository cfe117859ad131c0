/*
 * Turns the server's map of one order group into a record and shows that record as a row of the
 * order list. COrder::read fills the fields; showInRow then writes the texts and sets the
 * thumbnail, while writeRow and showThumb can also be called apart. The row keeps a bare pointer
 * to the record, so the record must stay at its address while the row exists.
 */
#include "corder.h"

#include "orderpictures.h"
#include "ordertableview.h"
#include "vcommand.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QVariantList>

QString orderStatusText(int status)
{
    switch (status) {
    case 0:
        return QCoreApplication::translate("COrder", "厂家未查阅");
    case 1:
        return QCoreApplication::translate("COrder", "厂家已查阅");
    case 2:
        return QCoreApplication::translate("COrder", "厂家已生产");
    case 3:
        return QCoreApplication::translate("COrder", "厂家已发货");
    default:
        return QString();
    }
}

// A missing key reads as 0 or an empty string, so a map without "status" counts as not viewed. The
// images are emptied first, so reading into the same record twice doesn't pile them up.
void COrder::read(const QVariantMap &map)
{
    id = map.value(QStringLiteral("id")).toInt();
    cid = map.value(QStringLiteral("cid")).toInt();
    customer = map.value(QStringLiteral("customer")).toString();
    create_time = map.value(QStringLiteral("create_time")).toString();
    order_code = map.value(QStringLiteral("order_code")).toString();
    status = map.value(QStringLiteral("status")).toInt();
    images.clear();
    const QVariantList list = map.value(QStringLiteral("images")).toList();
    for (const QVariant &image : list)
        images << image.toString();
}

QString COrder::loadOrderCommand() const
{
    return Fendal::VCommand(QStringLiteral("load_order")).add(QStringLiteral("gid"), id);
}

QColor COrder::statusColor() const
{
    return status == 0 ? QColor(255, 0, 0) : QColor(0, 0, 0);
}

// Only builds the map to send; the record keeps its own status until setStatus is called.
QVariantMap COrder::viewedStatusMap() const
{
    return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("status"), 1}};
}

void COrder::showInRow(OrderTableView *table, int row)
{
    // writeRow and showThumb check nothing themselves, so a row number that no longer fits has to
    // stop here.
    if (!table || row < 0 || row >= table->rowCount())
        return;
    writeRow(table, row);
    showThumb(table, row, QPixmap::fromImage(makeOrderThumb(images, isViewed())));
}

void COrder::writeRow(OrderTableView *table, int row)
{
    table->setRowHeight(row, RowHeight);
    // The record goes in as void *, so whoever reads it back must cast it to COrder and no other
    // type.
    table->setCellData(row, 0, QVariant::fromValue(static_cast<void *>(this)));
    table->setCellText(row, CodeColumn, order_code);
    // an empty item, so the picture column takes the colour like the others
    table->setCellText(row, PictureColumn, QString());
    table->setCellText(row, CustomerColumn, customer);
    table->setCellText(row, TimeColumn, create_time);
    table->setCellText(row, StatusColumn, statusText());
    const QColor color = statusColor();
    for (int column = CodeColumn; column <= StatusColumn; ++column)
        table->setCellForeground(row, column, color);
}

void COrder::showThumb(OrderTableView *table, int row, const QPixmap &thumb)
{
    auto *frame = new QFrame(table);
    frame->setAutoFillBackground(true);
    frame->setStyleSheet(row % 2 == 0 ? QStringLiteral("background-color:white;border:0px solid white;")
                                      : QStringLiteral("background-color:rgb(248,248,248);border:0px solid white;"));
    auto *layout = new QVBoxLayout(frame);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *label = new QLabel(frame);
    label->setObjectName(QStringLiteral("orderThumb"));
    label->setPixmap(thumb);
    layout->addWidget(label);
    // The view takes ownership of the frame and deletes the one set there before, so calling this
    // again replaces the thumbnail.
    table->setIndexWidget(table->model()->index(row, PictureColumn), frame);
}
