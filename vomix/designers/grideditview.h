/*
 * Declares the designer window, which exposes its controls as public pointers and keeps its state
 * private. The constructor calls buildForm to fill the pointers, and the slots then react to the
 * tool, grid and tab controls. The scene and the library mode can be read from outside through
 * accessors but are changed from within.
 */
#ifndef GRIDEDITVIEW_H
#define GRIDEDITVIEW_H

#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

class BomListWidget;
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

    // The pointers from here to lstWdgStyle are filled by buildForm during construction. The
    // widgets belong to the window's widget tree, so callers may use them but must not delete
    // them.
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

public slots:
    // Takes the button to mark as current; null selects the arrow.
    void setDrawType(QObject *tool);
    // Expects a position in the grid combo box, not a spacing; an index out of range is ignored.
    void on_cmbGrid_currentIndexChanged(int index);
    void doClickStyle();
    void doClickBom();

private:
    void buildForm();
    QPushButton *toolButton(const QString &name, const QString &normal, const QString &hover, bool checkable);
    QWidget *section(const QString &heading, QWidget *body, int spacing);
    QList<QPushButton *> drawingTools() const;

    // Owned by scrollArea, not by this pointer.
    GridEditScene *sceneEditor = nullptr;
    // 0 before a tab has been opened, 1 for styles, 2 for parts.
    int libraryMode = 0;
    bool styleCatelogsLoaded = false;
    bool bomCatelogsLoaded = false;
    QMap<int, QVariantList> bomCache;
    // Owns the records: the destructor deletes them, so a pointer taken from here must not outlive
    // the window or be deleted elsewhere while still listed.
    QMap<int, QList<GridStyle *>> styleCache;
    QMap<int, QString> catelogNames;
};

#endif // GRIDEDITVIEW_H
