/*
 * Builds the designer's window around the drawing surface and runs the library column beside it,
 * where saved styles and parts are browsed by catalogue. Tool and alignment buttons go straight to
 * the scene; library actions send a command to the server, and a confirmed answer is then carried
 * into the caches and the visible rows. styleCache owns the GridStyle records while rows merely
 * point at them, bomCache holds plain record maps, and catelogNames names both kinds of catalogue
 * by id. Dialogs, commands and picture fetches can let other slots run, so after such a wait the
 * methods check again that a record, catalogue or list load is still current before using it.
 */
#include "grideditview.h"

#include "backonescape.h"
#include "bomicon.h"
#include "bomlistwidget.h"
#include "bomlogic.h"
#include "bomupload.h"
#include "deployment.h"
#include "dlgbomselector.h"
#include "dlgcatelogmanage.h"
#include "dlgcatelogselector.h"
#include "filechooser.h"
#include "filefilter.h"
#include "grideditscene.h"
#include "gridstyle.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "plaintext.h"
#include "publicfunc.h"
#include "qgridscrollarea.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSet>
#include <QUuid>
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

// Runs parallel to the entries of cmbGrid: the chosen index is looked up here, so index 3, shown
// as "10", gives a step of 10, and index 0 gives 0 for no grid. A new spacing has to go into both
// lists at the same position.
const int kGridSpacings[] = {0, 3, 5, 10, 15, 30};
const int kCanvasMargin = 12;
// Closes both catalogue combos and is recognised by its text. Loops over the real catalogues
// therefore stop at count() - 1.
const char kManage[] = "管理类别";
// Opens the part combo alone, so its real catalogues start at index 1 while those of the style
// combo start at 0.
const char kAll[] = "全部";

// Other slots may run before the reply is returned. Callers copy the ids they need beforehand and
// look their records up again afterwards.
QString runCommand(const Fendal::VCommand &command)
{
    return Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))->runCmd(command, false);
}

QString factoryId()
{
    return Fendal::VSetting().getFactoryId();
}

// Surrounding white space is tolerated, so "yes" followed by a line break passes. An empty reply,
// an error text or "Yes" counts as a refusal.
bool isYes(const QString &reply)
{
    return reply.trimmed() == QLatin1String("yes");
}

// A reply that cannot be parsed becomes an empty list, the same as a catalogue with no rows. The
// caches take an empty list as not yet loaded, so the question is asked again the next time the
// catalogue is needed.
QVariantList parsedList(const QString &reply)
{
    bool ok = false;
    const QVariant value = parse(reply, ok);
    return ok ? value.toList() : QVariantList();
}

const char kComboLook[] =
    "QComboBox { border: none; border-top-right-radius: 5px; border-bottom-right-radius: 5px; padding-left: 10px; }"
    "QComboBox::drop-down { background: #bdc2ca; }"
    "QComboBox::down-arrow { image: url(:/images/arrow-down-10.png); }";

// The layout is installed on the owner by its constructor, so the owner deletes it and callers
// only add widgets to it.
QHBoxLayout *tightRow(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Created without a parent; the button gets one when it is added to the title row's layout.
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

// buildForm has to come first, since the rest of the constructor works on the widgets it creates.
// The library stays empty here: its catalogues are fetched when one of the two tabs is opened.
GridEditView::GridEditView(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    // The available geometry leaves out the space taken by task bars and docks. Without a primary
    // screen the window keeps its default size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setAutoFillBackground(true);

    lstWdgStyle->setViewMode(QListView::IconMode);
    lstWdgStyle->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstWdgStyle->setIconSize(QSize(120, 100));
    // QWidget emits customContextMenuRequested under this policy alone; without it
    // onStyleContextMenu would not be called.
    lstWdgStyle->setContextMenuPolicy(Qt::CustomContextMenu);
    lstWdgStyle->setFlow(QListView::LeftToRight);
    lstBom->setViewMode(QListView::IconMode);
    lstBom->setSelectionMode(QAbstractItemView::SingleSelection);
    lstBom->setIconSize(QSize(60, 50));

    // the first item makes index 0 current: no grid, whatever the surface had
    connect(cmbGrid, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GridEditView::on_cmbGrid_currentIndexChanged);
    cmbGrid->addItems({QStringLiteral("无网格"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("10"),
                       QStringLiteral("15"), QStringLiteral("30")});
    cmbGrid->setCurrentIndex(0);
    // Marks the button only; the scene is not told, as it starts without a drawing tool of its
    // own.
    setDrawType(btn_free);
    sceneEditor->createActions();

    connect(btn_close, &QPushButton::clicked, this, &QWidget::close);
    // Escape leaves it as its × does
    BackOnEscape::install(this, [this] { close(); });
    // A click reaches the scene alone. Which drawing tool is shown as chosen is settled when the
    // scene answers with sGridTypeChanged, which setDrawType turns into exactly one checked
    // button. The alignment and spacing buttons are not checkable and need no answer.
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
    for (const auto &link : wiring)
        connect(link.first, &QPushButton::clicked, sceneEditor, link.second);
    createLibraryActions();
    connect(btnStyle, &QPushButton::clicked, this, &GridEditView::doClickStyle);
    connect(btnBom, &QPushButton::clicked, this, &GridEditView::doClickBom);
    // setStyleCatelogs breaks and remakes this very connection, so signal overload and slot must
    // stay the same in both places. The part combo gets its connection from setBomCatelogs
    // instead, the first time its entries are built.
    connect(cmbStyleCatelog, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &GridEditView::doActiveStyleCatelog);
    connect(lstBom, &QListWidget::itemClicked, this, &GridEditView::doSelBomChanged);
    connect(lstBom, &BomListWidget::sMouseRelease, this, &GridEditView::onBomContextMenu);
    connect(sceneEditor, &GridEditScene::sGridTypeChanged, this, &GridEditView::setDrawType);
    connect(sceneEditor, &GridEditScene::sStyleSaved, this, &GridEditView::doStyleSaved);
    connect(lstWdgStyle, &QListWidget::customContextMenuRequested, this, &GridEditView::onStyleContextMenu);
    connect(lstWdgStyle, &QListWidget::doubleClicked, this, &GridEditView::doOpenStyleLibray);
    connect(btn_save, &QPushButton::clicked, sceneEditor, &GridEditScene::doSave);
    connect(btn_saveAs, &QPushButton::clicked, sceneEditor, &GridEditScene::doExportStyle);
    sceneEditor->connectActions();
}

// The rows hold bare pointers and delete nothing, so the style records still cached are freed
// here. Widgets, layouts and actions go with their Qt parents.
GridEditView::~GridEditView()
{
    for (const QList<GridStyle *> &styles : qAsConst(styleCache))
        qDeleteAll(styles);
}

// Both picture names are filled in by one arg() call, so a percent sign within the first name
// could not be taken for the second placeholder. A checkable button keeps its hover picture while
// it is checked, which is how the chosen tool stands out.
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
    if (checkable)
        look += QStringLiteral("QPushButton:checked { image: url(:/images/Grid/%1); }").arg(hover);
    button->setStyleSheet(look);
    return button;
}

// Stacks a 40 pixel heading on the body with the given gap between them. Adding the body to the
// layout also makes it a child of the returned box.
QWidget *GridEditView::section(const QString &heading, QWidget *body, int spacing)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(heading);
    label->setFixedHeight(40);
    label->setAlignment(Qt::AlignCenter);
    // the heading's grey is lighter than its rule: on the dark column the
    // rule's own grey cannot be read
    label->setStyleSheet(QStringLiteral("font-size: 10pt; color: #9aa1b1; border-bottom: 2px solid #656c7e;"));
    layout->addWidget(label);
    layout->addWidget(body);
    return box;
}

