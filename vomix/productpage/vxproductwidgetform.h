/*
 * Gathers the product page's widgets and layouts in one object, whose setupUi creates them and
 * fills the pointers. They are null until that call and are valid afterwards as long as the page
 * lives, since the page owns the widgets and this class deletes nothing.
 */
#ifndef VXPRODUCTWIDGETFORM_H
#define VXPRODUCTWIDGETFORM_H

// Forward declarations are enough for pointers; code that calls into one of these classes has to
// include its header itself.
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TitleBar;
class VXBaseView;
class VXProductGraphicsView;

// The widgets of the product page, laid out on the page by setupUi.
class VXProductWidgetForm
{
public:
    // Must run before any member is used. The page becomes the parent of all that is built.
    void setupUi(QWidget *page);

    // setupUi gives each object the name of its member, and several style sheets select by that
    // name, so a member, its object name and its sheet are to be renamed together.
    QVBoxLayout *verticalLayout_2 = nullptr;
    TitleBar *widget_3 = nullptr;
    QWidget *widget = nullptr;
    QGridLayout *gridLayout = nullptr;
    QWidget *widget_top = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *btn_back = nullptr;
    QPushButton *btn_quitRoom = nullptr;
    QPushButton *btn_moreProduct = nullptr;
    QPushButton *btn_enterRoom = nullptr;
    QPushButton *buttonExport = nullptr;
    QPushButton *buttonRoomEdit = nullptr;
    QPushButton *buttonDescription = nullptr;
    QPushButton *buttonProductQRCode = nullptr;
    QPushButton *buttonOrderDetail = nullptr;
    QWidget *widget_colorArea = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QWidget *colorBackgroundWidget = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *label = nullptr;
    VXBaseView *colorListView = nullptr;
    VXProductGraphicsView *graphicsView = nullptr;
    QWidget *bottomWidget = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QWidget *widget_bomArea = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QTabWidget *tabWidget = nullptr;
};

#endif // VXPRODUCTWIDGETFORM_H
