/*
 * Builds the designer window in code and connects its controls to the drawing surface. The
 * constructor runs buildForm first, which creates the widgets and stores them in the members, then
 * sets up the lists and the grid choice, and wires the signals last. Tool, layout and save clicks
 * go straight to GridEditScene, whose sGridTypeChanged signal comes back to setDrawType to mark
 * the current tool. The grid combo box writes the scene's gridStep. selectStyle loads a product
 * into the scene and opens the style tab, while the two tab slots keep libraryMode, the tab
 * buttons and the visible panel in step.
 */
#include "grideditview.h"

#include "bomlistwidget.h"
#include "grideditscene.h"
#include "gridstyle.h"
#include "qgridscrollarea.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Looked up by the index of cmbGrid, so the order and length must match the items the constructor
// adds. The leading 0 belongs to the "no grid" entry.
const int kGridSpacings[] = {0, 3, 5, 10, 15, 30};

// Shared by the grid combo box and both category combo boxes. Rounding just the right corners lets
// a category box join the label on its left, whose left corners are rounded instead.
const char kComboLook[] =
    "QComboBox { border: none; border-top-right-radius: 5px; border-bottom-right-radius: 5px; padding-left: 10px; }"
    "QComboBox::drop-down { background: #bdc2ca; }"
    "QComboBox::down-arrow { image: url(:/images/arrow-down-10.png); }";

// Passing the owner to the layout's constructor installs the layout on it. Widgets added later
// therefore become children of the owner at once, and the owner deletes the layout. The owner must
// not have a layout already.
QHBoxLayout *tightRow(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Returns a button without a parent; the row it is added to takes ownership. The width is fixed at
// 60, while the Preferred vertical policy replaces a push button's usual fixed height, so the
// button can fill the height of the title strip.
QPushButton *titleButton(const QString &name, const QString &picture, const QString &tip)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setFixedWidth(60);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    button->setToolTip(tip);
    button->setStyleSheet(QStringLiteral("QPushButton { image: url(%1); background: #0093D5; border: none; }"
                                         "QPushButton:hover { background: #25AEEB; }")
                              .arg(picture));
    return button;
}

} // namespace

