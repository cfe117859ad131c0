/*
 * Builds the price settings page from two rows: a slide switch for showing something at start,
 * with the initial password written beside it, and a button for changing the password that reveals
 * supply prices. The initial password is read from the stored settings, with a built-in value
 * standing in when none is stored. Looks are set by one style sheet that finds the widgets by
 * object name.
 */
#include "pricesettingwidget.h"

#include "button.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char *const InitialPricePasswordKey = "initial_price_password";
const char *const InitialPricePasswordDefault = "472958";

// The name must match the "#" selectors in the constructor's style sheet. Names without a rule
// there, such as lblShow, get only the general font and colour.
QLabel *priceLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

PriceSettingWidget::PriceSettingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PriceSettingWidget"));
    resize(1032, 451);
    // The indicator rules turn the radio button into a slide switch by drawing one picture for
    // unchecked and another for checked. Their 70 by 30 size equals the button's minimum size set
    // below, so the two should change together.
    setStyleSheet(QStringLiteral(
            "*{font-family:\"Microsoft YaHei\";font-size:14px;color:#6A6A6A;}"
            "#lblStart,#lblView{font-size:16px;}"
            "#lblNotShow{padding-left:5px;}"
            "#btnPwd{background-color:white;border-radius:5px;width:85px;padding-left:17px;max-height:35px;}"
            "#rbSlide::indicator{width:70px;height:30px;}"
            "#rbSlide::indicator:unchecked{image:url(:images/setting_slide_off.png);}"
            "#rbSlide::indicator:checked{image:url(:images/setting_slide_on.png);}"
            "#topWidget,#bottomWidget{border-bottom:1px solid #CCCCCC;}"));

    auto *outer = new QHBoxLayout(this);
    outer->addSpacing(12);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 50, 0, 0);
    outer->addLayout(column);
    outer->addSpacing(12);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("topWidget"));
    top->setMinimumSize(1000, 100);
    auto *topRow = new QHBoxLayout(top);
    topRow->setSpacing(20);
    topRow->setContentsMargins(0, 50, 0, 50);
    auto *startColumn = new QVBoxLayout;
    startColumn->setSpacing(15);
    startColumn->setContentsMargins(50, 0, 40, 0);
    startColumn->addWidget(priceLabel(QStringLiteral("lblStart"), tr("启动时打开"), top));
    // The text is put together once, while the page is built; a password stored afterwards does
    // not change this label by itself.
    m_lblPwd = priceLabel(QStringLiteral("lblPwd"), tr("初始密码为:") + initialPricePassword(), top);
    startColumn->addWidget(m_lblPwd);
    topRow->addLayout(startColumn);
    topRow->addWidget(priceLabel(QStringLiteral("lblNotShow"), tr("不显示"), top));
    // As the only radio button in its parent, it can be switched off again by a click. A second
    // one beside it under the same parent would make the two exclude each other.
    m_rbSlide = new QRadioButton(top);
    m_rbSlide->setObjectName(QStringLiteral("rbSlide"));
    m_rbSlide->setMinimumSize(70, 30);
    topRow->addWidget(m_rbSlide);
    topRow->addWidget(priceLabel(QStringLiteral("lblShow"), tr("显示"), top));
    topRow->addStretch();
    column->addWidget(top);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    bottom->setMinimumSize(1000, 145);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setSpacing(20);
    bottomRow->setContentsMargins(0, 50, 0, 50);
    auto *viewColumn = new QVBoxLayout;
    viewColumn->setSpacing(15);
    viewColumn->setContentsMargins(50, 0, 58, 0);
    viewColumn->addWidget(priceLabel(QStringLiteral("lblView"), tr("查看供货价密码"), bottom));
    viewColumn->addWidget(priceLabel(QStringLiteral("lblOnline"), tr("需要联网"), bottom));
    bottomRow->addLayout(viewColumn);
    m_btnPwd = new Button(bottom);
    m_btnPwd->setObjectName(QStringLiteral("btnPwd"));
    m_btnPwd->setText(tr("修改密码"));
    bottomRow->addWidget(m_btnPwd);
    bottomRow->addStretch();
    column->addWidget(bottom);
    column->addStretch();
}

// An empty stored value counts as not set, so an empty initial password cannot be configured: with
// nothing stored the built-in value is returned, otherwise the stored text unchanged.
QString PriceSettingWidget::initialPricePassword()
{
    const QString stored = Fendal::VSetting().text(QLatin1String(InitialPricePasswordKey));
    return stored.isEmpty() ? QString::fromLatin1(InitialPricePasswordDefault) : stored;
}
