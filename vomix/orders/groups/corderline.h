#ifndef CORDERLINE_H
#define CORDERLINE_H

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

class DlgOrderMore;
class OrderTableView;

// One line of an order group of the older order module, as "load_order"
// answers it. The detail table's row points to the record, so the record
// must outlive the row.
class COrderLine
{
    Q_DECLARE_TR_FUNCTIONS(COrderLine)

public:
    // An attribute's "value", "detail_text" and "detail_image".
    struct Attribute
    {
        QString value;
        QString detailText;
        QString detailImage;
    };

    void read(const QVariantMap &map);

    // One row: the record in column 0, the small picture in column 1, then
    // one cell per shown field in ascending id, whether the line has a value
    // for it or not.
    void addToTable(OrderTableView *table, const QMap<int, QString> &shownFields);
    // The local copy of the big picture, fetched when missing; empty
    // without one.
    QString pictureFile() const;
    // The attributes that are no column and the pairs of other_info (";"
    // between pairs); false, with the dialog untouched, when there is
    // nothing to show.
    bool fillMoreDialog(DlgOrderMore *dialog, const QMap<int, QString> &fieldNames,
                        const QList<int> &shownFields) const;
    // The same details by name for the export, where other_info's pairs are
    // taken apart at ",".
    QMap<QString, QString> exportAttributes(const QMap<int, QString> &fieldNames,
                                            const QList<int> &shownFields) const;

    int id = 0;
    int gid = 0;
    QString other_info;
    QString thumb_url;
    QString file_url;
    QString name;
    QString color;
    QString style;
    int width = 0;
    int height = 0;
    int count = 0;
    int thick = 0;
    // by field id, each with exactly "value", "detail_text", "detail_image"
    QMap<int, QVariantMap> attr;

private:
    Attribute attribute(int fieldId) const;
    bool hasDetails() const { return !attr.isEmpty() || !other_info.isEmpty(); }
};

#endif // CORDERLINE_H
