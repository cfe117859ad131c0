#ifndef VXUPLOADVIEW_H
#define VXUPLOADVIEW_H

#include <QListView>

struct ObjectStoreStatus;
class QStandardItem;
class QStandardItemModel;

// One row per upload task, kept for the life of the program.
class VXUploadView : public QListView
{
    Q_OBJECT

public:
    enum Role {
        UuidRole = Qt::UserRole,
        NameRole,
        OkRole,
        MessageRole,
        PercentRole,
        ErrorCodeRole // the store's error code: "NetworkError" when no answer came
    };

    explicit VXUploadView(QWidget *parent = nullptr);

    void addRow(const QString &name, const QString &uuid, const QString &message, int percent, bool ok);
    void setProgress(qlonglong finished, qlonglong total, const QString &uuid);
    void setState(const QString &uuid, const ObjectStoreStatus &status);

    QStandardItemModel *rows() const { return m_model; }

private:
    QStandardItem *rowOf(const QString &uuid) const;

    QStandardItemModel *m_model = nullptr;
};

#endif // VXUPLOADVIEW_H
