#ifndef CASEDETAILVIEW_H
#define CASEDETAILVIEW_H

#include <QList>
#include <QListView>
#include <QVariantList>

class CaseDetailModel;
class QAction;
class QNetworkReply;
class QSortFilterProxyModel;
class QStandardItem;

// A grid of photo tiles ending with an add tile: photos on the server and
// photos just chosen here, whose paths it remembers for the owning screen
// to upload. It uploads nothing itself.
class CaseDetailView : public QListView
{
    Q_OBJECT

public:
    explicit CaseDetailView(QWidget *parent = nullptr);

    QStandardItem *addButton();
    void addPhoto(const QString &path, bool isNew);
    void clear();
    void loadPhotos(const QVariantList &photos);
    QStringList newPhotoPaths() const;
    void removeLastRow();
    void setPhotoIconSize(const QSize &size);
    CaseDetailModel *caseModel() const { return m_model; }

signals:
    void sAddPhoto();
    void sAddPhoto(const QPoint &globalPos);

public slots:
    void doDelete();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void removeModelRow(int row);

    CaseDetailModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QAction *m_deleteAction = nullptr;
    QList<int> m_newRows;
};

#endif // CASEDETAILVIEW_H
