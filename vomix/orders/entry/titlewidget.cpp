/*
 * Builds the tool bar shown over a product and keeps its buttons in step with one flag, m_editing.
 * The edit button runs UIchange, which tells the owner to save, swaps the view group and the edit
 * group, refreshes the tools and then flips the flag; UICancelChange goes back to viewing after a
 * confirmation. A click on a drawing tool settles checks and text colours here and is reported by
 * a signal with on or off. The bar does no drawing, saving or ordering itself. The owner does that
 * in its slots and answers through slots such as setEditable, setItemEditable and countChange.
 */
#include "titlewidget.h"

#include "backonescape.h"
#include "button.h"
#include "confirmdlg.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// Lays out the row from left to right: edit button, view group, single view tools, edit group,
// case button, and after a stretch the comment, options and close buttons. The groups are widgets
// of their own, so that UIchange can hide or show several buttons with one call. Editing starts
// off, hence the edit group and the case button start hidden.
TitleWidget::TitleWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleWidget"));
    setAutoFillBackground(true);
    setFixedHeight(50);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(49, 47, 48));
    setPalette(look);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);

    m_editButton = toolButton(QStringLiteral("editButton"), QStringLiteral("编辑"), this, row);

    m_viewBar = new QWidget(this);
    m_viewBar->setObjectName(QStringLiteral("viewBar"));
    auto *viewRow = new QHBoxLayout(m_viewBar);
    viewRow->setContentsMargins(0, 0, 0, 0);
    connect(toolButton(QStringLiteral("fullButton"), QStringLiteral("全屏"), m_viewBar, viewRow), &Button::clicked,
            this, &TitleWidget::showFull);
    connect(toolButton(QStringLiteral("orderButton"), QStringLiteral("下单"), m_viewBar, viewRow), &Button::clicked,
            this, &TitleWidget::sEditOrder);
    connect(toolButton(QStringLiteral("quickOrderButton"), QStringLiteral("快速下单"), m_viewBar, viewRow),
            &Button::clicked, this, &TitleWidget::sQuickOrder);
    row->addWidget(m_viewBar);

    // zoom, details and cases only make sense while looking at the product
    const struct {
        const char *name;
        // Read as UTF-8 because it holds Chinese, while the object names are plain ASCII and go
        // through Latin-1.
        const char *text;
        void (TitleWidget::*signal)();
    } viewTools[] = { { "largerButton", "放大", &TitleWidget::sLarger },
                      { "smallerButton", "缩小", &TitleWidget::sSmaller },
                      { "infoButton", "详情", &TitleWidget::sShowInfo } };
    for (const auto &tool : viewTools) {
        auto *holder = new QWidget(this);
        // The holder is named after its button: "infoButton" sits in "infoButtonWidget".
        holder->setObjectName(QString::fromLatin1(tool.name) + QStringLiteral("Widget"));
        auto *holderRow = new QHBoxLayout(holder);
        holderRow->setContentsMargins(0, 0, 0, 0);
        connect(toolButton(QString::fromLatin1(tool.name), QString::fromUtf8(tool.text), holder, holderRow),
                &Button::clicked, this, tool.signal);
        row->addWidget(holder);
        // refreshTools walks this list to show the tools when editing ends.
        m_viewWidgets << holder;
    }

    m_editBar = new QWidget(this);
    m_editBar->setObjectName(QStringLiteral("editBar"));
    auto *editRow = new QHBoxLayout(m_editBar);
    editRow->setContentsMargins(0, 0, 0, 0);
    m_penButton = toolButton(QStringLiteral("penButton"), QStringLiteral("画笔"), m_editBar, editRow);
    m_rectButton = toolButton(QStringLiteral("rectButton"), QStringLiteral("矩形"), m_editBar, editRow);
    m_ellipseButton = toolButton(QStringLiteral("ellipseButton"), QStringLiteral("椭圆"), m_editBar, editRow);
    m_polyButton = toolButton(QStringLiteral("polyButton"), QStringLiteral("多边形"), m_editBar, editRow);
    m_clipButton = toolButton(QStringLiteral("clipButton"), QStringLiteral("裁剪"), m_editBar, editRow);
    m_shapeButton = toolButton(QStringLiteral("shapeButton"), QStringLiteral("图层"), m_editBar, editRow);
    connect(m_penButton, &Button::clicked, this, &TitleWidget::penFlag);
    connect(m_rectButton, &Button::clicked, this, &TitleWidget::rectFlag);
    connect(m_ellipseButton, &Button::clicked, this, &TitleWidget::ellipseFlag);
    connect(m_polyButton, &Button::clicked, this, &TitleWidget::polyFlag);
    connect(m_clipButton, &Button::clicked, this, &TitleWidget::clipFlag);
    connect(m_shapeButton, &Button::clicked, this, &TitleWidget::doLayer);
    connect(toolButton(QStringLiteral("clearButton"), QStringLiteral("清除"), m_editBar, editRow), &Button::clicked,
            this, &TitleWidget::doClear);
    connect(toolButton(QStringLiteral("insertButton"), QStringLiteral("插入"), m_editBar, editRow),
            &Button::clicked, this, &TitleWidget::sInsert);
    connect(toolButton(QStringLiteral("colorButton"), QStringLiteral("颜色"), m_editBar, editRow), &Button::clicked,
            this, &TitleWidget::sColor);
    connect(toolButton(QStringLiteral("priceButton"), QStringLiteral("价格"), m_editBar, editRow), &Button::clicked,
            this, &TitleWidget::sPrice);
    connect(toolButton(QStringLiteral("formatButton"), QStringLiteral("格式"), m_editBar, editRow),
            &Button::clicked, this, &TitleWidget::sFormat);
    connect(toolButton(QStringLiteral("attributeButton"), QStringLiteral("属性"), m_editBar, editRow),
            &Button::clicked, this, &TitleWidget::sAttribute);
    row->addWidget(m_editBar);
    m_editBar->hide();

    m_dealerWidget = new QWidget(this);
    m_dealerWidget->setObjectName(QStringLiteral("dealerWidget"));
    auto *dealerRow = new QHBoxLayout(m_dealerWidget);
    dealerRow->setContentsMargins(0, 0, 0, 0);
    connect(toolButton(QStringLiteral("caseButton"), QStringLiteral("案例"), m_dealerWidget, dealerRow),
            &Button::clicked, this, &TitleWidget::sShowCase);
    row->addWidget(m_dealerWidget);
    // Stays hidden until UIchange ends an editing session and finds the dealer conditions met.
    m_dealerWidget->hide();

    row->addStretch();
    m_commentButton = toolButton(QStringLiteral("commentButton"), QStringLiteral(" 评论(0)"), this, row);
    // Widens the 56 pixels that toolButton sets, as countChange writes the count into this text.
    m_commentButton->setFixedWidth(80);
    connect(m_commentButton, &Button::clicked, this, &TitleWidget::sComment);
    m_moreButton = toolButton(QStringLiteral("moreButton"), QString(), this, row);
    m_moreButton->setFixedSize(20, 20);
    m_moreButton->setImage(QStringLiteral(":images/other_set_down.png"));
    // The lambda reads m_moreWidget at the time of the click, so it can be connected here although
    // the pop-up is created further down.
    connect(m_moreButton, &Button::clicked, this, [this] {
        if (m_moreWidget->isVisible())
            hideMoreWidget();
        else
            showMoreOptions();
    });
    connect(toolButton(QStringLiteral("closeButton"), QStringLiteral("关闭"), this, row), &Button::clicked, this,
            &TitleWidget::sClose);

    // the pop-up floats over the owner below the bar, so it belongs to the owner
    m_moreWidget = new QWidget(parent ? parent : this);
    m_moreWidget->setObjectName(QStringLiteral("moreWidget"));
    m_moreWidget->setAutoFillBackground(true);
    auto *moreColumn = new QVBoxLayout(m_moreWidget);
    moreColumn->setContentsMargins(2, 2, 2, 2);
    auto *setPrice = new Button(m_moreWidget);
    setPrice->setObjectName(QStringLiteral("setPriceButton"));
    setPrice->setText(QStringLiteral("价格设置"));
    setPrice->setTextColor(QStringLiteral("black"));
    moreColumn->addWidget(setPrice);
    connect(setPrice, &Button::clicked, this, [this] {
        hideMoreWidget();
        emit sSetPrice(m_prices);
    });
    m_moreWidget->hide();
    // As a child of the owner the pop-up would outlive the bar, so its deletion is tied to the end
    // of the bar here.
    connect(this, &QObject::destroyed, m_moreWidget, &QObject::deleteLater);

    connect(m_editButton, &Button::clicked, this, &TitleWidget::UIchange);

    // Escape in the editor the bar heads first folds the options away, then
    // does what 关闭 does
    QPointer<TitleWidget> bar(this);
    // The callback is installed on the owner, which can outlive the bar. The QPointer turns null
    // once the bar is deleted, and the callback then does nothing.
    BackOnEscape::install(parent ? parent : this, [bar] {
        if (!bar)
            return;
        if (bar->m_moreWidget->isVisible())
            bar->hideMoreWidget();
        else
            emit bar->sClose();
    });
}

