#ifndef FACTORYCASEVIEW_H
#define FACTORYCASEVIEW_H

#include "caseloadview.h"

#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <QPointer>

class FactoryDelegate;
class VXCaseCoverItem;

// The folder and photo grid of the gallery window: folder cells with their
// cover and photo count, photo cells with their owner and visibility mark.
// A folder's cover can be set from a local picture (uploaded, then told to
// the server) or chosen among the folder's photos.
class FactoryCaseView : public CaseLoadView
{
    Q_OBJECT

public:
    explicit FactoryCaseView(QWidget *parent = nullptr);
    ~FactoryCaseView() override;

    void setEditMode(bool on) override;
    void setAutoHeight(bool on) override { m_autoHeight = on; }
    void setPressPos(const QPoint &pos) override;
    void loadItems() override;

    QHash<QString, QPixmap> pixmapCache() const { return m_pixmapCache; }
    FactoryDelegate *delegate() const { return m_delegate; }
    // The picture in `file` fitted into maxWidth x maxHeight.
    static QPixmap fitPixmap(const QString &file, int maxWidth, int maxHeight);
    // The folder cell of a folder id, or null.
    VXCaseCoverItem *coverItem(int foldId) const;
    // The window of the last choice among a folder's photos, while it is open.
    QWidget *coverChooser() const { return m_coverChooser; }

signals:
    void loadFoldImage(QModelIndex index);
    // The cover upload of a folder has ended (`ok` false: not stored).
    void coverSet(int foldId, bool ok);

public slots:
    // Opens a window of the folder's photos; a double click makes one the cover.
    void setCaseCoverWithCaseImage(const QVariantMap &map, const QModelIndex &index);
    // Uploads a picture as the cover of the folder cell `index`.
    void uploadImage(const QString &localPath, const QModelIndex &index);

private slots:
    void sloadFoldImage();
    void setCaseCoverWithLocalImage();
    bool setCaseCoverRemoteFileUrl(const QString &fileUrl, const QVariant &var);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // the cover the service names, cached, unless it is one of the `unseen`
    // pictures; empty for none
    QString customerCaseCover(const QString &catelogId, const QStringList &unseen);
    // The cases of the kept list, one card each.
    void loadCaseItems();

    FactoryDelegate *m_delegate = nullptr;
    QHash<QString, QPixmap> m_pixmapCache;
    QPointer<QWidget> m_coverChooser;
};

#endif // FACTORYCASEVIEW_H
