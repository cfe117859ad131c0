#ifndef DETAILADDVIEW_H
#define DETAILADDVIEW_H

#include <QList>
#include <QListView>

class DetailAddModel;
class DetailAddViewUtil;
class QAction;
class QSortFilterProxyModel;
class QStandardItem;

// An editable grid of detail pictures with an add tile and a delete entry.
// The rows of pictures added through it are recorded in order, so that
// photoPaths() lists them for saving.
class DetailAddView : public QListView
{
    Q_OBJECT

public:
    explicit DetailAddView(QWidget *parent = nullptr);
    ~DetailAddView() override;

    QStandardItem *addAddTile();
    // A picture the server holds under `id`: deleting it asks the server,
    // and the row goes when the server has said yes.
    void addStoredPhoto(const QString &path, const QString &id);
    // A picture new here: deleting it takes the row out at once.
    void addPhoto(const QString &path);
    void clear();
    QStringList photoPaths() const;

    DetailAddModel *detailModel() const { return m_model; }
    QAction *deleteAction() const { return m_deleteAction; }
    QList<int> recordedRows() const { return m_rows; }

signals:
    void sAddPhoto();
    void sDelPhoto();

public slots:
    void doDelete();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void removePictureRow(int row);
    void deleteDone(const QString &id, const QString &reply);

    DetailAddModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QAction *m_deleteAction;
    DetailAddViewUtil *m_util;
    QList<int> m_rows;
};

#endif // DETAILADDVIEW_H
