/*
 * Builds the widget tree of the pricing panel: a header bar with the close button, a scrolling
 * form of caption and value rows, and a bottom bar with the cart and the order button. Small
 * helpers make the recurring cells, and setupUi puts them in from top to bottom, since the order
 * of the addRow calls is the order on the screen. The widgets belong to their Qt parents; the
 * pointers stay in the members of ProductDetailWgtForm for others to fill. No signal is connected
 * here.
 */
#include "productdetailwgtform.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A free function has no class context to translate in, so the context is named outright.
// ShoppingCartRow looks its size and remark words up in the same context, so captions and cart
// rules read alike in each language.
QString tr(const char *text)
{
    return QCoreApplication::translate("ProductDetailWgt", text);
}

// Names the text colour as well as the ground, since a widget's own sheet wins over the white one
// that the form hands down.
const char *const kGrey = "background-color: rgb(240, 240, 240);color: rgb(56, 56, 56);";

// The left cell of a row. The least size of 60 by 30 keeps the caption column even and gives the
// row its height, also while the value beside it is still empty.
QLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    label->setMinimumSize(60, 30);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QLatin1String(kGrey));
    return label;
}

// The right cell of a row, empty until somebody sets its text. The colour goes into the style
// sheet as it stands, so it must be written the way a sheet wants it, such as "rgb(255, 68, 0)".
QLabel *value(QWidget *parent, const char *name, const QString &colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);color: %1;padding-right: 10px;")
                                 .arg(colour));
    return label;
}