GridEditView::GridEditView(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: the rest of the constructor dereferences members that are null until
    // buildForm has filled them.
    buildForm();
    // Fills the usable part of the main screen, leaving out areas such as a task bar. Without a
    // screen the pointer is null and the default geometry stays.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setAutoFillBackground(true);

    lstWdgStyle->setViewMode(QListView::IconMode);
    // Several styles can be selected at once with Ctrl or Shift, whereas the parts list below
    // allows one selected part.
    lstWdgStyle->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstWdgStyle->setIconSize(QSize(120, 100));
    // A right-click makes the list emit customContextMenuRequested instead of handling the menu
    // event itself.
    lstWdgStyle->setContextMenuPolicy(Qt::CustomContextMenu);
    lstWdgStyle->setFlow(QListView::LeftToRight);
    lstBom->setViewMode(QListView::IconMode);
    lstBom->setSelectionMode(QAbstractItemView::SingleSelection);
    lstBom->setIconSize(QSize(60, 50));

    // the first item makes index 0 current: no grid, whatever the surface had
    connect(cmbGrid, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GridEditView::on_cmbGrid_currentIndexChanged);
    // Filling the box after the connect is what sends index 0 through the slot and sets gridStep
    // to 0. Each label equals the spacing at the same index, for example "15" at index 4 and
    // kGridSpacings[4] = 15, so a new step has to be added in both places.
    cmbGrid->addItems({QStringLiteral("无网格"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("10"),
                       QStringLiteral("15"), QStringLiteral("30")});
    cmbGrid->setCurrentIndex(0);
    // Marks the arrow button as checked. This changes the buttons alone and does not call the
    // scene.
    setDrawType(btn_free);
    // Keep this ahead of connectActions, the last call of the constructor.
    sceneEditor->createActions();

    connect(btn_close, &QPushButton::clicked, this, &QWidget::close);
    // Pairs each button with the scene slot it triggers, so a new tool needs a line here as well
    // as its creation in buildForm. The slots take no argument, and Qt drops the checked flag that
    // clicked carries.
    const QList<QPair<QPushButton *, void (GridEditScene::*)()>> wiring = {
        {btn_free, &GridEditScene::doDrawFree},
        {btn_gridLine, &GridEditScene::doDrawGridLine},
        {btn_rect, &GridEditScene::doDrawRect},
        {btn_ellipse, &GridEditScene::doDrawEllipse},
        {btn_GridGroup, &GridEditScene::doDrawGridGroup},
        {btn_horizontalGrid, &GridEditScene::doDrawHorGrid},
        {btn_verticalGrid, &GridEditScene::doDrawVerGrid},
        {btn_tanGrid, &GridEditScene::doDrawTanGrid},
        {btn_alignLeft, &GridEditScene::doAlignLeft},
        {btn_alignRight, &GridEditScene::doAlignRight},
        {btn_alignTop, &GridEditScene::doAlignTop},
        {btn_alignBottom, &GridEditScene::doAlignBottom},
        {btn_alignVerCenter, &GridEditScene::doLayoutMiddle},
        {btn_alignHorCenter, &GridEditScene::doLayoutCenter},
        {btn_btnHorSameSpace, &GridEditScene::doSameHorSpace},
        {btn_btnVerSameSpace, &GridEditScene::doSameVerSpace},
    };
    // With the scene as receiver, Qt removes these connections by itself when the scene is
    // destroyed.
    for (const auto &link : wiring)
        connect(link.first, &QPushButton::clicked, sceneEditor, link.second);
    connect(btnStyle, &QPushButton::clicked, this, &GridEditView::doClickStyle);
    connect(btnBom, &QPushButton::clicked, this, &GridEditView::doClickBom);
    // A click toggles just the clicked button. The other tool buttons are brought into line when
    // the scene reports its type through this signal, which also covers tool changes that start in
    // the scene rather than at a button.
    connect(sceneEditor, &GridEditScene::sGridTypeChanged, this, &GridEditView::setDrawType);
    connect(btn_save, &QPushButton::clicked, sceneEditor, &GridEditScene::doSave);
    connect(btn_saveAs, &QPushButton::clicked, sceneEditor, &GridEditScene::doExportStyle);
    sceneEditor->connectActions();
}

GridEditView::~GridEditView()
{
    // The cache owns its GridStyle records. This body runs before the QWidget base destructor
    // deletes the child widgets, so the lists still exist while the records are freed. qAsConst
    // keeps the loop from detaching the map.
    for (const QList<GridStyle *> &styles : qAsConst(styleCache))
        qDeleteAll(styles);
}

// The two picture arguments are file names below :/images/Grid/, not full paths:
// "arrow-white-20.png" becomes url(:/images/Grid/arrow-white-20.png). The button has no parent
// until a layout takes it.
QPushButton *GridEditView::toolButton(const QString &name, const QString &normal, const QString &hover,
                                      bool checkable)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setFixedSize(30, 30);
    button->setCheckable(checkable);
    QString look = QStringLiteral("QPushButton { image: url(:/images/Grid/%1); background: #242d2f; border: none; }"
                                  "QPushButton:hover { image: url(:/images/Grid/%2); }")
                       .arg(normal, hover);
    // A checked tool keeps showing its hover picture, which is how the current tool stands out.
    // Buttons that cannot be checked do without the rule.
    if (checkable)
        look += QStringLiteral("QPushButton:checked { image: url(:/images/Grid/%1); }").arg(hover);
    button->setStyleSheet(look);
    return button;
}

// Stacks a fixed 40 pixel heading over the body and returns the box without a parent. Adding the
// body to the layout makes it a child of the box, so the caller hands over ownership; spacing is
// the gap between heading and body.
QWidget *GridEditView::section(const QString &heading, QWidget *body, int spacing)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(heading);
    label->setFixedHeight(40);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 10pt; color: #656c7e; border-bottom: 2px solid #656c7e;"));
    layout->addWidget(label);
    layout->addWidget(body);
    return box;
}

