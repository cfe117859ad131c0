#ifndef GRIDEDITVIEW_H
#define GRIDEDITVIEW_H

#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

#include "loadserial.h"

class BomListWidget;
class QAction;
class QIcon;
class QListWidgetItem;
class GridEditScene;
class GridStyle;
class QComboBox;
class QGridScrollArea;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The grid-bar designer window: the title strip, the tool column, the
// surface in its zooming scroll area and the style and part libraries.
class GridEditView : public QWidget
{
    Q_OBJECT

public:
    explicit GridEditView(QWidget *parent = nullptr);
    ~GridEditView() override;

    // Shows the product's picture behind the bars; false for an empty id
    // or a product without a loadable picture.
    bool selectStyle(const QString &productId);

    GridEditScene *scene() const { return sceneEditor; }
    int currentLibraryMode() const { return libraryMode; }

    QLabel *lblTitle = nullptr;
    QPushButton *btn_save = nullptr;
    QPushButton *btn_saveAs = nullptr;
    QPushButton *btn_close = nullptr;
    QComboBox *cmbGrid = nullptr;
    QPushButton *btn_free = nullptr;
    QPushButton *btn_gridLine = nullptr;
    QPushButton *btn_rect = nullptr;
    QPushButton *btn_ellipse = nullptr;
    QPushButton *btn_GridGroup = nullptr;
    QPushButton *btn_horizontalGrid = nullptr;
    QPushButton *btn_verticalGrid = nullptr;
    QPushButton *btn_tanGrid = nullptr;
    QPushButton *btn_alignLeft = nullptr;
    QPushButton *btn_alignRight = nullptr;
    QPushButton *btn_alignTop = nullptr;
    QPushButton *btn_alignBottom = nullptr;
    QPushButton *btn_alignVerCenter = nullptr;
    QPushButton *btn_alignHorCenter = nullptr;
    QPushButton *btn_btnHorSameSpace = nullptr;
    QPushButton *btn_btnVerSameSpace = nullptr;
    QGridScrollArea *scrollArea = nullptr;
    QPushButton *btnStyle = nullptr;
    QPushButton *btnBom = nullptr;
    QWidget *wdgBomLibrary = nullptr;
    QWidget *wdgStyleLibrary = nullptr;
    QLineEdit *edtFilter_bom = nullptr;
    QLineEdit *edtFilter_style = nullptr;
    QComboBox *cmbBomCatelog = nullptr;
    QComboBox *cmbStyleCatelog = nullptr;
    BomListWidget *lstBom = nullptr;
    QListWidget *lstWdgStyle = nullptr;

    // The library panel: catalogue combo boxes, style entries, one style
    // brought up to date after the server changed it.
    void setBomCatelogs(const QList<int> &ids);
    void setStyleCatelogs(const QList<int> &ids);
    void addStyleItem(const QIcon &icon, const QString &text, GridStyle *style);
    // fileUrl and thumbUrl: the pictures a save just stored, when known
    void refreshStyle(const QString &styleId, const QString &catelogId, const QString &fileUrl = QString(),
                      const QString &thumbUrl = QString());

    // The record a style row points at (null for none).
    static GridStyle *styleOf(const QListWidgetItem *item);
    QList<GridStyle *> cachedStyles(int catelogId) const { return styleCache.value(catelogId); }
    QVariantList cachedParts(int catelogId) const { return bomCache.value(catelogId); }
    QString catelogName(int id) const { return catelogNames.value(id); }

    QAction *actEditStyle = nullptr;
    QAction *actRenameStyle = nullptr;
    QAction *actSetStylePrice = nullptr;
    QAction *actShareStyle = nullptr;
    QAction *actUploadStyle = nullptr;
    QAction *actCopyStyle = nullptr;
    QAction *actDeleteStyle = nullptr;
    QAction *actRenameBom = nullptr;
    QAction *actDeleteBom = nullptr;
    QAction *actShareBom = nullptr;

public slots:
    void setDrawType(QObject *tool);
    void on_cmbGrid_currentIndexChanged(int index);

    void onStyleContextMenu(const QPoint &pos);
    void onBomContextMenu(const QPoint &pos);

    void doClickStyle();
    void doActiveStyleCatelog(const QString &name);
    void doOpenStyleLibray();
    void doRenameStyleLibray();
    void doSetPriceStyleLibray();
    void doCopyStyleLibray();
    void doShareStyleLibray();
    void doDeleteStyleLibray();
    void doUploadNarethStyleLibray();
    void doStyleSaved(const QString &styleId, const QString &catelogId);

    void doClickBom();
    void doActiveBomCatelog(const QString &name);
    void doSelBomChanged(QListWidgetItem *item);
    void doRenameBomLibray();
    void doDeleteBomLibray();
    void doShareBomLibray();

    void doAddCatelog(const QString &kind, int id, const QString &name);
    void doModifyCatelog(const QString &kind, int id, const QString &name);
    void doDeleteCatelog(const QString &kind, int id);

private:
    void createLibraryActions();
    void openCatelogManage(const QString &kind);
    // Whether the record is still held by the cache (a wait may free it).
    bool isLive(const GridStyle *style) const;
    QListWidgetItem *styleRow(const GridStyle *style) const;
    QListWidgetItem *bomRow(const QString &partId) const;
    int catelogOfStyle(const GridStyle *style) const;
    int catelogOfPart(const QString &partId) const;
    // Takes the rows pointing at these records off the list, then frees them.
    void releaseStyles(const QList<GridStyle *> &styles);
    void fillStyleList(const QList<GridStyle *> &styles);

    void buildForm();
    QPushButton *toolButton(const QString &name, const QString &normal, const QString &hover, bool checkable);
    QWidget *section(const QString &heading, QWidget *body, int spacing);
    QList<QPushButton *> drawingTools() const;

    GridEditScene *sceneEditor = nullptr;
    int libraryMode = 0;
    bool styleCatelogsLoaded = false;
    bool bomCatelogsLoaded = false;
    QMap<int, QVariantList> bomCache;
    QMap<int, QList<GridStyle *>> styleCache;
    QMap<int, QString> catelogNames;
    LoadSerial styleLoads;
    LoadSerial bomLoads;
    // while the management dialog runs, "管理类别" becoming current opens no second one
    bool managingCatelogs = false;
};

// The catalogues of the factory's two libraries, as the server lists them
// ({"id", "name"} maps); empty when the answer is no list.
QVariantList loadStyleCatelogs();
QVariantList loadBomCatelogs();

#endif // GRIDEDITVIEW_H