// Widgets are made without a parent and get one when they enter a layout or the scroll area; one
// left out of both would be neither shown nor freed with the window. The two library pages share
// one column, and doClickStyle and doClickBom decide which of them is visible.
void GridEditView::buildForm()
{
    setObjectName(QStringLiteral("GridEditView"));
    setWindowTitle(QStringLiteral("Form"));
    // No window modality: without a parent it would block nothing, yet put
    // the designer on the modal stack, where it is taken for the dialog on
    // top (QApplication::activeModalWidget) while its own save messages run.
    QFont font(QStringLiteral("微软雅黑"));
    setFont(font);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *layTitle = new QWidget;
    layTitle->setObjectName(QStringLiteral("layTitle"));
    layTitle->setMinimumHeight(40);
    layTitle->setAttribute(Qt::WA_StyledBackground);
    // The id selector confines the colour to the strip. A bare background rule would also apply to
    // the label and buttons inside it.
    layTitle->setStyleSheet(QStringLiteral("#layTitle { background: #0093D5; }"));
    QHBoxLayout *titleRow = tightRow(layTitle);
    lblTitle = new QLabel(QStringLiteral("标题"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // 100 px at least; a longer product name takes the room the strip has
    // to the right rather than being cut
    lblTitle->setMinimumWidth(100);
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
    titleRow->addStretch(1);
    titleRow->addWidget(btn_close);
    outer->addWidget(layTitle);

    auto *wdgBottom = new QWidget;
    QHBoxLayout *bottomRow = tightRow(wdgBottom);
    // The stretch gives the title strip its own height and everything below it the rest.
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
    // Lets the scroll area stretch the surface to fill the viewport when the surface asks for less
    // room.
    scrollArea->setWidgetResizable(true);
    sceneEditor = new GridEditScene;
    sceneEditor->setObjectName(QStringLiteral("sceneEditor"));
    // The scroll area takes ownership of the surface; sceneEditor is then a plain pointer to a
    // child of this window.
    scrollArea->setWidget(sceneEditor);
    // a margin all round: a tall picture fills the surface's height, and its
    // name band at the foot would otherwise run into the window's edge and
    // read as cut off
    auto *canvasHolder = new QWidget;
    canvasHolder->setObjectName(QStringLiteral("canvasHolder"));
    canvasHolder->setAttribute(Qt::WA_StyledBackground);
    canvasHolder->setStyleSheet(QStringLiteral("#canvasHolder { background: white; }"));
    auto *canvasLayout = new QVBoxLayout(canvasHolder);
    canvasLayout->setContentsMargins(kCanvasMargin, kCanvasMargin, kCanvasMargin, kCanvasMargin);
    canvasLayout->addWidget(scrollArea);
    bottomRow->addWidget(canvasHolder, 1);

    // library column
    auto *widget_3 = new QWidget;
    widget_3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The size policy and the maximum keep the library narrow, so additional window width goes to
    // the canvas, which has the stretch.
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
    // the tab not chosen and the one under the pointer in greys and blues
    // dark enough to read on the light library column
    tabs->setStyleSheet(QStringLiteral(
        "#widget_leftTop { border: none; border-bottom: 2px solid #c5c5c6; }"
        "QPushButton { font: 10pt \"微软雅黑\"; color: #6b6b6c; background: transparent; border: none; }"
        "QPushButton:hover { color: #0077ad; }"
        "QPushButton:checked { background: #0093d5; color: white; border-radius: 4px; }"));
    auto *tabRow = new QHBoxLayout(tabs);
    btnStyle = new QPushButton(QStringLiteral("样式库"));
    btnBom = new QPushButton(QStringLiteral("配件库"));
    // The tabs belong to no button group, so the click slots check one and uncheck the other
    // themselves.
    for (QPushButton *tab : {btnStyle, btnBom}) {
        tab->setMinimumHeight(30);
        tab->setCheckable(true);
        tabRow->addWidget(tab);
    }
    library->addWidget(tabs);

    // Sets the member through the pointer it is given and returns the surrounding row, so one call
    // both creates the edit and yields the widget for the layout.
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
    // Works as searchRow does, with a combo in place of the edit. The entries come later from
    // setBomCatelogs or setStyleCatelogs.
    auto catelogRow = [](QComboBox **combo, const QString &name) {
        auto *row = new QWidget;
        QHBoxLayout *layout = tightRow(row);
        auto *label = new QLabel(QStringLiteral("类别"));
        label->setFixedWidth(40);
        label->setMinimumHeight(30);
        label->setAlignment(Qt::AlignCenter);
        // white would not stand out from the light grey it shares with the
        // search mark and the drop-down
        label->setStyleSheet(QStringLiteral("background: #bdc2ca; color: #2a2d33;"
                                            "border-top-left-radius: 5px; border-bottom-left-radius: 5px;"));
        *combo = new QComboBox;
        (*combo)->setObjectName(name);
        (*combo)->setStyleSheet(QString::fromLatin1(kComboLook));
        layout->addWidget(label);
        layout->addWidget(*combo, 1);
        return row;
    };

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

// These buttons form the exclusive set kept by setDrawType. A drawing tool missing here would stay
// checked after another one is chosen.
QList<QPushButton *> GridEditView::drawingTools() const
{
    return {btn_free, btn_rect, btn_gridLine, btn_ellipse, btn_GridGroup, btn_horizontalGrid, btn_verticalGrid,
            btn_tanGrid};
}

// Null stands for the free tool. Setting all buttons by comparison also undoes the toggle a
// checkable button makes by itself when it is clicked; a sender that is none of the tools leaves
// all of them unchecked.
void GridEditView::setDrawType(QObject *tool)
{
    QObject *chosen = tool ? tool : btn_free;
    for (QPushButton *button : drawingTools())
        button->setChecked(button == chosen);
}

void GridEditView::on_cmbGrid_currentIndexChanged(int index)
{
    // A combo without entries reports index -1, and the upper bound guards the table should the
    // combo ever have more entries than it.
    if (index < 0 || index >= int(std::size(kGridSpacings)))
        return;
    sceneEditor->gridStep = kGridSpacings[index];
    // gridStep is a plain member, so changing it repaints nothing by itself.
    sceneEditor->update();
}

// An empty id changes nothing. Otherwise the style library is opened even if the product could not
// be loaded; the title is then left as it was and the result is false.
bool GridEditView::selectStyle(const QString &productId)
{
    if (productId.isEmpty())
        return false;
    const bool loaded = sceneEditor->setProduct(productId);
    if (loaded)
        PlainText::show(lblTitle, sceneEditor->title);
    doClickStyle();
    return loaded;
}

// Each entry pairs the action member to fill with its text and its slot. The actions live as long
// as the window and are shared by the menus, which are built anew for each right click; none of
// them passes a record, so the slots take the current or selected rows.
void GridEditView::createLibraryActions()
{
    const QList<QPair<QAction **, QPair<const char *, void (GridEditView::*)()>>> actions = {
        {&actEditStyle, {"编辑", &GridEditView::doOpenStyleLibray}},
        {&actRenameStyle, {"重命名", &GridEditView::doRenameStyleLibray}},
        {&actSetStylePrice, {"设置价格", &GridEditView::doSetPriceStyleLibray}},
        {&actShareStyle, {"共享", &GridEditView::doShareStyleLibray}},
        {&actUploadStyle, {"传至Harvo", &GridEditView::doUploadNarethStyleLibray}},
        {&actCopyStyle, {"复制", &GridEditView::doCopyStyleLibray}},
        {&actDeleteStyle, {"删除", &GridEditView::doDeleteStyleLibray}},
        {&actRenameBom, {"重命名", &GridEditView::doRenameBomLibray}},
        {&actDeleteBom, {"删除", &GridEditView::doDeleteBomLibray}},
        {&actShareBom, {"共享", &GridEditView::doShareBomLibray}},
    };
    for (const auto &entry : actions) {
        *entry.first = new QAction(QString::fromUtf8(entry.second.first), this);
        connect(*entry.first, &QAction::triggered, this, entry.second.second);
    }
}

// Asks for the catalogues of this factory; the rows are read for "id" and "name". A failed command
// looks the same as having no catalogues.
QVariantList loadStyleCatelogs()
{
    return parsedList(
        runCommand(Fendal::VCommand(QStringLiteral("select_style_catelogs")).add(QStringLiteral("user"), factoryId())));
}

QVariantList loadBomCatelogs()
{
    return parsedList(
        runCommand(Fendal::VCommand(QStringLiteral("select_bom_catelogs")).add(QStringLiteral("user"), factoryId())));
}

// --- the panel's lists

GridStyle *GridEditView::styleOf(const QListWidgetItem *item)
{
    // Reads back the pointer stored by addStyleItem; a null item or one without data gives null.
    // The address alone does not prove that the record still exists, so callers ask isLive before
    // using it.
    return item ? static_cast<GridStyle *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

// Looks for the address in the cache and does not read the record, so it can be asked about a
// pointer whose record was freed during a wait. Membership in styleCache is what counts as alive,
// hence a record must leave the cache when it is deleted.
bool GridEditView::isLive(const GridStyle *style) const
{
    return style && catelogOfStyle(style) != -1;
}

// Returns -1 when no catalogue holds the record. Callers that change a catalogue go on only with a
// key above 0.
int GridEditView::catelogOfStyle(const GridStyle *style) const
{
    for (auto it = styleCache.constBegin(); it != styleCache.constEnd(); ++it) {
        if (it.value().contains(const_cast<GridStyle *>(style)))
            return it.key();
    }
    return -1;
}

// Ids are compared as text because they come in two forms: records from the server may carry a
// number, while doSelBomChanged stores the reply string. Both 17 and "17" compare as "17". Returns
// -1 if no cached catalogue has the part.
int GridEditView::catelogOfPart(const QString &partId) const
{
    for (auto it = bomCache.constBegin(); it != bomCache.constEnd(); ++it) {
        for (const QVariant &record : it.value()) {
            if (record.toMap().value(QStringLiteral("id")).toString() == partId)
                return it.key();
        }
    }
    return -1;
}

QListWidgetItem *GridEditView::styleRow(const GridStyle *style) const
{
    for (int row = 0; row < lstWdgStyle->count(); ++row) {
        if (styleOf(lstWdgStyle->item(row)) == style)
            return lstWdgStyle->item(row);
    }
    return nullptr;
}

// The tile for adding a part carries no record and is skipped, so even an empty id cannot match
// it.
QListWidgetItem *GridEditView::bomRow(const QString &partId) const
{
    for (int row = 0; row < lstBom->count(); ++row) {
        const QVariantMap record = lstBom->item(row)->data(Qt::UserRole).toMap();
        if (!record.isEmpty() && record.value(QStringLiteral("id")).toString() == partId)
            return lstBom->item(row);
    }
    return nullptr;
}

// Removes the rows first and frees the records after, so that no row is left pointing at freed
// memory. The cache is not touched: callers have taken the records out of it or overwrite the
// entry straight afterwards.
void GridEditView::releaseStyles(const QList<GridStyle *> &styles)
{
    // Runs from the bottom up because taking a row shifts those below it. takeItem hands the item
    // over, so it has to be deleted here.
    for (int row = lstWdgStyle->count() - 1; row >= 0; --row) {
        if (styles.contains(styleOf(lstWdgStyle->item(row))))
            delete lstWdgStyle->takeItem(row);
    }
    qDeleteAll(styles);
}

// The slot is detached during the rebuild, since clearing and adding the first entry change the
// current index and would start loads or open the manage dialog. Ids 4 and 7 give index 0 for all,
// 1 and 2 for the catalogues and 3 for manage. Afterwards index 0 is current without having been
// activated; the caller picks the entry to load.
void GridEditView::setBomCatelogs(const QList<int> &ids)
{
    const auto signal = QOverload<const QString &>::of(&QComboBox::currentIndexChanged);
    disconnect(cmbBomCatelog, signal, this, &GridEditView::doActiveBomCatelog);
    cmbBomCatelog->clear();
    cmbBomCatelog->addItem(QString::fromUtf8(kAll));
    // The id travels as item data, because names may repeat and can be changed.
    for (int id : ids)
        cmbBomCatelog->addItem(catelogNames.value(id), id);
    cmbBomCatelog->addItem(QString::fromUtf8(kManage));
    connect(cmbBomCatelog, signal, this, &GridEditView::doActiveBomCatelog);
}

// Rebuilt with the slot detached, as for parts, but without an entry for all: the catalogues start
// at index 0. With no ids the manage entry is the only one and becomes current without opening the
// dialog.
void GridEditView::setStyleCatelogs(const QList<int> &ids)
{
    const auto signal = QOverload<const QString &>::of(&QComboBox::currentIndexChanged);
    disconnect(cmbStyleCatelog, signal, this, &GridEditView::doActiveStyleCatelog);
    cmbStyleCatelog->clear();
    for (int id : ids)
        cmbStyleCatelog->addItem(catelogNames.value(id), id);
    cmbStyleCatelog->addItem(QString::fromUtf8(kManage));
    connect(cmbStyleCatelog, signal, this, &GridEditView::doActiveStyleCatelog);
}

void GridEditView::addStyleItem(const QIcon &icon, const QString &text, GridStyle *style)
{
    // Passing the list to the constructor appends the item and makes the list its owner. The
    // record stays with styleCache.
    auto *item = new QListWidgetItem(icon, text, lstWdgStyle);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(style)));
}

// Starts a new load, which makes fills still waiting for an icon stop at their next check. A style
// can disappear while the icon of an earlier one is fetched, so it is checked before its icon is
// asked for and again before its name is read.
void GridEditView::fillStyleList(const QList<GridStyle *> &styles)
{
    const quint64 serial = styleLoads.begin();
    lstWdgStyle->clear();
    for (GridStyle *style : styles) {
        if (!isLive(style))
            continue;
        // the icon may be fetched: a later fill or a deletion wins
        const QIcon icon = style->icon();
        if (!styleLoads.isLatest(serial))
            return;
        if (isLive(style))
            addStyleItem(icon, style->name, style);
    }
}

// Brings one saved or copied style into the cache and, if its catalogue is on display, into the
// list. A catalogue with nothing cached is fetched whole, which includes the new style. Otherwise
// only the style's detail is fetched, and a new record replaces the one with the same id or is
// appended.
void GridEditView::refreshStyle(const QString &styleId, const QString &catelogId, const QString &fileUrl,
                                const QString &thumbUrl)
{
    const int key = catelogId.toInt();
    if (styleCache.value(key).isEmpty()) {
        const QVariantList rows = parsedList(runCommand(Fendal::VCommand(QStringLiteral("selectGridStyleFromCatelog"))
                                                            .add(QStringLiteral("catelog"), catelogId)
                                                            .add(QStringLiteral("user"), factoryId())));
        QList<GridStyle *> fetched;
        for (const QVariant &row : rows) {
            auto *style = new GridStyle;
            style->fromMap(row.toMap());
            fetched << style;
        }
        // a catalogue deleted or filled during the wait keeps what it has
        if (!styleCache.contains(key) || !styleCache.value(key).isEmpty()) {
            // Nothing else points at the records just built, so they are freed here before the
            // answer is dropped.
            qDeleteAll(fetched);
            return;
        }
        styleCache.insert(key, fetched);
        return;
    }

    bool ok = false;
    const QVariant detail = parse(
        runCommand(Fendal::VCommand(QStringLiteral("select_grid_style_detail")).add(QStringLiteral("styleId"), styleId)),
        ok);
    // An unreadable answer leaves the old record in place, and a catalogue deleted during the wait
    // is not created again.
    if (!ok || !styleCache.contains(key))
        return;
    const QVariantList rows = detail.toList();
    // the list as it is now: records freed during the wait stay out
    QList<GridStyle *> list = styleCache.value(key);
    // Found by style id: a saved style already listed has a record here, while a new copy has none
    // and old stays null.
    GridStyle *old = nullptr;
    for (GridStyle *style : list) {
        if (style->styleId == styleId) {
            old = style;
            break;
        }
    }
    // The name is read from the first detail row. An answer without rows yields an empty text, and
    // the old record's name is then kept.
    QString name = rows.value(0).toMap().value(QStringLiteral("name")).toString();
    if (name.isEmpty() && old)
        name = old->name;
    QVariantMap record{{QStringLiteral("styleId"), styleId},
                       {QStringLiteral("gridList"), rows},
                       {QStringLiteral("name"), name}};
    // without them the row's icon would upload the pictures a second time
    if (!fileUrl.isEmpty() && !thumbUrl.isEmpty()) {
        record.insert(QStringLiteral("file_url"), fileUrl);
        record.insert(QStringLiteral("thumb_url"), thumbUrl);
    }
    auto *fresh = new GridStyle;
    fresh->fromMap(record);
    // The new record enters the cache before its icon is asked for, so isLive holds for it from
    // here on, and the old one is out of the cache before it is freed.
    if (old)
        list.removeOne(old);
    list.append(fresh);
    styleCache.insert(key, list);

    // Compares names rather than ids, as the combo's current text is what the user sees.
    const bool shown = cmbStyleCatelog->currentText() == catelogNames.value(key);
    if (old) {
        QListWidgetItem *row = shown ? styleRow(old) : nullptr;
        // The row has to point at the new record before the old one is released: releaseStyles
        // deletes rows that still show a released style. Repointed, the row keeps its place in the
        // list.
        if (row)
            row->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(fresh)));
        releaseStyles({old});
        if (!row)
            return;
    } else if (!shown) {
        return;
    }
    const QIcon icon = fresh->icon();
    // Getting the icon may take a while, and the style or its whole catalogue may have been
    // deleted by then.
    if (!isLive(fresh))
        return;
    // The row is searched again, since the list may have been refilled during the wait. A replaced
    // style only updates a row that exists; a new one is appended if its catalogue is still the
    // one shown.
    if (QListWidgetItem *row = styleRow(fresh))
        row->setIcon(icon);
    else if (!old && cmbStyleCatelog->currentText() == catelogNames.value(key))
        addStyleItem(icon, fresh->name, fresh);
}