// Runs once, from the constructor. Widgets are created without a parent and are adopted when they
// enter a layout that is already installed on its owner, so a widget left out of the layouts would
// have nobody to delete it. Connections are left to the constructor.
void GridEditView::buildForm()
{
    setObjectName(QStringLiteral("GridEditView"));
    setWindowTitle(QStringLiteral("Form"));
    // Modality matters while this widget is a window of its own, and takes effect when it is
    // shown.
    setWindowModality(Qt::WindowModal);
    QFont font(QStringLiteral("微软雅黑"));
    setFont(font);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *layTitle = new QWidget;
    layTitle->setObjectName(QStringLiteral("layTitle"));
    layTitle->setMinimumHeight(40);
    // Makes the plain widget paint its style sheet background. The #layTitle selector in the sheet
    // keeps the colour from spreading to the label and buttons inside; wdgLeft and wdgLibrary
    // follow the same pattern.
    layTitle->setAttribute(Qt::WA_StyledBackground);
    layTitle->setStyleSheet(QStringLiteral("#layTitle { background: #0093D5; }"));
    QHBoxLayout *titleRow = tightRow(layTitle);
    lblTitle = new QLabel(QStringLiteral("标题"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFixedWidth(100);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setStyleSheet(QStringLiteral("color: white; font: 12pt \"微软雅黑\";"));
    btn_save = titleButton(QStringLiteral("btn_save"), QStringLiteral(":/images/Grid/save-white-20.png"),
                           QStringLiteral("保存"));
    btn_saveAs = titleButton(QStringLiteral("btn_saveAs"), QStringLiteral(":/images/Grid/saveAs-white-20.png"),
                             QStringLiteral("另存为"));
    btn_close = titleButton(QStringLiteral("btn_close"),
                            QStringLiteral(":/images/Grid/close-window-white-20.png"), QString());
    titleRow->addWidget(lblTitle);
    titleRow->addWidget(btn_save);
    titleRow->addWidget(btn_saveAs);
    // The stretch takes up the spare width and so pushes the close button to the right edge.
    titleRow->addStretch(1);
    titleRow->addWidget(btn_close);
    outer->addWidget(layTitle);

    auto *wdgBottom = new QWidget;
    QHBoxLayout *bottomRow = tightRow(wdgBottom);
    // Stretch 1 gives the spare height to this part, so the title strip does not grow with the
    // window.
    outer->addWidget(wdgBottom, 1);

    // tool column
    auto *wdgLeft = new QWidget;
    wdgLeft->setObjectName(QStringLiteral("wdgLeft"));
    wdgLeft->setFixedWidth(100);
    wdgLeft->setAttribute(Qt::WA_StyledBackground);
    wdgLeft->setStyleSheet(QStringLiteral("#wdgLeft { background: #2a2d33; }"));
    auto *leftColumn = new QVBoxLayout(wdgLeft);
    leftColumn->setContentsMargins(2, 5, 2, 0);
    cmbGrid = new QComboBox;
    cmbGrid->setObjectName(QStringLiteral("cmbGrid"));
    cmbGrid->setMaximumWidth(100);
    cmbGrid->setStyleSheet(QString::fromLatin1(kComboLook));
    leftColumn->addWidget(section(QStringLiteral("网格"), cmbGrid, 15));

    // The eight buttons from here to btn_tanGrid are checkable and show the current tool. They
    // must also be listed in drawingTools, or setDrawType would leave their checked state alone.
    btn_free = toolButton(QStringLiteral("btn_free"), QStringLiteral("arrow-white-20.png"),
                          QStringLiteral("arrow-blue-20.png"), true);
    btn_gridLine = toolButton(QStringLiteral("btn_gridLine"), QStringLiteral("grid-line-white.png"),
                              QStringLiteral("grid-line-blue.png"), true);
    btn_rect = toolButton(QStringLiteral("btn_rect"), QStringLiteral("grid-rectangle-white.png"),
                          QStringLiteral("grid-rectangle-blue.png"), true);
    btn_ellipse = toolButton(QStringLiteral("btn_ellipse"), QStringLiteral("circle-white-20.png"),
                             QStringLiteral("circle-blue-20.png"), true);
    btn_GridGroup = toolButton(QStringLiteral("btn_GridGroup"), QStringLiteral("grid-group-white.png"),
                               QStringLiteral("grid-group-blue.png"), true);
    btn_horizontalGrid = toolButton(QStringLiteral("btn_horizontalGrid"), QStringLiteral("grid-hor-white.png"),
                                    QStringLiteral("grid-hor-blue.png"), true);
    btn_verticalGrid = toolButton(QStringLiteral("btn_verticalGrid"), QStringLiteral("grid-ver-white.png"),
                                  QStringLiteral("grid-ver-blue.png"), true);
    btn_tanGrid = toolButton(QStringLiteral("btn_tanGrid"), QStringLiteral("grid-tan-white.png"),
                             QStringLiteral("grid-tan-blue.png"), true);
    auto *tools = new QWidget;
    auto *toolGrid = new QGridLayout(tools);
    toolGrid->addWidget(btn_free, 0, 0);
    toolGrid->addWidget(btn_gridLine, 0, 1);
    toolGrid->addWidget(btn_rect, 1, 0);
    toolGrid->addWidget(btn_ellipse, 1, 1);
    toolGrid->addWidget(btn_GridGroup, 2, 0);
    toolGrid->addWidget(btn_horizontalGrid, 2, 1);
    toolGrid->addWidget(btn_verticalGrid, 3, 0);
    toolGrid->addWidget(btn_tanGrid, 3, 1);
    leftColumn->addWidget(section(QStringLiteral("编辑"), tools, 20));

    // The align and layout buttons act once per click, so they are not checkable and do not appear
    // in drawingTools.
    btn_alignLeft = toolButton(QStringLiteral("btn_alignLeft"), QStringLiteral("alignLeft-white-20.png"),
                               QStringLiteral("align-left-blue-20.png"), false);
    btn_alignRight = toolButton(QStringLiteral("btn_alignRight"), QStringLiteral("alignRight-white-20.png"),
                                QStringLiteral("align-right-blue-20.png"), false);
    btn_alignTop = toolButton(QStringLiteral("btn_alignTop"), QStringLiteral("alignTop-white-20.png"),
                              QStringLiteral("align-top-blue-20.png"), false);
    btn_alignBottom = toolButton(QStringLiteral("btn_alignBottom"), QStringLiteral("alignBottom-white-20.png"),
                                 QStringLiteral("align-bottom-blue-20.png"), false);
    auto *aligns = new QWidget;
    auto *alignGrid = new QGridLayout(aligns);
    alignGrid->addWidget(btn_alignLeft, 0, 0);
    alignGrid->addWidget(btn_alignRight, 0, 1);
    alignGrid->addWidget(btn_alignTop, 1, 0);
    alignGrid->addWidget(btn_alignBottom, 1, 1);
    leftColumn->addWidget(section(QStringLiteral("对齐"), aligns, 20));

    btn_alignVerCenter = toolButton(QStringLiteral("btn_alignVerCenter"), QStringLiteral("alignCenter-white-20.png"),
                                    QStringLiteral("align-center-blue-20.png"), false);
    btn_alignHorCenter = toolButton(QStringLiteral("btn_alignHorCenter"),
                                    QStringLiteral("alignHorCenter-white-20.png"),
                                    QStringLiteral("alignHorCenter-blue-20.png"), false);
    btn_btnHorSameSpace = toolButton(QStringLiteral("btn_btnHorSameSpace"), QStringLiteral("grid-hor-same-white.png"),
                                     QStringLiteral("grid-hor-same-blue.png"), false);
    btn_btnVerSameSpace = toolButton(QStringLiteral("btn_btnVerSameSpace"), QStringLiteral("grid-hor-same-white.png"),
                                     QStringLiteral("grid-hor-same-blue.png"), false);
    auto *layouts = new QWidget;
    auto *layoutGrid = new QGridLayout(layouts);
    layoutGrid->addWidget(btn_alignVerCenter, 0, 0);
    layoutGrid->addWidget(btn_alignHorCenter, 0, 1);
    layoutGrid->addWidget(btn_btnHorSameSpace, 1, 0);
    layoutGrid->addWidget(btn_btnVerSameSpace, 1, 1);
    leftColumn->addWidget(section(QStringLiteral("布局"), layouts, 20));
    leftColumn->addStretch(1);
    bottomRow->addWidget(wdgLeft);

    // the surface in its zooming area
    scrollArea = new QGridScrollArea;
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: white; border: none; }"));
    // Lets the area size the surface to fit until the first zoom. From then on the wheel handler
    // gives the surface a fixed size, and the area respects that size's equal minimum and maximum.
    scrollArea->setWidgetResizable(true);
    sceneEditor = new GridEditScene;
    sceneEditor->setObjectName(QStringLiteral("sceneEditor"));
    // The scroll area takes ownership of the scene; sceneEditor stays a plain pointer to it.
    scrollArea->setWidget(sceneEditor);
    bottomRow->addWidget(scrollArea, 1);

    // library column
    auto *widget_3 = new QWidget;
    widget_3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Caps the whole library column at 300 pixels, so extra window width goes to the scroll area,
    // which was added with stretch 1.
    widget_3->setMaximumWidth(300);
    QHBoxLayout *libraryOuter = tightRow(widget_3);
    auto *wdgLibrary = new QWidget;
    wdgLibrary->setObjectName(QStringLiteral("wdgLibrary"));
    wdgLibrary->setAttribute(Qt::WA_StyledBackground);
    wdgLibrary->setStyleSheet(QStringLiteral("#wdgLibrary { background: #ededed; }"));
    libraryOuter->addWidget(wdgLibrary);
    auto *library = new QVBoxLayout(wdgLibrary);

    auto *tabs = new QWidget;
    tabs->setObjectName(QStringLiteral("widget_leftTop"));
    // The QPushButton rules reach the two tab buttons because they are children of this widget,
    // while the border is tied to the widget's own name.
    tabs->setStyleSheet(QStringLiteral(
        "#widget_leftTop { border: none; border-bottom: 2px solid #c5c5c6; }"
        "QPushButton { font: 10pt \"微软雅黑\"; color: #c5c5c6; background: transparent; border: none; }"
        "QPushButton:hover { color: #0093d5; }"
        "QPushButton:checked { background: #0093d5; color: white; border-radius: 4px; }"));
    auto *tabRow = new QHBoxLayout(tabs);
    btnStyle = new QPushButton(QStringLiteral("样式库"));
    btnBom = new QPushButton(QStringLiteral("配件库"));
    // The tabs are checkable but not mutually exclusive by themselves; doClickStyle and doClickBom
    // set both states. The loop copies the two pointers, so it has to follow their creation.
    for (QPushButton *tab : {btnStyle, btnBom}) {
        tab->setMinimumHeight(30);
        tab->setCheckable(true);
        tabRow->addWidget(tab);
    }
    library->addWidget(tabs);

    // Creates the edit and stores it through the pointer to the member, then returns the row that
    // holds it. The member is therefore set before the row is added to its column.
    auto searchRow = [](QLineEdit **edit, const QString &name) {
        auto *row = new QWidget;
        QHBoxLayout *layout = tightRow(row);
        auto *icon = new QLabel;
        icon->setFixedSize(40, 30);
        icon->setStyleSheet(QStringLiteral("image: url(:/images/Grid/search-white-20.png); background: #bdc2ca;"
                                           "border-top-left-radius: 5px; border-bottom-left-radius: 5px;"));
        *edit = new QLineEdit;
        (*edit)->setObjectName(name);
        (*edit)->setFixedHeight(30);
        (*edit)->setPlaceholderText(QStringLiteral("搜索"));
        (*edit)->setStyleSheet(QStringLiteral("border: none; border-top-right-radius: 5px;"
                                              "border-bottom-right-radius: 5px; padding-left: 10px;"));
        layout->addWidget(icon);
        layout->addWidget(*edit, 1);
        return row;
    };
    // Works like searchRow, handing the new combo box back through the pointer. The box starts
    // empty, with no entries added here.
    auto catelogRow = [](QComboBox **combo, const QString &name) {
        auto *row = new QWidget;
        QHBoxLayout *layout = tightRow(row);
        auto *label = new QLabel(QStringLiteral("类别"));
        label->setFixedWidth(40);
        label->setMinimumHeight(30);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background: #bdc2ca; color: white;"
                                            "border-top-left-radius: 5px; border-bottom-left-radius: 5px;"));
        *combo = new QComboBox;
        (*combo)->setObjectName(name);
        (*combo)->setStyleSheet(QString::fromLatin1(kComboLook));
        layout->addWidget(label);
        layout->addWidget(*combo, 1);
        return row;
    };

    // Both library panels go into the same column with stretch 1. Hiding one removes it from the
    // layout's calculation and leaves the full height to the other.
    wdgBomLibrary = new QWidget;
    auto *bomColumn = new QVBoxLayout(wdgBomLibrary);
    bomColumn->addWidget(searchRow(&edtFilter_bom, QStringLiteral("edtFilter_bom")));
    bomColumn->addWidget(catelogRow(&cmbBomCatelog, QStringLiteral("cmbBomCatelog")));
    lstBom = new BomListWidget;
    lstBom->setObjectName(QStringLiteral("lstBom"));
    lstBom->setStyleSheet(QStringLiteral("background: white; border: none;"));
    bomColumn->addWidget(lstBom, 1);
    library->addWidget(wdgBomLibrary, 1);

    wdgStyleLibrary = new QWidget;
    wdgStyleLibrary->setMinimumHeight(200);
    auto *styleColumn = new QVBoxLayout(wdgStyleLibrary);
    styleColumn->addWidget(searchRow(&edtFilter_style, QStringLiteral("edtFilter_style")));
    styleColumn->addWidget(catelogRow(&cmbStyleCatelog, QStringLiteral("cmbStyleCatelog")));
    lstWdgStyle = new QListWidget;
    lstWdgStyle->setObjectName(QStringLiteral("lstWdgStyle"));
    lstWdgStyle->setStyleSheet(QStringLiteral("background: white; border: none;"));
    styleColumn->addWidget(lstWdgStyle, 1);
    library->addWidget(wdgStyleLibrary, 1);
    bottomRow->addWidget(widget_3);
}

