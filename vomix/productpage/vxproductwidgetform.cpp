/*
 * Builds the whole widget tree of the product page: a title bar above a body whose grid holds the
 * button bar, the product picture, the colour list and the tabs. Parents are made before their
 * children, so Qt's parent ownership frees everything together with the page, while the form's
 * members only point at the parts. The one behaviour wired here is the Escape key, which is routed
 * through the back button. At the end the body's areas are put in stacking order.
 */
#include "vxproductwidgetform.h"

#include "backonescape.h"
#include "titlebar.h"
#include "vxbaseview.h"
#include "vxproductgraphicsview.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The bar's buttons are pictures without words: the tip names each.
QPushButton *topButton(QWidget *parent, const char *name, const QString &image, const QString &hover,
                       const QString &tip)
{
    auto *button = new QPushButton(parent);
    // The object name has to match the one in the style sheet below, because "#name" is a selector
    // on it; with another name the button would show no picture.
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setFixedSize(60, 70);
    // The three values are filled in by one arg call, in a single pass, and %1 serves both rules.
    // For btn_quitRoom this gives "#btn_quitRoom{border-image:
    // url(:/images/quit_prodcut_scene.png);}" followed by the same selector with ":hover" and the
    // _h picture.
    button->setStyleSheet(QStringLiteral("#%1{border-image: url(%2);}#%1:hover{border-image: url(%3);}")
                                  .arg(QLatin1String(name), image, hover));
    return button;
}

} // namespace

