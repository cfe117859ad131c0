#ifndef VXTVSHOWWIDGET_H
#define VXTVSHOWWIDGET_H

#include "vxtvviewlist.h"

#include <QVariantList>
#include <QWidget>

class AddAlbumWidget;
class QComboBox;
class QPushButton;
class QVBoxLayout;
class VXTVImageViewer;
class VXTVAddItem;
class VXTVManageWidget;
class VXTVSelectWidget;
class VXTVShowController;
class VXTVVideoViewer;
class VXTVViewer;

// The carousel page inside the main window: the viewers of one brand's
// pictures and videos, the selectors, the picker strip and the way to the
// management window.
class VXTVShowWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VXTVShowWidget(QWidget *parent = nullptr);
    ~VXTVShowWidget() override;

    // Chooses the account's brand and loads it; the main window calls it
    // every time it shows the page.
    void refresh();

    QString currentBrand() const { return m_brand; }
    VXTVImageViewer *imageViewer() const { return m_imageViewer; }
    VXTVVideoViewer *videoViewer() const { return m_videoViewer; }
    VXTVManageWidget *manageWidget() const { return m_manage; }
    VXTVSelectWidget *selectWidget() const { return m_select; }
    VXTVShowController *controller() const { return m_controller; }
    // Made on first use.
    VXTVAddItem *fileAdder() const { return m_adder; }
    AddAlbumWidget *albumPicker() const { return m_albums; }

public slots:
    void ViewImage(QString id);
    void ViewVideo(QString id);
    void ViewTypeChanged(int index);
    void LoadData(QString brand);
    void SetViewType(int type);
    void ActiveViewer(VXTVViewer *viewer);
    void LoadDataFinished(QVariantList rows);
    void SetViewList(TVViewListPtr list);
    void InitBrands();
    void InitType();
    void InitBackButton();
    void AddTVItem();
    void AddFromLocal();
    void AddFromAlbum();
    void ShowCenterMaxSize();
    void ShowCenterNormalSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void reload();
    // 返回: stops both viewers and hides the page.
    void leave();

    VXTVImageViewer *m_imageViewer;
    VXTVVideoViewer *m_videoViewer;
    VXTVShowController *m_controller;
    VXTVManageWidget *m_manage;
    QVBoxLayout *m_viewLayout = nullptr;
    QWidget *m_bottom = nullptr;
    QComboBox *m_brandBox = nullptr;
    QComboBox *m_typeBox = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_backButton = nullptr;
    VXTVSelectWidget *m_select = nullptr;
    VXTVAddItem *m_adder = nullptr;
    AddAlbumWidget *m_albums = nullptr;
    QString m_brand;
};

#endif // VXTVSHOWWIDGET_H