// Lists the checkable tools that setDrawType treats as one exclusive group. The order has no
// effect, since each button is compared on its own.
QList<QPushButton *> GridEditView::drawingTools() const
{
    return {btn_free, btn_rect, btn_gridLine, btn_ellipse, btn_GridGroup, btn_horizontalGrid, btn_verticalGrid,
            btn_tanGrid};
}

void GridEditView::setDrawType(QObject *tool)
{
    // Null means the arrow. An object that is not one of the drawing tools matches nothing and
    // leaves them all unchecked.
    QObject *chosen = tool ? tool : btn_free;
    // Comparing addresses needs no cast from QObject. setChecked emits toggled but not clicked, so
    // updating the buttons does not trigger the scene slots again and cannot loop back here.
    for (QPushButton *button : drawingTools())
        button->setChecked(button == chosen);
}

void GridEditView::on_cmbGrid_currentIndexChanged(int index)
{
    // A combo box reports -1 when it has no current item. The upper bound guards the table if the
    // box ever gets more entries than there are spacings.
    if (index < 0 || index >= int(std::size(kGridSpacings)))
        return;
    // Index 3, for example, is the entry "10" and sets gridStep to 10. Assigning the field does
    // not repaint by itself, hence the update call.
    sceneEditor->gridStep = kGridSpacings[index];
    sceneEditor->update();
}