// The page must come without a layout, since a widget takes only one and Qt refuses a second.
// Running this twice on a page would add a second set of children and leave the members pointing
// at the newer ones.
void VXProductWidgetForm::setupUi(QWidget *page)
{
    page->setObjectName(QStringLiteral("VXProductWidget"));
    // Only a starting size; the layouts follow whatever size the page is given later.
    page->resize(1045, 659);
    page->setWindowTitle(QStringLiteral("Form"));

    // Constructed with the page as parent, the layout installs itself on it. Zero spacing and
    // margins let the title bar and the body touch each other and the page's edges.
    verticalLayout_2 = new QVBoxLayout(page);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    widget_3 = new TitleBar(page);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    verticalLayout_2->addWidget(widget_3);

    // The body below the title bar. Its palette carries the customer's background picture, which
    // shows through the see-through areas placed on it.
    widget = new QWidget(page);
    widget->setObjectName(QStringLiteral("widget"));
    verticalLayout_2->addWidget(widget);

    // The grid has two columns and three rows: the bar at row 0 and the picture at row 1 share
    // column 0, the colour list fills column 1 beside both, and the tabs run under everything in
    // row 2.
    gridLayout = new QGridLayout(widget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    // top bar
    widget_top = new QWidget(widget);
    widget_top->setObjectName(QStringLiteral("widget_top"));
    widget_top->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // 80 leaves the 70 high buttons 10 pixels to spare, as the bar's layout has no margin above or
    // below.
    widget_top->setMinimumHeight(80);
    horizontalLayout = new QHBoxLayout(widget_top);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(10);
    horizontalLayout->setContentsMargins(10, 0, 0, 0);

    btn_back = new QPushButton(widget_top);
    btn_back->setObjectName(QStringLiteral("btn_back"));
    btn_back->setMinimumSize(40, 40);
    btn_back->setToolTip(QObject::tr("返回"));
    btn_back->setStyleSheet(QStringLiteral("border-image: url(:/images/product_previous_new.png);"));
    horizontalLayout->addWidget(btn_back);
    // Escape leaves the page as its back button does; in the full view the
    // button is hidden and the picture's own Escape brings the page back
    QPointer<QPushButton> back = btn_back;
    // The callback holds a guarded pointer, which turns null when the button is destroyed, so a
    // late Escape does nothing. isVisibleTo asks whether the button or a parent below the window
    // was hidden, and click() sends the same signals as the mouse, so leaving the page has a
    // single path.
    BackOnEscape::install(page, [back] {
        if (back && back->isVisibleTo(back->window()) && back->isEnabled())
            back->click();
    });
    // The stretching spacer keeps the back button at the left and pushes the buttons added after
    // it to the right.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    btn_quitRoom = topButton(widget_top, "btn_quitRoom", QStringLiteral(":/images/quit_prodcut_scene.png"),
                             QStringLiteral(":/images/quit_prodcut_scene_h.png"), QObject::tr("退出场景"));
    horizontalLayout->addWidget(btn_quitRoom);

    // Not made by topButton because its sheet differs: "image" draws the picture inside the
    // button's content area, where border-image stretches it over the whole button, and the native
    // frame has to be switched off with border:none.
    btn_moreProduct = new QPushButton(widget_top);
    btn_moreProduct->setObjectName(QStringLiteral("btn_moreProduct"));
    btn_moreProduct->setFixedSize(60, 70);
    btn_moreProduct->setToolTip(QObject::tr("更多产品"));
    btn_moreProduct->setStyleSheet(QStringLiteral(
            "#btn_moreProduct{image: url(:/images/moreProduct_normal.png);border:none;}"
            "#btn_moreProduct:hover{image: url(:/images/moreProduct_hover.png);}"));
    horizontalLayout->addWidget(btn_moreProduct);

    btn_enterRoom = topButton(widget_top, "btn_enterRoom", QStringLiteral(":/images/enter_prodcut_scene.png"),
                              QStringLiteral(":/images/enter_prodcut_scene_h.png"), QObject::tr("进入场景"));
    // topButton fixed the size at 60 by 70, which sets minimum and maximum alike. These two calls
    // have to follow it: they open the width to 60 up to 70 and leave the height at 70.
    btn_enterRoom->setMinimumSize(60, 70);
    btn_enterRoom->setMaximumSize(70, 70);
    horizontalLayout->addWidget(btn_enterRoom);

    // The bar's buttons all start out visible. Which of them suit the current state, a product
    // alone or a product in a room, is settled later by show and hide calls on the page.
    buttonExport = topButton(widget_top, "buttonExport", QStringLiteral(":/images/product_scene_export.png"),
                             QStringLiteral(":/images/product_scene_export_h.png"), QObject::tr("导出"));
    horizontalLayout->addWidget(buttonExport);
    buttonRoomEdit = topButton(widget_top, "buttonRoomEdit", QStringLiteral(":/images/product_room_edit.png"),
                               QStringLiteral(":/images/product_room_edit_h.png"), QObject::tr("编辑场景"));
    horizontalLayout->addWidget(buttonRoomEdit);
    buttonDescription = topButton(widget_top, "buttonDescription",
                                  QStringLiteral(":/images/add_product_description.png"),
                                  QStringLiteral(":/images/add_product_description_h.png"), QObject::tr("产品描述"));
    horizontalLayout->addWidget(buttonDescription);
    buttonProductQRCode = topButton(widget_top, "buttonProductQRCode", QStringLiteral(":/images/product_qrcode.png"),
                                    QStringLiteral(":/images/product_qrcode_h.png"), QObject::tr("产品二维码"));
    horizontalLayout->addWidget(buttonProductQRCode);
    buttonOrderDetail = topButton(widget_top, "buttonOrderDetail", QStringLiteral(":/images/order_detail.png"),
                                  QStringLiteral(":/images/order_detail_h.png"), QObject::tr("订单详情"));
    horizontalLayout->addWidget(buttonOrderDetail);
    // A fixed gap of 60 pixels between the last button and the right end of the bar.
    horizontalLayout->addItem(new QSpacerItem(60, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    gridLayout->addWidget(widget_top, 0, 0);

    // colour list
    widget_colorArea = new QWidget(widget);
    widget_colorArea->setObjectName(QStringLiteral("widget_colorArea"));
    // An explicit minimum takes precedence over the one Qt would derive from the layout, which
    // would be 200 because of the list's fixed width; so the grid may narrow this column down to
    // 100.
    widget_colorArea->setMinimumWidth(100);
    widget_colorArea->setMaximumWidth(200);
    verticalLayout_3 = new QVBoxLayout(widget_colorArea);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    colorBackgroundWidget = new QWidget(widget_colorArea);
    colorBackgroundWidget->setObjectName(QStringLiteral("colorBackgroundWidget"));
    // An alpha of 100 out of 255 is about 39 percent white, so the background stays visible behind
    // the heading. The "#" selector keeps the rule from reaching the label inside.
    colorBackgroundWidget->setStyleSheet(QStringLiteral(
            "#colorBackgroundWidget{background: rgba(255,255,255,100); border: none;}"));
    horizontalLayout_3 = new QHBoxLayout(colorBackgroundWidget);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    // With the label's minimum of 40 the heading is at least 15 + 40 + 15 = 70 pixels high.
    horizontalLayout_3->setContentsMargins(20, 15, 20, 15);
    label = new QLabel(QObject::tr("色卡"), colorBackgroundWidget);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(40);
    label->setStyleSheet(QStringLiteral("background-color: #ff4400; color: white; font-weight: 75;"
                                        " font-size: 15pt; font-family: \"微软雅黑\";"));
    horizontalLayout_3->addWidget(label);
    verticalLayout_3->addWidget(colorBackgroundWidget);

    colorListView = new VXBaseView(widget_colorArea);
    colorListView->setObjectName(QStringLiteral("colorListView"));
    // Expanding in height, the list takes what the heading above it leaves.
    colorListView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    colorListView->setFixedWidth(200);
    colorListView->setStyleSheet(QStringLiteral(
            "#colorListView{background: rgba(255,255,255,100); padding-left: 30px;}"));
    // Eliding in the middle keeps both the start and the end of a long text readable.
    colorListView->setTextElideMode(Qt::ElideMiddle);
    colorListView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalLayout_3->addWidget(colorListView);
    // Row 0, column 1, spanning two rows and one column, so the list stands beside both the bar
    // and the picture.
    gridLayout->addWidget(widget_colorArea, 0, 1, 2, 1);

    // product picture
    graphicsView = new VXProductGraphicsView(widget);
    // The sheet below finds the view by this name and the viewport as a direct child whose class
    // is exactly QWidget, which is what the leading dot means. A viewport of a derived class would
    // not be matched.
    graphicsView->setObjectName(QStringLiteral("graphicsView"));
    // Only the view and its viewport: a bare rule would reach its menus too,
    // and a see-through menu shows black where no compositor runs.
    graphicsView->setStyleSheet(QStringLiteral(
            "#graphicsView, #graphicsView > .QWidget {background: transparent; border: none;}"));
    gridLayout->addWidget(graphicsView, 1, 0);

    // tabs
    bottomWidget = new QWidget(widget);
    bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    bottomWidget->setMaximumHeight(200);
    bottomWidget->setStyleSheet(QStringLiteral("#bottomWidget{background: rgba(255,255,255,100);}"));
    verticalLayout_4 = new QVBoxLayout(bottomWidget);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    widget_bomArea = new QWidget(bottomWidget);
    widget_bomArea->setObjectName(QStringLiteral("widget_bomArea"));
    widget_bomArea->setMinimumHeight(150);
    widget_bomArea->setMaximumHeight(200);
    verticalLayout = new QVBoxLayout(widget_bomArea);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    tabWidget = new QTabWidget(widget_bomArea);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setFixedHeight(200);
    // Hover and selected rules weigh the same, so the later one wins: the chosen tab keeps its
    // white title while the pointer is over it. Swapping the two rules would turn it orange again.
    tabWidget->setStyleSheet(QStringLiteral(
            "QTabWidget::pane{border: none;}"
            "QTabBar::tab{background: transparent; min-width: 80px; min-height: 30px; color: black;}"
            "QTabBar::tab:hover{color: #ff4400;}"
            // orange on the dark tab could not be read: the chosen title is
            // white, the orange its underline
            "QTabBar::tab:selected{background: rgba(0, 0, 0, 150); color: white;"
            " border-bottom: 3px solid #ff4400;}"));
    verticalLayout->addWidget(tabWidget);
    verticalLayout_4->addWidget(widget_bomArea);
    // Row 2, column 0, spanning one row and both columns.
    gridLayout->addWidget(bottomWidget, 2, 0, 1, 2);

    // the colour list and the tabs lie over the picture
    widget_top->raise();
    // Each raise puts a widget above all its siblings, so the order of the calls is the stacking
    // order: from bottom to top the bar, the picture, the colour list, the tabs.
    graphicsView->raise();
    widget_colorArea->raise();
    bottomWidget->raise();
}