// A size input with its unit after it, on the grey of the value cells.
QWidget *sizeCell(QWidget *parent, QLineEdit *&edit, const char *editName, QLabel *&unit, const char *unitName)
{
    auto *cell = new QWidget(parent);
    cell->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    auto *layout = new QHBoxLayout(cell);
    // The 10 pixels on the right match the padding of the value cells, so the unit ends where the
    // figures above and below it end.
    layout->setContentsMargins(0, 0, 10, 0);
    layout->setSpacing(5);
    // The input and the unit are references to the form's own pointers: they are set here, and
    // only the cell around them is returned.
    edit = new QLineEdit(cell);
    edit->setObjectName(QLatin1String(editName));
    // The placeholder is the number that an empty input stands for in getWidth and getHeight, so
    // the two must change together.
    edit->setPlaceholderText(QStringLiteral("1000"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setStyleSheet(QStringLiteral("background-color: white;border: 1px solid rgb(222, 222, 222);"));
    unit = new QLabel(tr("毫米"), cell);
    unit->setObjectName(QLatin1String(unitName));
    unit->setStyleSheet(QLatin1String(kGrey));
    // The stretch gives the input all the spare width, and the unit keeps just what its text
    // needs.
    layout->addWidget(edit, 1);
    layout->addWidget(unit);
    return cell;
}

} // namespace

// Fills an empty form and must run once, before any member is read, as they are null until then. A
// second call on the same form would meet the layout of the first, and a widget takes only one.
void ProductDetailWgtForm::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("ProductDetailWgt"));
    form->setWindowTitle(QStringLiteral("Form"));
    form->resize(kWidth, 250);
    // A sheet without a selector reaches the children too: a widget below that wants another
    // ground or a border has to say so in its own sheet.
    form->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);\nborder: none;"));

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    frame = new QFrame(form);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral("background-color: rgb(0,0,0);\nborder: none;"));
    frame->setMinimumHeight(45);
    auto *header = new QHBoxLayout(frame);
    // The stretch comes before the button and so pushes it to the right edge.
    header->addStretch();
    btnClose = new QPushButton(frame);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(20, 20);
    btnClose->setCursor(Qt::PointingHandCursor);
    btnClose->setStyleSheet(QStringLiteral("border-image: url(:/images/order_close_white.png);"));
    header->addWidget(btnClose);
    verticalLayout->addWidget(frame);

    scrollArea = new QScrollArea(form);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // Lets the rows follow the width of the viewport; without it they would keep their own size
    // when the panel is made wider.
    scrollArea->setWidgetResizable(true);
    // Made without a parent, because setWidget below hands it to the scroll area, which then owns
    // it.
    scrollAreaWgt = new QWidget;
    scrollAreaWgt->setObjectName(QStringLiteral("scrollAreaWgt"));
    formLayout = new QFormLayout(scrollAreaWgt);
    // No gap between caption and value makes them one grey band, while the 2 pixels between rows
    // let the white ground through as a dividing line.
    formLayout->setHorizontalSpacing(0);
    formLayout->setVerticalSpacing(2);
    formLayout->setContentsMargins(0, 0, 0, 0);

    label = caption(scrollAreaWgt, "label", tr("单价"));
    labelMoneyUnit = value(scrollAreaWgt, "labelMoneyUnit", QStringLiteral("rgb(255, 68, 0)"));
    formLayout->addRow(label, labelMoneyUnit);

    label_3 = caption(scrollAreaWgt, "label_3", tr("总价"));
    labelMoneyAll = new QPushButton(scrollAreaWgt);
    labelMoneyAll->setObjectName(QStringLiteral("labelMoneyAll"));
    // the figure reads on the panel's grey, the opening mark beside it at its
    // own size (stretched behind the text, the mark hid the figure)
    labelMoneyAll->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);border: none;"
                                                "color: rgb(255, 68, 0);padding-right: 10px;text-align: right;"));
    // Right to left puts the icon on the right of the figure instead of before it.
    labelMoneyAll->setLayoutDirection(Qt::RightToLeft);
    labelMoneyAll->setIcon(QIcon(QStringLiteral(":/images/productPriceDetailBtnClose.png")));
    labelMoneyAll->setIconSize(QSize(16, 16));
    formLayout->addRow(label_3, labelMoneyAll);

    // Left empty and without a layout here. A row added with a single widget spans both columns,
    // so price rows placed in it can use the full width.
    detail_price_widget = new QWidget(scrollAreaWgt);
    detail_price_widget->setObjectName(QStringLiteral("detail_price_widget"));
    // no set least width here or on the attributes: it would override what
    // the rows in them need, and squeeze them
    formLayout->addRow(detail_price_widget);

    labelWidth = caption(scrollAreaWgt, "labelWidth", tr("宽"));
    // One call does two things: it sets editWidth and labelWidthUnit through the references and
    // returns the cell for the row.
    formLayout->addRow(labelWidth, sizeCell(scrollAreaWgt, editWidth, "editWidth", labelWidthUnit, "labelWidthUnit"));
    labelHeight = caption(scrollAreaWgt, "labelHeight", tr("高"));
    formLayout->addRow(labelHeight,
                       sizeCell(scrollAreaWgt, editHeight, "editHeight", labelHeightUnit, "labelHeightUnit"));

    label_2 = caption(scrollAreaWgt, "label_2", tr("品名"));
    labelName = value(scrollAreaWgt, "labelName", QStringLiteral("rgb(56,56,56)"));
    formLayout->addRow(label_2, labelName);

    label_4 = caption(scrollAreaWgt, "label_4", tr("备注"));
    editRemark = value(scrollAreaWgt, "editRemark", QStringLiteral("rgb(56,56,56)"));
    editRemark->setText(tr("备注"));
    formLayout->addRow(label_4, editRemark);

    // Spans both columns like the price breakdown and also starts without a layout, for the
    // attribute rows to come.
    attrWidget = new QWidget(scrollAreaWgt);
    attrWidget->setObjectName(QStringLiteral("attrWidget"));
    formLayout->addRow(attrWidget);

    // Handed over last, when the rows and their layout are in place, since the scroll area goes by
    // the layout of the widget it is given.
    scrollArea->setWidget(scrollAreaWgt);
    // With stretch 1 the rows take the spare height, and the bars above and below keep theirs.
    verticalLayout->addWidget(scrollArea, 1);

    frame_2 = new QFrame(form);
    frame_2->setObjectName(QStringLiteral("frame_2"));
    frame_2->setMinimumHeight(45);
    auto *bottom = new QHBoxLayout(frame_2);
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    labelCart = new QLabel(frame_2);
    labelCart->setObjectName(QStringLiteral("labelCart"));
    // As high as the order button beside it, 46, so the two fill the bar side by side without a
    // step.
    labelCart->setFixedSize(60, 46);
    labelCart->setCursor(Qt::PointingHandCursor);
    labelCart->setAlignment(Qt::AlignCenter);
    bottom->addWidget(labelCart);
    btnPlace = new QPushButton(tr("下单"), frame_2);
    btnPlace->setObjectName(QStringLiteral("btnPlace"));
    btnPlace->setFixedHeight(46);
    btnPlace->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    btnPlace->setCursor(Qt::PointingHandCursor);
    btnPlace->setStyleSheet(
            QStringLiteral("background-color: rgb(255, 68, 0);\ncolor: rgb(255,255,255);\nborder: none;"));
    bottom->addWidget(btnPlace, 1);
    verticalLayout->addWidget(frame_2);
}