// One selected style offers all the actions, several offer just sharing and uploading, and with
// none selected no menu opens. The others work on the current item, so they are left out of a
// multiple selection.
void GridEditView::onStyleContextMenu(const QPoint &)
{
    const int selected = lstWdgStyle->selectedItems().size();
    QMenu menu(this);
    if (selected == 1)
        menu.addActions({actEditStyle, actRenameStyle, actSetStylePrice});
    if (selected >= 1)
        menu.addActions({actShareStyle, actUploadStyle});
    if (selected == 1)
        menu.addActions({actCopyStyle, actDeleteStyle});
    // The position passed in is relative to the widget, while exec wants screen coordinates, so
    // the cursor is asked instead.
    if (!menu.isEmpty())
        menu.exec(QCursor::pos());
}

void GridEditView::onBomContextMenu(const QPoint &pos)
{
    QListWidgetItem *item = lstBom->itemAt(pos);
    // Empty space and the tile for adding a part have no record that could be renamed, deleted or
    // shared.
    if (!item || item->data(Qt::UserRole).toMap().isEmpty())
        return;
    QMenu menu(this);
    menu.addActions({actRenameBom, actDeleteBom, actShareBom});
    menu.exec(QCursor::pos());
}

// --- the style library

void GridEditView::doClickStyle()
{
    // Mode 1 is the style library and 2 the part library. The mode is set below before the command
    // is sent, so a second click during the wait returns here.
    if (libraryMode == 1)
        return;
    btnStyle->setCheckable(true);
    btnStyle->setChecked(true);
    btnBom->setChecked(false);
    libraryMode = 1;
    // Style catalogues are fetched once per window and kept up to date by the catalogue slots,
    // unlike those of the parts, which doClickBom reads at every switch.
    if (!styleCatelogsLoaded) {
        const QVariantList rows = loadStyleCatelogs();
        QList<int> ids;
        for (const QVariant &value : rows) {
            const QVariantMap row = value.toMap();
            const int id = row.value(QStringLiteral("id")).toInt();
            ids << id;
            // Frees what may already be cached under this id before the entry is emptied;
            // overwriting the list alone would leak the records.
            releaseStyles(styleCache.value(id));
            styleCache.insert(id, {});
            catelogNames.insert(id, row.value(QStringLiteral("name")).toString());
        }
        setStyleCatelogs(ids);
        styleCatelogsLoaded = true;
        // The catalogue with id 1 is opened first. If there is none, the name is empty and no list
        // is filled here.
        const QString name = catelogNames.value(1);
        const int index = cmbStyleCatelog->findText(name, Qt::MatchExactly);
        if (index >= 0) {
            cmbStyleCatelog->setCurrentIndex(index);
            // After the rebuild index 0 is already current, so selecting it emits nothing and the
            // list has to be filled by a direct call. At a higher index the signal has already run
            // the slot, and this call goes over the same catalogue once more.
            doActiveStyleCatelog(name);
        }
    }
    wdgBomLibrary->hide();
    wdgStyleLibrary->show();
}

