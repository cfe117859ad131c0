#ifndef CARDMODEL_H
#define CARDMODEL_H

#include <QStandardItemModel>

// The card photos of one type as items: name, cached thumbnail, id and
// both picture addresses; the add tile closes an editable list.
class CardModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,
        ThumbUrlRole = Qt::UserRole + 10,
        FileUrlRole = Qt::UserRole + 20
    };

    explicit CardModel(QObject *parent = nullptr);

    static QString addTileText();

public slots:
    QStandardItem *addCardPhoto(int pid, const QString &name, const QString &thumbUrl, const QString &fileUrl);
    QStandardItem *addLastPhoto();
};

#endif // CARDMODEL_H
