/*
 * Keeps the pointers to the panel's widgets, so that code outside the layout can fill and connect
 * them. The members are null until setupUi has run. The form passed to it owns the widgets through
 * Qt's parent chain, so nothing is deleted here and the pointers must not be used once the form is
 * gone.
 */
#ifndef PRODUCTDETAILWGTFORM_H
#define PRODUCTDETAILWGTFORM_H

class QFormLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The widgets of the add-to-cart form, laid out on it by setupUi.
class ProductDetailWgtForm
{
public:
    void setupUi(QWidget *form);

    // The form's own width, the least it is shown at.
    static constexpr int kWidth = 220;

    QVBoxLayout *verticalLayout = nullptr;
    QFrame *frame = nullptr;
    QPushButton *btnClose = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWgt = nullptr;
    QFormLayout *formLayout = nullptr;
    QLabel *label = nullptr;
    QLabel *labelMoneyUnit = nullptr;
    QLabel *label_3 = nullptr;
    // A button in spite of its name, so it can be clicked as well as show the total.
    QPushButton *labelMoneyAll = nullptr;
    QWidget *detail_price_widget = nullptr;
    QLabel *labelWidth = nullptr;
    QLineEdit *editWidth = nullptr;
    QLabel *labelWidthUnit = nullptr;
    QLabel *labelHeight = nullptr;
    QLineEdit *editHeight = nullptr;
    QLabel *labelHeightUnit = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *labelName = nullptr;
    QLabel *label_4 = nullptr;
    // A label in spite of its name: the remark is shown, not typed.
    QLabel *editRemark = nullptr;
    QWidget *attrWidget = nullptr;
    QFrame *frame_2 = nullptr;
    QLabel *labelCart = nullptr;
    QPushButton *btnPlace = nullptr;
};

#endif // PRODUCTDETAILWGTFORM_H
