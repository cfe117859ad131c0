#ifndef READRECORDMODEL_H
#define READRECORDMODEL_H

#include <QStandardItemModel>

// What a dealer viewed: one tile per product, room scene or case, with the
// thumbnail of the local copy when the cache holds it.
class ReadRecordModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit ReadRecordModel(QObject *parent = nullptr);

    // `type` "0" product, "1" room scene, "2" case; other kinds show only the time.
    void addRecord(QString type, QString typeId, QString name, QString readTime);

    // The local thumbnail url of the item; the id is only ever bound.
    static QString thumbnailUrl(const QString &type, const QString &typeId);
};

#endif // READRECORDMODEL_H