// Creates a tool in the common style and appends it to `layout`, so the order of the calls is the
// order on screen. `parent` is the widget that carries `layout`: hiding a group works through that
// parent. Callers may change the size afterwards.
Button *TitleWidget::toolButton(const QString &name, const QString &text, QWidget *parent, QHBoxLayout *layout)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setTextColor(QStringLiteral("white"));
    button->setFixedSize(56, 30);
    layout->addWidget(button);
    return button;
}

// The tools that have a checked state, shared by the two reset loops. The layer button is left out
// because doLayer gives it no on state.
QList<Button *> TitleWidget::tools() const
{
    return { m_penButton, m_rectButton, m_ellipseButton, m_polyButton, m_clipButton };
}

// The price option hands out the first map with sSetPrice; the second is kept just to be read back
// through priceDetails.
void TitleWidget::setPriceData(const QVariantMap &prices, const QVariantMap &details)
{
    m_prices = prices;
    m_priceDetails = details;
}

void TitleWidget::resetToolColors()
{
    for (Button *tool : tools())
        tool->setTextColor(QStringLiteral("white"));
}

void TitleWidget::uncheckTools()
{
    for (Button *tool : tools())
        tool->setChecked(false);
}

// Black text marks the tool in use. The tools in `others` lose their check but not their colour,
// so callers run resetToolColors first.
void TitleWidget::turnOn(Button *tool, const QList<Button *> &others)
{
    tool->setTextColor(QStringLiteral("black"));
    tool->setChecked(true);
    for (Button *other : others)
        other->setChecked(false);
}