// Turns the chosen name into an id, loads the catalogue if nothing is cached for it and fills the
// list. It is a slot of the combo and is also called directly by doClickStyle.
void GridEditView::doActiveStyleCatelog(const QString &name)
{
    if (name.isEmpty())
        return;
    if (name == QString::fromUtf8(kManage)) {
        // While the manage dialog runs, deleting the last catalogue makes the manage entry
        // current. That must not open a second dialog; dropping the running loads keeps a late
        // answer from filling the cleared list.
        if (managingCatelogs) {
            // the shown catalogue was the last one and is gone
            styleLoads.dropAll();
            lstWdgStyle->clear();
        } else {
            openCatelogManage(QStringLiteral("style"));
        }
        return;
    }
    QString idText;
    // The first entry with this name wins, and the bound leaves out the manage entry. If nothing
    // matches, the id stays empty and is read as 0 below.
    for (int i = 0; i < cmbStyleCatelog->count() - 1; ++i) {
        if (cmbStyleCatelog->itemText(i) == name) {
            idText = cmbStyleCatelog->itemData(i).toString();
            break;
        }
    }
    // Handed over before the load, so the scene has the chosen catalogue even if this load is
    // overtaken by another.
    sceneEditor->currentCatelogId = idText;
    const int id = idText.toInt();
    QList<GridStyle *> list = styleCache.value(id);
    if (list.isEmpty()) {
        const quint64 serial = styleLoads.begin();
        const QVariantList rows = parsedList(runCommand(Fendal::VCommand(QStringLiteral("selectGridStyleFromCatelog"))
                                                            .add(QStringLiteral("catelog"), idText)
                                                            .add(QStringLiteral("user"), factoryId())));
        for (const QVariant &row : rows) {
            auto *style = new GridStyle;
            style->fromMap(row.toMap());
            list << style;
        }
        // the catalogue may have been deleted or filled while the answer came
        if (!styleCache.contains(id) || !styleCache.value(id).isEmpty()) {
            // These records were never shared, so they can be deleted; the list is then filled
            // from what the cache holds now, which is nothing if the catalogue is gone.
            qDeleteAll(list);
            list = styleCache.value(id);
        } else {
            styleCache.insert(id, list);
        }
        // The answer is in the cache by now and is not lost; it is just not shown, because a newer
        // choice owns the list.
        if (!styleLoads.isLatest(serial))
            return;
    }
    fillStyleList(list);
}

