#ifndef ALBUMCHANGEPAGEVIEW_H
#define ALBUMCHANGEPAGEVIEW_H

#include <QListView>
#include <QStringList>

#include <memory>

class AlbumChangePageModel;
class AlbumUtilHolder;
class PageViewDelegate;
class QSortFilterProxyModel;
class TipLabel;
class WaitDlg;

// The card grid of the batch page change: pictures move by the page number
// typed on their card, and in edit mode cards are picked for batch tags.
class AlbumChangePageView : public QListView
{
    Q_OBJECT

public:
    explicit AlbumChangePageView(QWidget *parent = nullptr);
    ~AlbumChangePageView() override;

    void loadPages(const QString &albumId);
    void movePage(int from, int to);
    QStringList pickedIds() const { return m_pickedIds; }
    void clearPickedIds() { m_pickedIds.clear(); }
    bool isEditMode() const { return m_editMode; }
    bool isSaved() const { return m_saved; }
    void setSaved(bool saved) { m_saved = saved; }
    QString albumId() const { return m_albumId; }

    AlbumChangePageModel *pageModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    TipLabel *saveTip() const { return m_saveTip; }
    // Why the pages could not be read, empty once they were.
    QString loadFailure() const { return m_loadFailure; }

public slots:
    // True when the server took the order.
    bool savePageIndexChange();
    void cancelPageIndexChange();
    void startORcancelEditMode();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    // A notice that stays until it is answered.
    void tell(const QString &text);

    AlbumChangePageModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QString m_albumId;
    QString m_loadFailure;
    std::unique_ptr<AlbumUtilHolder> m_holder;
    PageViewDelegate *m_delegate = nullptr;
    WaitDlg *m_waitDlg = nullptr;
    TipLabel *m_saveTip = nullptr;
    QStringList m_pickedIds;
    bool m_saved = true;
    bool m_editMode = false;
};

#endif // ALBUMCHANGEPAGEVIEW_H
