#ifndef CASEDETAILMODEL_H
#define CASEDETAILMODEL_H

#include <QStandardItemModel>

// The tiles of a photo grid: server photos (id, picture and thumbnail
// address), photos chosen on this machine (a file path) and the add tile,
// which alone carries -1 in Qt::UserRole.
class CaseDetailModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit CaseDetailModel(QObject *parent = nullptr);

    int addPhoto(const QString &path);
    QString photoPath(int row) const;

public slots:
    QStandardItem *addButton();
    QStandardItem *addCase(int id, const QString &thumbUrl, const QString &fileUrl);
    QStandardItem *addDetailCase(int id, const QString &thumbUrl, const QString &fileUrl);
};

#endif // CASEDETAILMODEL_H