void GridEditView::doOpenStyleLibray()
{
    GridStyle *style = styleOf(lstWdgStyle->currentItem());
    // The row's pointer is tested first; opening reads the record.
    if (isLive(style))
        sceneEditor->openStyle(style);
}

// Three copies of the name have to agree once the server has accepted it: the one the scene holds
// for the open style, the cached record and the row's text. A refusal leaves all of them
// unchanged.
void GridEditView::doRenameStyleLibray()
{
    GridStyle *style = styleOf(lstWdgStyle->currentItem());
    if (!isLive(style))
        return;
    const QString oldName = style->name;
    const QString answer = QInputDialog::getText(window(), QStringLiteral("重命名"), QStringLiteral("名字"),
                                                 QLineEdit::Normal, oldName);
    // the dialog lets answers in: the record may be gone
    if (answer.isEmpty() || answer == oldName || !isLive(style))
        return;
    // Copied out because the record may be freed while the command runs, and the comparison with
    // the scene's style comes after it.
    const QString styleId = style->styleId;
    if (!isYes(runCommand(Fendal::VCommand(QStringLiteral("rename_grid_style"))
                              .add(QStringLiteral("style"), styleId)
                              .add(QStringLiteral("name"), answer))))
        return;
    if (sceneEditor->styleId() == styleId)
        sceneEditor->currentStyleName = answer;
    if (!isLive(style))
        return;
    style->name = answer;
    if (QListWidgetItem *row = styleRow(style))
        row->setText(answer);
}

// Follows the same steps as renaming. The price is kept as the text typed in, and a cancelled
// dialog gives an empty text, which changes nothing.
void GridEditView::doSetPriceStyleLibray()
{
    GridStyle *style = styleOf(lstWdgStyle->currentItem());
    if (!isLive(style))
        return;
    const QString oldPrice = style->price;
    const QString answer = QInputDialog::getText(window(), QStringLiteral("格条"), QStringLiteral("价格"),
                                                 QLineEdit::Normal, oldPrice);
    if (answer.isEmpty() || answer == oldPrice || !isLive(style))
        return;
    if (!isYes(runCommand(Fendal::VCommand(QStringLiteral("reset_grid_price"))
                              .add(QStringLiteral("style"), style->styleId)
                              .add(QStringLiteral("price"), answer))))
        return;
    // Checked once more, since the style can be deleted between sending the command and its
    // answer.
    if (isLive(style))
        style->price = answer;
}

// Copies the current style within its own catalogue, under a name not yet used among its cached
// styles.
void GridEditView::doCopyStyleLibray()
{
    GridStyle *style = styleOf(lstWdgStyle->currentItem());
    const int key = isLive(style) ? catelogOfStyle(style) : 0;
    if (key <= 0)
        return;
    QSet<QString> names;
    for (const GridStyle *other : styleCache.value(key))
        names.insert(other->name);
    QString candidate;
    // Takes the lowest free number from 1 up: with "A" and "A1" present, copying "A" tries "A1"
    // and settles on "A2". The loop ends because the set of names is finite.
    for (int n = 1;; ++n) {
        candidate = style->name + QString::number(n);
        if (!names.contains(candidate))
            break;
    }
    // The id of the copy is chosen here and sent along, so refreshStyle can ask for the new style
    // although the reply is no more than "yes".
    const QString newId = QUuid::createUuid().toString();
    if (isYes(runCommand(Fendal::VCommand(QStringLiteral("copy_grid_style"))
                             .add(QStringLiteral("src"), style->styleId)
                             .add(QStringLiteral("new"), newId)
                             .add(QStringLiteral("name"), candidate)
                             .add(QStringLiteral("catelog"), key))))
        refreshStyle(newId, QString::number(key));
}

// Copies the selected styles into catalogues picked in a dialog; each pair of style and target is
// a separate command with a new id. Two styles shared into three catalogues make six copies, and a
// refused one does not stop the rest.
void GridEditView::doShareStyleLibray()
{
    const QString current = cmbStyleCatelog->currentText();
    if (current == QString::fromUtf8(kManage))
        return;
    const QList<int> keys = styleCache.keys();
    // With fewer than two catalogues there is no other one to share into.
    if (keys.size() < 2)
        return;
    DlgCatelogSelector selector(this);
    for (int key : keys) {
        const QString name = catelogNames.value(key);
        if (name != current)
            selector.addCatelog(name, key);
    }
    if (selector.exec() != QDialog::Accepted)
        return;
    const QList<int> targets = selector.selectedIds();
    // Ids and names are copied out before the first command, because the records may be freed
    // while the commands run. Keyed by style id, the map holds a style once.
    QMap<QString, QString> sources;
    const QList<QListWidgetItem *> rows = lstWdgStyle->selectedItems();
    for (const QListWidgetItem *row : rows) {
        const GridStyle *style = styleOf(row);
        if (isLive(style))
            sources.insert(style->styleId, style->name);
    }
    for (auto source = sources.constBegin(); source != sources.constEnd(); ++source) {
        for (int target : targets) {
            const QString newId = QUuid::createUuid().toString();
            if (isYes(runCommand(Fendal::VCommand(QStringLiteral("copy_grid_style"))
                                     .add(QStringLiteral("src"), source.key())
                                     .add(QStringLiteral("new"), newId)
                                     .add(QStringLiteral("name"), source.value())
                                     .add(QStringLiteral("catelog"), target))))
                refreshStyle(newId, QString::number(target));
        }
    }
}

