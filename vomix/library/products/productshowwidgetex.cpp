#include "productshowwidgetex.h"

#include "backonescape.h"
#include "button.h"
#include "catelogex.h"
#include "dataprocesserex.h"
#include "productinfo.h"
#include "productlistview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

static void initProductPickerPictures()
{
    Q_INIT_RESOURCE(productpicker);
}

namespace {

// Draws a scroll bar's two arrow buttons as one pair: the far one is the
// near one's picture mirrored. The style draws them a pixel apart, and the
// edge line towards the groove on the near one only.
class PairedArrowStyle : public QProxyStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionSlider rest = *bar;
        rest.subControls &= ~(SC_ScrollBarAddLine | SC_ScrollBarSubLine);
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);

        const QRect near = subControlRect(control, bar, SC_ScrollBarSubLine, widget);
        const QRect far = subControlRect(control, bar, SC_ScrollBarAddLine, widget);
        if (bar->subControls & SC_ScrollBarSubLine)
            painter->drawImage(near, nearArrow(bar, bar->activeSubControls & SC_ScrollBarSubLine, painter, widget));
        if ((bar->subControls & SC_ScrollBarAddLine) && far.size() == near.size()) {
            const bool vertical = bar->orientation == Qt::Vertical;
            const QImage arrow = nearArrow(bar, bar->activeSubControls & SC_ScrollBarAddLine, painter, widget);
            painter->drawImage(far, arrow.mirrored(!vertical, vertical));
        }
    }

private:
    // The near arrow button as the style draws it, pressed or not, over the
    // groove beneath it: a picture without holes, alike wherever it is put.
    QImage nearArrow(const QStyleOptionSlider *bar, bool active, QPainter *painter, const QWidget *widget) const
    {
        QStyleOptionSlider button = *bar;
        button.subControls = SC_ScrollBarGroove | SC_ScrollBarSubLine;
        button.activeSubControls = active ? SC_ScrollBarSubLine : SC_None;
        if (!active)
            button.state &= ~QStyle::State_Sunken;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage whole((QSizeF(bar->rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(ratio);
        whole.fill(bar->palette.color(QPalette::Window));
        {
            QPainter onto(&whole);
            onto.translate(-bar->rect.topLeft());
            QProxyStyle::drawComplexControl(CC_ScrollBar, &button, &onto, widget);
        }
        const QRect near = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSubLine, widget)
                                   .translated(-bar->rect.topLeft());
        QImage arrow = whole.copy(QRectF(QPointF(near.topLeft()) * ratio, QSizeF(near.size()) * ratio).toRect());
        arrow.setDevicePixelRatio(ratio);
        return arrow;
    }
};

// The close button's mark, white straight on the orange title: the shared
// close picture brings a grey round of its own, made for light title bars.
QPixmap closeMark(const QSize &size)
{
    QPixmap mark(size);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    const QRectF round = QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1);
    painter.drawEllipse(round);
    const qreal arm = round.width() * 0.2;
    const QPointF centre = round.center();
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    return mark;
}

// One for every picker: it lives as long as the program's scroll bars.
QStyle *pairedArrowStyle()
{
    static QStyle *style = new PairedArrowStyle;
    return style;
}

} // namespace