// All five tools turn white first, so switching off needs no more colour work and switching on
// leaves one black button. With the pen checked, a call for it returns false and leaves it
// unchecked and white; with the pen unchecked, it returns true and leaves it checked and black.
bool TitleWidget::toggleTool(Button *tool, const QList<Button *> &others)
{
    resetToolColors();
    if (tool->isChecked()) {
        tool->setChecked(false);
        return false;
    }
    turnOn(tool, others);
    return true;
}

// The toggle runs before the signal goes out, so a slot on sPen finds the buttons in their new
// state. The ellipse and the polygon work the same way.
void TitleWidget::penFlag()
{
    emit sPen(toggleTool(m_penButton, { m_rectButton, m_polyButton, m_ellipseButton }));
}

void TitleWidget::ellipseFlag()
{
    emit sEllipse(toggleTool(m_ellipseButton, { m_rectButton, m_polyButton, m_clipButton, m_penButton }));
}

void TitleWidget::polyFlag()
{
    emit sPoly(toggleTool(m_polyButton, { m_rectButton, m_ellipseButton, m_penButton }));
}

// UIchange calls this too, right after refreshTools dropped the checks. It then takes the on
// branch, so editing starts with the rectangle in use.
void TitleWidget::rectFlag()
{
    // the owner hears of the rectangle before the other tools let go
    resetToolColors();
    if (m_rectButton->isChecked()) {
        m_rectButton->setChecked(false);
        emit sRect(false);
        return;
    }
    // A directly connected slot runs here with the rectangle still unchecked and the former tool
    // still checked. turnOn comes last and settles the checks.
    emit sRect(true);
    turnOn(m_rectButton, { m_clipButton, m_polyButton, m_ellipseButton, m_penButton });
}

// Keeps the order of rectFlag when switching on: signal first, then the checks.
void TitleWidget::clipFlag()
{
    resetToolColors();
    if (m_clipButton->isChecked()) {
        m_clipButton->setChecked(false);
        emit sClip(false);
        return;
    }
    emit sClip(true);
    turnOn(m_clipButton, { m_rectButton, m_ellipseButton });
}

// The checks go before the signal, so the owner clears with no drawing tool checked.
void TitleWidget::doClear()
{
    uncheckTools();
    emit sClear();
}

void TitleWidget::doLayer()
{
    resetToolColors();
    uncheckTools();
    emit sLayer();
}

// Ends the tool in use and reports it by its off signal before the buttons are enabled or
// disabled, for either value of `on`. The chain stops at the first checked tool, so at most one
// off signal goes out. The pen takes no part in this and keeps its state.
void TitleWidget::setItemEditable(bool on)
{
    if (m_rectButton->isChecked()) {
        m_rectButton->setChecked(false);
        emit sRect(false);
    } else if (m_ellipseButton->isChecked()) {
        m_ellipseButton->setChecked(false);
        emit sEllipse(false);
    } else if (m_polyButton->isChecked()) {
        m_polyButton->setChecked(false);
        emit sPoly(false);
    } else if (m_clipButton->isChecked()) {
        m_clipButton->setChecked(false);
        emit sClip(false);
    }
    for (Button *button : { m_rectButton, m_ellipseButton, m_polyButton, m_clipButton, m_shapeButton })
        button->setEnabled(on);
}