// The question comes first and the current row is read after it, so the style deleted is the one
// current when the dialog closes. Server and caches change in that order: a refused command leaves
// the record and its row alone.
void GridEditView::doDeleteStyleLibray()
{
    if (QMessageBox::information(this, QStringLiteral("删除"), QStringLiteral("确定要删除该样式吗?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::No)
        return;
    GridStyle *style = styleOf(lstWdgStyle->currentItem());
    if (!isLive(style))
        return;
    const QString reply = runCommand(Fendal::VCommand(QStringLiteral("delete_grid_style"))
                                         .add(QStringLiteral("style"), style->styleId)
                                         .add(QStringLiteral("user"), factoryId()));
    if (!isYes(reply)) {
        qDebug() << "delete_grid_style:" << reply;
        QMessageBox::information(this, QStringLiteral("删除"), QStringLiteral("权限不足,只有创建者才能删除该例图"),
                                 QMessageBox::Ok);
        return;
    }
    // Asked after the command: if the record went away during the wait the key is -1, and there is
    // nothing left to free.
    const int key = catelogOfStyle(style);
    if (key <= 0)
        return;
    // Out of the cache first, so isLive already denies the style by the time it is freed.
    styleCache[key].removeOne(style);
    releaseStyles({style});
}

// Uploads the picture of each selected style, then sends the styles that have one in a single
// request. If one of three pictures fails, the other two are still sent and the warning names the
// third.
void GridEditView::doUploadNarethStyleLibray()
{
    // A separate connection object under its own key, so changing its server address does not
    // redirect the commands sent through runCommand.
    Fendal::VNetwork *portal = Fendal::VNetwork::getInstance(QStringLiteral("uploadNareth"));
    portal->setServerUrl(QStringLiteral("http://") + Deployment::portalHost()
                         + QStringLiteral("/nareth/?r=Nareth/index"));
    QList<GridStyle *> styles;
    const QList<QListWidgetItem *> rows = lstWdgStyle->selectedItems();
    for (const QListWidgetItem *row : rows)
        styles << styleOf(row);
    const QString factory = factoryId();
    QVariantList maps;
    QStringList unpictured;
    for (GridStyle *style : qAsConst(styles)) {
        // The pointers were collected before the first upload, and an earlier turn of the loop may
        // have waited long enough for this style to be deleted.
        if (!isLive(style))
            continue;
        // Needed for the failure message after the upload, when the record may no longer exist.
        const QString styleName = style->name;
        const QString url = style->uploadPicture();
        if (url.isEmpty()) {
            unpictured << styleName;
            continue;
        }
        // A style deleted during its own upload is left out without being reported, since the user
        // no longer has it.
        if (!isLive(style))
            continue;
        QVariantMap map = style->toPortalMap();
        map.insert(QStringLiteral("file_url"), url);
        map.insert(QStringLiteral("fid"), factory);
        maps << map;
    }
    // a failure is shown as plainly as the success: the user cannot tell
    // otherwise that the portal has nothing
    QStringList failures;
    if (!unpictured.isEmpty())
        failures << QStringLiteral("图片没有上传: ") + unpictured.join(QStringLiteral("、"));
    if (!maps.isEmpty()) {
        bool ok = false;
        const QByteArray json = serialize(maps, ok);
        QString reply;
        if (ok) {
            QByteArray body = Fendal::VCommand::formData(json);
            // ends at the command time-out with an empty answer
            reply = portal->getPostResult(Fendal::VCommand(QStringLiteral("addProductAlum")), body);
        }
        // The reply is still empty if the list could not be serialized, so that case, a time-out
        // and a refusal are all reported here.
        if (reply != QLatin1String("yes"))
            failures << QStringLiteral("样式没有加入图库");
    }
    // Nothing was selected, or all of it was deleted meanwhile: there is neither a success nor a
    // failure to report.
    if (maps.isEmpty() && unpictured.isEmpty())
        return;
    if (failures.isEmpty())
        QMessageBox::information(this, QStringLiteral("Harvo"), QStringLiteral("上传完成."), QMessageBox::Ok);
    else
        QMessageBox::warning(this, QStringLiteral("Harvo"),
                             QStringLiteral("上传失败.\n") + failures.join(QLatin1Char('\n')), QMessageBox::Ok);
}

void GridEditView::doStyleSaved(const QString &styleId, const QString &catelogId)
{
    // Both addresses are empty if the scene's last good save belongs to another style;
    // refreshStyle then leaves them out of the record.
    const QPair<QString, QString> urls = sceneEditor->savedPictureUrls(styleId);
    refreshStyle(styleId, catelogId, urls.first, urls.second);
}

// --- the part library

void GridEditView::doClickBom()
{
    // Switching to the parts fetches their catalogues each time and empties the cached lists, so
    // parts are read from the server again after a visit to the style library.
    if (libraryMode == 2)
        return;
    btnBom->setCheckable(true);
    btnBom->setChecked(true);
    btnStyle->setChecked(false);
    libraryMode = 2;
    const QVariantList rows = loadBomCatelogs();
    QList<int> ids;
    for (const QVariant &value : rows) {
        const QVariantMap row = value.toMap();
        const int id = row.value(QStringLiteral("id")).toInt();
        ids << id;
        catelogNames.insert(id, row.value(QStringLiteral("name")).toString());
        bomCache.insert(id, {});
    }
    bomCatelogsLoaded = true;
    setBomCatelogs(ids);
    // Index 0 stands for all parts and is current after the rebuild. Moving to 1 changes the
    // index, which triggers doActiveBomCatelog and fills the list with the first catalogue alone.
    if (!ids.isEmpty())
        cmbBomCatelog->setCurrentIndex(1);
    wdgBomLibrary->show();
    wdgStyleLibrary->hide();
}

// Fills the part list from one catalogue or from all of them, fetching those with nothing cached.
// Rows are added as thumbnails become available, and the fill stops as soon as a newer one has
// begun.
void GridEditView::doActiveBomCatelog(const QString &name)
{
    if (name == QString::fromUtf8(kManage)) {
        if (!managingCatelogs)
            openCatelogManage(QStringLiteral("bom"));
        return;
    }
    // catalogues sharing a name are shown together
    QList<int> ids;
    for (auto it = bomCache.constBegin(); it != bomCache.constEnd(); ++it) {
        if (name == QString::fromUtf8(kAll) || catelogNames.value(it.key()) == name)
            ids << it.key();
    }

    const quint64 serial = bomLoads.begin();
    lstBom->clear();
    // The leading tile has no record attached; doSelBomChanged, bomRow and the context menu tell
    // it from a part by that.
    lstBom->addItem(new QListWidgetItem(bomIcon(QStringLiteral(":/images/addPhoto.png"), false),
                                        QStringLiteral("添加")));
    for (int id : qAsConst(ids)) {
        QVariantList list = bomCache.value(id);
        if (list.isEmpty()) {
            list = parsedList(runCommand(
                Fendal::VCommand(QStringLiteral("selectGridBoms")).add(QStringLiteral("catelog"), id)));
            for (const QVariant &value : qAsConst(list)) {
                const QVariantMap record = value.toMap();
                const int partId = record.value(QStringLiteral("id")).toInt();
                // A record BomLogic already knows is left as it is; just the missing ones are
                // supplied.
                if (BomLogic::partRecordById(partId).isEmpty())
                    BomLogic::setPartRecordById(partId, record);
            }
            // Guards against bringing back a catalogue that was deleted while its parts were
            // fetched. The answer is stored before the load is checked, so it serves the next
            // visit even when this fill is abandoned.
            if (bomCache.contains(id))
                bomCache.insert(id, list);
            if (!bomLoads.isLatest(serial))
                return;
        }
        for (const QVariant &value : qAsConst(list)) {
            const QVariantMap record = value.toMap();
            const QString file =
                PhotoManager::cachePathForUrl(record.value(QStringLiteral("thumb_url")).toString());
            // a missing or broken thumbnail is fetched again
            PictureFetcher::ensureCached(record.value(QStringLiteral("thumb_url")).toString(), file);
            // Fetching a thumbnail can take long enough for another catalogue to be chosen; going
            // on would mix its rows with these.
            if (!bomLoads.isLatest(serial))
                return;
            auto *item = new QListWidgetItem(bomIcon(file, false),
                                             DlgBomSelector::shortName(record.value(QStringLiteral("name")).toString()));
            // The row shows a shortened name, so the whole record, full name included, is kept for
            // renaming and for looking up the id.
            item->setData(Qt::UserRole, record);
            lstBom->addItem(item);
        }
    }
}

// Clicking a part does nothing here; the tile without a record starts adding pictures. Every
// chosen file is checked, uploaded and then registered, and one that fails at a step is skipped
// while the others continue.
void GridEditView::doSelBomChanged(QListWidgetItem *item)
{
    if (!item || !item->data(Qt::UserRole).toMap().isEmpty())
        return;
    const QString current = cmbBomCatelog->currentText();
    // New parts need one catalogue to go into, which neither the entry for all nor the manage
    // entry provides.
    if (current.isEmpty() || current == QString::fromUtf8(kAll) || current == QString::fromUtf8(kManage))
        return;
    // The target and the load on display are noted before the file dialog opens, so the parts go
    // to the catalogue seen at the click even if another is chosen during the uploads.
    const int catelogId = cmbBomCatelog->currentData().toInt();
    const quint64 shownLoad = bomLoads.latest();
    const QString filter = FileFilter::of(QStringLiteral("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")});
    const QStringList files = FileChooser::openFiles(this, QStringLiteral("选择图片"),
                                                            StartFolder::Pictures, filter);
    bool all = true;
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file)) {
            all = false;
            continue;
        }
        BomUpload part;
        if (!part.upload(file)) {
            all = false;
            continue;
        }
        const QString reply = runCommand(Fendal::VCommand(QStringLiteral("add_grid_bom"))
                                             .add(QStringLiteral("name"), part.name)
                                             .add(QStringLiteral("file_url"), part.fileUrl)
                                             .add(QStringLiteral("thumb_url"), part.thumbUrl)
                                             .add(QStringLiteral("catelog"), catelogId));
        bool ok = false;
        // The reply is the id of the new part. "17" is accepted; an empty or worded reply converts
        // to 0 and counts as a failure. The conversion stands on the left so that ok is set before
        // it is read.
        if (reply.toInt(&ok) <= 0 || !ok) {
            all = false;
            continue;
        }
        // Uses the same keys as the server's part records, so the cache and the row can treat both
        // alike.
        const QVariantMap record{{QStringLiteral("name"), part.name},
                                 {QStringLiteral("thumb_url"), part.thumbUrl},
                                 {QStringLiteral("id"), reply}};
        if (bomCache.contains(catelogId))
            bomCache[catelogId].append(record);
        // only while the list still shows what it showed at the click
        if (!bomLoads.isLatest(shownLoad))
            continue;
        auto *row = new QListWidgetItem(QIcon(part.thumbFile), part.name);
        row->setData(Qt::UserRole, record);
        // The tile stays in front: with parts present the new one goes in at index 1, ahead of
        // them, and with just the tile there appending puts it in the same place.
        if (lstBom->count() >= 2)
            lstBom->insertItem(1, row);
        else
            lstBom->addItem(row);
    }
    QMessageBox::information(this, QStringLiteral("添加素材"),
                             all ? QStringLiteral("添加成功") : QStringLiteral("全部或部分添加失败,请重新上传."),
                             QMessageBox::Ok);
}