ProductShowWidgetEx::ProductShowWidgetEx(QWidget *parent)
    : QWidget(parent)
{
    static const bool loaded = [] {
        initProductPickerPictures();
        return true;
    }();
    Q_UNUSED(loaded)
    setWindowFlags(Qt::FramelessWindowHint);
    // Escape leaves the picker as its close button does; shown over a page
    // it takes the keys from that page, and a click on it takes them back
    BackOnEscape::install(this, [this] { close(); });
    setFocusPolicy(Qt::ClickFocus);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
    }

    m_catelog = new CatelogEx;
    m_catelog->setObjectName(QStringLiteral("catelog"));
    m_catelog->setFixedSize(240, 560);
    m_productView = new ProductListView;
    m_productView->setObjectName(QStringLiteral("productView"));
    m_productView->setFlow(QListView::LeftToRight);
    // The list scrolls itself, downwards only: its rows wrap at the width
    // it is given, and all of them can be reached.
    m_productView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_productView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_productView->verticalScrollBar()->setStyle(pairedArrowStyle());
    m_productView->setStyleSheet(QStringLiteral("padding:0px"));
    m_titleBack = new QLabel;
    m_titleBack->setObjectName(QStringLiteral("titleBack"));
    m_titleBack->setFixedSize(980, 50);
    m_contentBack = new QLabel;
    m_contentBack->setObjectName(QStringLiteral("contentBack"));
    m_contentBack->setFixedSize(980, 564);
    m_allBack = new QLabel;
    m_allBack->setObjectName(QStringLiteral("allBack"));
    m_lblTitle = new QLabel(tr("全部产品"));
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblSearch = new QLabel;
    m_lblSearch->setObjectName(QStringLiteral("lblSearch"));
    m_lblSearch->setFixedSize(40, 35);
    m_txtSearch = new QLineEdit;
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setFixedSize(210, 35);
    m_txtSearch->setPlaceholderText(tr("请输入搜索内容:"));
    m_btnClose = new Button;
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(18, 18);
    m_btnClose->setImage(closeMark(m_btnClose->size()));
    m_btnOk = new Button;
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setText(tr("确 定"));
    m_btnOk->setTextColor(255, 255, 255);
    m_btnOk->setFixedSize(100, 35);
    m_btnOk->hide();
    m_btnCancel = new Button;
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setText(tr("取 消"));
    m_btnCancel->setFixedSize(100, 35);
    m_btnCancel->hide();
    m_scrollArea = new QScrollArea;
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // only the frame of the list, as large as the room it has
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(m_productView);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_allBack);
    auto *centre = new QVBoxLayout(m_allBack);
    auto *row = new QHBoxLayout;
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(m_titleBack);
    column->addWidget(m_contentBack);
    row->addStretch();
    row->addLayout(column);
    row->addStretch();
    centre->addStretch();
    centre->addLayout(row);
    centre->addStretch();

    auto *title = new QHBoxLayout(m_titleBack);
    title->setContentsMargins(20, 0, 20, 0);
    title->addWidget(m_lblTitle);
    title->addStretch();
    title->addWidget(m_btnClose);

    auto *content = new QHBoxLayout(m_contentBack);
    content->setContentsMargins(0, 0, 0, 1);
    content->setSpacing(0);
    content->addWidget(m_catelog);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    auto *search = new QHBoxLayout;
    search->setContentsMargins(20, 20, 20, 20);
    search->addStretch();
    search->addWidget(m_txtSearch);
    search->addWidget(m_lblSearch);
    right->addLayout(search);
    // the list's margins come from the layout: margins of the scroll area's
    // own style are taken off the list's height as well as its width
    auto *list = new QHBoxLayout;
    list->setContentsMargins(20, 0, 20, 0);
    list->addWidget(m_scrollArea);
    right->addLayout(list);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 20, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addSpacing(20);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    right->addLayout(buttons);
    right->addSpacing(30);
    content->addLayout(right);

    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    connect(m_btnCancel, &Button::clicked, this, &QWidget::close);
    connect(m_productView, &ProductListView::sProclicked, this, &ProductShowWidgetEx::sProclicked);
    connect(m_catelog, &CatelogEx::sCatelogClicked, this, &ProductShowWidgetEx::loadProductByCid);
    connect(m_txtSearch, &QLineEdit::textChanged, this, &ProductShowWidgetEx::doSearch);

    setStyleSheet(QStringLiteral(
        "* { font-family: \"Microsoft YaHei\"; font-size: 16px; }"
        "ProductShowWidgetEx { background: transparent; }"
        "#allBack { background: transparent; }"
        "#titleBack { background: rgb(255,58,0); border-top-left-radius: 5px; border-top-right-radius: 5px; }"
        "#contentBack { background: white; border-bottom-left-radius: 5px; border-bottom-right-radius: 5px; }"
        "#lblSearch { background: rgb(255,58,0) url(:/images/product_magnifier.png) no-repeat center; border-top-right-radius: 5px; border-bottom-right-radius: 5px; }"
        "#btnOk, #btnCancel { border-radius: 5px; }"
        "#lblTitle { color: white; }"
        "#txtSearch { border: 1px solid #DEDEDE; border-top-left-radius: 5px; border-bottom-left-radius: 5px; padding-left: 10px; font-size: 14px; }"
        "#btnOk { color: white; background: rgb(255,28,0); }"
        "#btnCancel { background: #DADADA; }"
        "#catelog { border-radius: 5px; }"
        "#scrollArea { border: none; }"));
    // black text by the palette, not the style sheet: a style sheet's colour
    // would draw the search field's hint as dark as what is typed
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::ButtonText, Qt::black);
    setPalette(colours);
    QPalette fieldColours = m_txtSearch->palette();
    fieldColours.setColor(QPalette::Text, Qt::black);
    fieldColours.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    m_txtSearch->setPalette(fieldColours);
    m_catelog->mode = 0;
    m_catelog->loadProductCatelog();
}

ProductShowWidgetEx::~ProductShowWidgetEx()
{
    delete m_worker;
}

void ProductShowWidgetEx::setOffline(bool offline)
{
    m_offline = offline;
    m_productView->setOffline(offline);
}

void ProductShowWidgetEx::fillProducts(const QString &, const QString &json)
{
    m_productView->fillProducts(json);
}

void ProductShowWidgetEx::loadProduct(const QString &cid)
{
    if (!m_worker)
        m_worker = new DataProcesserEx(m_productView);
    m_worker->request(cid);
}

void ProductShowWidgetEx::loadProductByCid(const QString &id, const QString &)
{
    loadProduct(id);
    m_productView->verticalScrollBar()->setValue(m_productView->verticalScrollBar()->minimum());
}

void ProductShowWidgetEx::doSearch(const QString &text)
{
    m_productView->filter(text);
}

void ProductShowWidgetEx::doCurrentCellClicked()
{
    m_catelog->cellClicked();
}

void ProductShowWidgetEx::showProduct()
{
    m_productView->show();
}

void ProductShowWidgetEx::coverParent()
{
    if (QWidget *parent = parentWidget())
        setGeometry(parent->rect());
}

bool ProductShowWidgetEx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        coverParent();
    return QWidget::eventFilter(watched, event);
}

void ProductShowWidgetEx::showEvent(QShowEvent *event)
{
    // the window may have been moved or resized while the picker was hidden
    coverParent();
    QWidget::showEvent(event);
}

void ProductShowWidgetEx::paintEvent(QPaintEvent *)
{
    // An opaque dim backdrop: a see-through one would leave the window's
    // buttons showing under the picker, looking as if they could be pressed.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 40, 40));
}