bool GridEditView::selectStyle(const QString &productId)
{
    // Returns before anything changes, so the title, the scene and the open tab stay as they were.
    if (productId.isEmpty())
        return false;
    // Has to run before the scene's title is read below. On failure the heading keeps its previous
    // text.
    const bool loaded = sceneEditor->setProduct(productId);
    if (loaded)
        lblTitle->setText(sceneEditor->title);
    // The style library opens even when the product failed to load; just the return value tells
    // the two cases apart.
    doClickStyle();
    return loaded;
}

// The libraries' contents come with their own screens; the tabs switch.
void GridEditView::doClickStyle()
{
    // Mode 1 stands for the style library and 2 for the parts library; 0 lasts until one of the
    // two slots has run.
    libraryMode = 1;
    // Set explicitly because clicking the tab that is already open has just unchecked it. This
    // puts the check back, and the other tab is cleared by hand.
    btnStyle->setChecked(true);
    btnBom->setChecked(false);
    wdgStyleLibrary->show();
    wdgBomLibrary->hide();
}

// Mirror image of doClickStyle. A change to the tab handling belongs in both, so that mode,
// checked tab and visible panel keep agreeing.
void GridEditView::doClickBom()
{
    libraryMode = 2;
    btnStyle->setChecked(false);
    btnBom->setChecked(true);
    wdgStyleLibrary->hide();
    wdgBomLibrary->show();
}