// Changes the name on the server, then in the cached record and in the row. The id is kept rather
// than the item, because the item may be deleted during the dialog or the command.
void GridEditView::doRenameBomLibray()
{
    const QListWidgetItem *item = lstBom->currentItem();
    const QVariantMap record = item ? item->data(Qt::UserRole).toMap() : QVariantMap();
    if (record.isEmpty())
        return;
    const QString partId = record.value(QStringLiteral("id")).toString();
    const QString oldName = record.value(QStringLiteral("name")).toString();
    const QString answer = QInputDialog::getText(window(), QStringLiteral("重命名"), QStringLiteral("名字"),
                                                 QLineEdit::Normal, oldName);
    if (answer.isEmpty() || answer == oldName)
        return;
    if (!isYes(runCommand(Fendal::VCommand(QStringLiteral("rename_grid_bom"))
                              .add(QStringLiteral("bom"), partId)
                              .add(QStringLiteral("name"), answer))))
        return;
    const int key = catelogOfPart(partId);
    if (key <= 0)
        return;
    QVariantList list = bomCache.value(key);
    // Falls back on the record read from the row before the dialog, in case the cached list has no
    // such entry.
    QVariantMap renamed = record;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toMap().value(QStringLiteral("id")).toString() == partId) {
            renamed = list.takeAt(i).toMap();
            break;
        }
    }
    renamed.insert(QStringLiteral("name"), answer);
    // The record is taken out and appended, so the part moves to the end of its catalogue the next
    // time the list is filled; the row on display keeps its place.
    list.append(renamed);
    bomCache.insert(key, list);
    // the row is found again: the list may have been refilled meanwhile
    if (QListWidgetItem *row = bomRow(partId)) {
        row->setText(DlgBomSelector::shortName(answer));
        row->setData(Qt::UserRole, renamed);
    }
}

