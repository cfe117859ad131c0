#ifndef MOBILEMODEL_H
#define MOBILEMODEL_H

#include <QStandardItemModel>

// The pictures of the phone picture inbox, one item per picture, in the
// order the server sent them. The item carries no text, only the cached
// thumbnail as its icon.
class MobileModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole, ThumbRole = Qt::UserRole + 10, FileRole = Qt::UserRole + 20 };

    explicit MobileModel(QObject *parent = nullptr);

public slots:
    QStandardItem *addPhoto(int id, QString thumbUrl, QString fileUrl);
};

#endif // MOBILEMODEL_H