void TitleWidget::setEditable()
{
    m_editButton->setEnabled(true);
}

// A count of 3 gives " 评论(3)", in the same form as the text set at construction.
void TitleWidget::countChange(int count)
{
    m_commentButton->setText(QStringLiteral(" 评论(") + QString::number(count) + QLatin1Char(')'));
}

void TitleWidget::clearPriceData()
{
    m_prices.clear();
    m_priceDetails.clear();
}

void TitleWidget::priceWarn()
{
    WarnDlg dialog(window());
    dialog.setText(QStringLiteral("素材单位不匹配！如果素材单位是平方，计算价格自动按照一平方米。") + QString(31, QLatin1Char(' '))
                   + QStringLiteral("如果需要详细报价请点击购买按钮输入门的详细参数"));
    dialog.exec();
}

void TitleWidget::showMoreOptions()
{
    if (m_moreWidget->isVisible())
        return;
    // The position is read in the bar's coordinates and used in the owner's; the two agree when
    // the bar sits at the owner's top left corner. The offset of 57 drops the pop-up below the
    // bar, which is 50 high: a button at (300, 15) puts it at (290, 72).
    m_moreWidget->move(m_moreButton->x() - 10, m_moreButton->y() + 57);
    m_moreWidget->setFixedSize(80, 60);
    const QString picture = QStringLiteral(":images/other_set_up.png");
    m_moreButton->setImages(picture, picture, picture);
    m_moreWidget->show();
    // The pop-up is created together with the bar, so widgets the owner adds later would be
    // stacked above it without this.
    m_moreWidget->raise();
}

void TitleWidget::hideMoreWidget()
{
    if (!m_moreWidget->isVisible())
        return;
    m_moreWidget->hide();
    const QString picture = QStringLiteral(":images/other_set_down.png");
    m_moreButton->setImages(picture, picture, picture);
}

// Runs before the caller flips m_editing, so the flag still names the mode being left: false means
// that editing is about to start. Called after the flip, it would take the wrong branch.
void TitleWidget::refreshTools()
{
    uncheckTools();
    if (!m_editing) {
        for (Button *button : { m_rectButton, m_ellipseButton, m_polyButton, m_clipButton, m_shapeButton })
            button->setVisible(true);
    } else {
        for (QWidget *widget : qAsConst(m_viewWidgets))
            widget->setVisible(true);
        m_moreButton->setVisible(true);
    }
}

// One button serves both directions, and sDosave goes out in both. During that signal isEditing()
// still gives the old mode: false when editing is about to start, true when an edit is to be
// saved.
void TitleWidget::UIchange()
{
    // the owner enables the button again once its save is done
    m_editButton->setEnabled(false);
    // Sent after the button was disabled, so a slot that calls setEditable straight away is not
    // undone.
    emit sDosave();
    if (!m_editing) {
        m_viewBar->hide();
        m_editButton->setText(QStringLiteral("保存"));
        m_editBar->show();
        m_moreButton->hide();
    } else {
        m_viewBar->show();
        m_editButton->setText(QStringLiteral("编辑"));
        m_editBar->hide();
        m_moreButton->show();
        // A missing user_type reads as empty text, which differs from "0" and so counts as a
        // dealer. The case button also needs the dealer flag to be "1".
        const bool dealer = Fendal::VSetting().value(QStringLiteral("user_type")).toString() != QLatin1String("0");
        m_dealerWidget->setVisible(m_dealerFlag == QLatin1String("1") && dealer);
    }
    refreshTools();
    m_editing = !m_editing;
    if (m_editing)
        rectFlag();
    update();
}

// Meant to be called while editing is on: it brings the view group back without asking for the
// mode and then flips the flag, which gives false. A dialog result other than 1 leaves the bar and
// the edit as they are.
void TitleWidget::UICancelChange()
{
    {
        // The inner scope destroys the dialog before sDoConfirm goes out, so the owner's slots do
        // not run while it still exists.
        ConfirmDlg confirm(this);
        confirm.setTitle(QStringLiteral("提示"));
        confirm.setText(QStringLiteral("取消后本次编辑内容将不会保存,确认取消?"));
        if (confirm.exec() != 1)
            return;
    }
    emit sDoConfirm();
    m_viewBar->show();
    m_editButton->setText(QStringLiteral("编辑"));
    m_editBar->hide();
    m_moreButton->show();
    refreshTools();
    m_editing = !m_editing;
    if (m_editing)
        rectFlag();
    update();
}
