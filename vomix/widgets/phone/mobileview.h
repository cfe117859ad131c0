#ifndef MOBILEVIEW_H
#define MOBILEVIEW_H

#include <QListView>
#include <QPointer>
#include <QStringList>

#include "loadserial.h"
#include "waitcursor.h"

class MobileModel;
class QAction;
class QMimeData;
class QNetworkReply;
class QSortFilterProxyModel;
class ShowFullView;

// The pictures waiting in the phone picture inbox: loads them, enlarges one
// full screen, deletes a selection, and drags a selection out to the dealer
// list or hands it to the screen that opened the inbox.
class MobileView : public QListView
{
    Q_OBJECT

public:
    explicit MobileView(QWidget *parent = nullptr);
    ~MobileView() override;

    void loadPhotos();
    void takeSelected();

    MobileModel *photoModel() const { return m_model; }
    QString draggedIds() const { return m_draggedIds; }
    ShowFullView *viewer() const { return m_viewer; }
    // The parent of the full-screen viewer, made on first use.
    void setViewerParent(QWidget *parent) { m_viewerParent = parent; }
    // The actions of the context menu at a point of the list.
    QList<QAction *> menuActions(const QPoint &pos) const;
    // The payload of a drag of the current selection; keeps its ids as the dragged ids
    // and carries them in photoIdsFormat(), so a drop files and deletes exactly those.
    QMimeData *dragPayload();
    static QString photoIdsFormat();
    // The (ids, thumbs, files) of the selection, in selection order.
    void selectedPhotos(QStringList &ids, QStringList &thumbs, QStringList &files) const;

signals:
    void sImages(QStringList thumbs, QStringList files);

public slots:
    void refresh();
    void loadDataDone(QNetworkReply *reply);
    void zoomIn();
    void deletePic();
    void deleteDone(QNetworkReply *reply);
    // The pictures a drop filed for a dealer leave the inbox ("1,3"; none: nothing).
    void delPhoto(const QString &ids);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void fill(const QString &text);
    // `control` is off until the answer (none: nothing to guard).
    void sendDelete(const QString &ids, QObject *control);
    QString absoluteUrl(const QString &endpoint, const QString &url) const;

    MobileModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QAction *m_refreshAction = nullptr;
    QAction *m_zoomAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QString m_draggedIds;
    // only the newest load of the inbox fills the list
    LoadSerial m_loads;
    ShowFullView *m_viewer = nullptr;
    QPointer<QWidget> m_viewerParent;
    // one wait cursor per load or delete still waiting for its reply
    WaitCursor m_waitCursor { WaitCursor::Later };
};

#endif // MOBILEVIEW_H