// Asks first, then acts on the row current after the answer. The cache and the list are changed
// after the server has agreed.
void GridEditView::doDeleteBomLibray()
{
    if (QMessageBox::information(this, QStringLiteral("删除"), QStringLiteral("确定要删除该配件吗?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::No)
        return;
    const QListWidgetItem *item = lstBom->currentItem();
    const QVariantMap record = item ? item->data(Qt::UserRole).toMap() : QVariantMap();
    if (record.isEmpty())
        return;
    const QString partId = record.value(QStringLiteral("id")).toString();
    const QString reply = runCommand(Fendal::VCommand(QStringLiteral("delete_grid_bom"))
                                         .add(QStringLiteral("bom"), partId)
                                         .add(QStringLiteral("user"), factoryId()));
    if (!isYes(reply)) {
        qDebug() << "delete_grid_bom:" << reply;
        QMessageBox::information(this, QStringLiteral("删除"), QStringLiteral("权限不足,只有创建者才能删除该例图"),
                                 QMessageBox::Ok);
        return;
    }
    // The catalogue is looked up by part id, because under the entry for all the combo does not
    // tell which one holds the part.
    const int key = catelogOfPart(partId);
    if (key <= 0)
        return;
    QVariantList list = bomCache.value(key);
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toMap().value(QStringLiteral("id")).toString() == partId) {
            list.removeAt(i);
            break;
        }
    }
    bomCache.insert(key, list);
    // Deleting an item also removes it from its list. The row is looked up afresh, and if a refill
    // has removed it the null result is harmless to delete.
    delete bomRow(partId);
}

// Copies the selected part into other catalogues. The catalogue shown is the one to leave out of
// the choice, so sharing is not offered under the entry for all, where no single one is shown.
void GridEditView::doShareBomLibray()
{
    const QString current = cmbBomCatelog->currentText();
    if (current == QString::fromUtf8(kManage) || current == QString::fromUtf8(kAll))
        return;
    const QList<int> keys = bomCache.keys();
    if (keys.size() < 2)
        return;
    DlgCatelogSelector selector(this);
    for (int key : keys) {
        if (catelogNames.value(key) != current)
            selector.addCatelog(catelogNames.value(key), key);
    }
    if (selector.exec() != QDialog::Accepted)
        return;
    const QList<int> targets = selector.selectedIds();
    QStringList sources;
    const QList<QListWidgetItem *> rows = lstBom->selectedItems();
    for (const QListWidgetItem *row : rows) {
        const QString id = row->data(Qt::UserRole).toMap().value(QStringLiteral("id")).toString();
        // The tile can be selected too but has no id, so it adds no source.
        if (!id.isEmpty())
            sources << id;
    }
    for (const QString &source : qAsConst(sources)) {
        for (int target : targets) {
            bool ok = false;
            const QVariant copy = parse(runCommand(Fendal::VCommand(QStringLiteral("copy_grid_bom"))
                                                       .add(QStringLiteral("src"), source)
                                                       .add(QStringLiteral("catelog"), target)),
                                        ok);
            // an uncached catalogue fetches all its parts, the copies too, when next shown
            if (ok && copy.type() == QVariant::Map && !bomCache.value(target).isEmpty())
                bomCache[target].append(copy);
        }
    }
}

// --- catalogues

void GridEditView::openCatelogManage(const QString &kind)
{
    // The dialog reports additions, changes and deletions through signals, so caches and combos
    // follow while it is still open. The kind given here decides which catalogues it lists, and
    // the slots use it to pick the combo and cache to change.
    DlgCatelogManage dialog(kind);
    connect(&dialog, &DlgCatelogManage::sAdded, this, &GridEditView::doAddCatelog);
    connect(&dialog, &DlgCatelogManage::sModified, this, &GridEditView::doModifyCatelog);
    connect(&dialog, &DlgCatelogManage::sDeleted, this, &GridEditView::doDeleteCatelog);
    dialog.setCatelogs(kind == QLatin1String("style") ? styleCache.keys() : bomCache.keys(), catelogNames);
    // Set for as long as the dialog runs and restored on leaving the function. The combo slots
    // read it when a deletion makes the manage entry current, and then do not open another dialog.
    QScopedValueRollback<bool> managing(managingCatelogs, true);
    dialog.exec();
}

// Enters the new catalogue with an empty list, which marks it as not yet loaded, then rebuilds the
// combo and selects the new entry.
void GridEditView::doAddCatelog(const QString &kind, int id, const QString &name)
{
    if (kind == QLatin1String("bom")) {
        bomCache.insert(id, {});
        catelogNames.insert(id, name);
        setBomCatelogs(bomCache.keys());
        // Starts at 1 to pass over the entry for all. The rebuild leaves index 0 current, so
        // selecting a match changes the index and loads the catalogue.
        for (int i = 1; i < cmbBomCatelog->count() - 1; ++i) {
            if (cmbBomCatelog->itemText(i) == name) {
                cmbBomCatelog->setCurrentIndex(i);
                break;
            }
        }
    } else if (kind == QLatin1String("style")) {
        // Should the id be cached already, its records are freed before the entry is overwritten.
        releaseStyles(styleCache.value(id));
        styleCache.insert(id, {});
        catelogNames.insert(id, name);
        setStyleCatelogs(styleCache.keys());
        for (int i = 0; i < cmbStyleCatelog->count() - 1; ++i) {
            if (cmbStyleCatelog->itemData(i).toInt() == id) {
                cmbStyleCatelog->setCurrentIndex(i);
                break;
            }
        }
    }
}

// Renames the entry in place, so the selection and the loaded records stay as they are. An unknown
// kind is ignored before any name is stored.
void GridEditView::doModifyCatelog(const QString &kind, int id, const QString &name)
{
    QComboBox *combo = nullptr;
    int first = 0;
    if (kind == QLatin1String("bom")) {
        combo = cmbBomCatelog;
        // The part combo has the entry for all in front, the style combo does not; the last entry
        // of both is the manage one.
        first = 1;
    } else if (kind == QLatin1String("style")) {
        combo = cmbStyleCatelog;
    } else {
        return;
    }
    for (int i = first; i < combo->count() - 1; ++i) {
        if (combo->itemData(i).toInt() == id) {
            combo->setItemText(i, name);
            break;
        }
    }
    // Kept in step with the combo text, because doActiveBomCatelog and refreshStyle find
    // catalogues by comparing the two.
    catelogNames.insert(id, name);
}

// Takes the entry out of the combo first and drops the cached records afterwards. Removing the
// current entry activates its neighbour, whose list is then loaded by the usual slot.
void GridEditView::doDeleteCatelog(const QString &kind, int id)
{
    if (kind == QLatin1String("bom")) {
        for (int i = 1; i < cmbBomCatelog->count() - 1; ++i) {
            if (cmbBomCatelog->itemData(i).toInt() == id) {
                cmbBomCatelog->removeItem(i);
                break;
            }
        }
        bomCache.remove(id);
    } else if (kind == QLatin1String("style")) {
        for (int i = 0; i < cmbStyleCatelog->count() - 1; ++i) {
            if (cmbStyleCatelog->itemData(i).toInt() == id) {
                // the entry moving into its place is activated first
                cmbStyleCatelog->removeItem(i);
                break;
            }
        }
        // take() removes the records from the cache before they are freed, so a fill still waiting
        // for an icon finds them no longer alive and does not touch them.
        releaseStyles(styleCache.take(id));
    }
}
