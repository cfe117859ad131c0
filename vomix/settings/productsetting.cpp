/*
 * Shows a column of product switches and two buttons, one resetting dealer prices and one opening
 * the background pictures. The boxes themselves hold the state: loadSettings() fills them, the two
 * map methods read them out as "1" or "0", and saveSettings() writes them to system_setting and to
 * the local settings. The constructor loads nothing, so loadSettings() has to run before the maps
 * are read or anything is saved; otherwise every switch counts as off.
 */
#include "productsetting.h"

#include "productbackgroundsettingwidget.h"
#include "productsettingutil.h"
#include "tiplabel.h"
#include "vsetting.h"
#include "warndlg.h"
#include "popupwindow.h"

#include <QCheckBox>
#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

using Fendal::VSetting;

namespace {
// The text form used by colorSettingMap() and tabSetMap(), "1" or "0". saveSettings() stores
// numbers instead and does not go through here.
QString flag(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

ProductSetting::ProductSetting(QWidget *parent)
    : QWidget(parent)
    , m_util(new ProductSettingUtil)
{
    setObjectName(QStringLiteral("ProductSetting"));
    setWindowTitle(QStringLiteral("Form"));
    resize(378, 360);
    setMinimumHeight(300);
    setMaximumHeight(360);

    // Installed on the page before the first addSwitch(), which adds its box through layout() and
    // would find a null pointer there otherwise.
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(20, 10, 20, 10);
    m_ckbColor = addSwitch("ckbColor", tr("自动生成色卡"));
    m_ckbUploadPro = addSwitch("ckbUploadPro", tr("允许经销商上传产品(仅针对移动端)"));
    m_ckbShowFrame = addSwitch("ckbShowFrame", tr("显示框料"));
    m_ckbShowContent = addSwitch("ckbShowContent", tr("显示目录"));
    m_ckbGroup = addSwitch("ckbGroup", tr("设置产品成组"));
    m_ckbPicHandle = addSwitch("ckbPicHandle", tr("图片降糙"));
    m_ckbSetPriceEachClient = addSwitch("ckbSetPriceEachClient", tr("经销商设置不同价格"));
    m_ckbQRCodeMall = addSwitch("ckbQRCodeMall", tr("显示二维码商城入口"));

    m_btnReset = new QPushButton(tr("重置报价"), this);
    m_btnReset->setObjectName(QStringLiteral("pushButton"));
    // at least their old size, and as wide as their words in the window's
    // font: a fixed width cut 设置产品背景
    m_btnReset->setMinimumSize(80, 30);
    m_btnReset->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(m_btnReset);
    m_btnBackground = new QPushButton(tr("设置产品背景"), this);
    m_btnBackground->setObjectName(QStringLiteral("productBGSettingBtn"));
    m_btnBackground->setMinimumSize(100, 30);
    m_btnBackground->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(m_btnBackground);
    column->addStretch();

    // Hidden but not dropped: both boxes are still loaded, put into tabSetMap() and saved, so the
    // values stored for them survive a visit to this page.
    m_ckbSetPriceEachClient->hide();
    m_ckbShowFrame->hide();

    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);

    setStyleSheet(QStringLiteral(
        "QCheckBox{font-family:\"Microsoft YaHei\";font-size:14px;}"
        "QCheckBox::indicator:unchecked{image:url(:/images/setting_checkbox_unchecked.png);}"
        "QCheckBox::indicator:checked{image:url(:/images/setting_checkbox_checked.png);}"));

    // One tip is kept for the life of the page and shown again with a new text each time.
    m_tip = new TipLabel(this);
    m_tip->hide();

    connect(m_btnReset, &QPushButton::clicked, this, &ProductSetting::cleanUpAllPrice);
    connect(m_btnBackground, &QPushButton::clicked, this, &ProductSetting::setProductBG);
}

ProductSetting::~ProductSetting()
{
    // The helper is created without a parent, so nothing else deletes it.
    delete m_util;
}

// Makes a box and appends it to the page's layout, so the order of the calls is the order on
// screen.
QCheckBox *ProductSetting::addSwitch(const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    layout()->addWidget(box);
    return box;
}

void ProductSetting::loadSettings()
{
    const QVariantMap values = m_util->loadSystemSetting();
    // Any number but 0 means on, which suits both forms saveSettings() writes: 2 from a check
    // state and 1 from the price switch. A column missing from the map gives 0, so its box is
    // cleared.
    const auto on = [&values](const char *column) { return values.value(QLatin1String(column)).toInt() != 0; };
    m_ckbUploadPro->setChecked(on("client_upload"));
    m_ckbShowFrame->setChecked(on("show_frameview"));
    m_ckbShowContent->setChecked(on("show_content"));
    m_ckbGroup->setChecked(on("is_product_bind"));
    m_ckbPicHandle->setChecked(on("picture_handle"));
    m_ckbSetPriceEachClient->setChecked(on("set_price_each_client"));
    m_ckbQRCodeMall->setChecked(on("show_wechat_mall"));
    // The colour card switch comes from the local settings alone; system_setting holds no value
    // for it here.
    m_ckbColor->setChecked(VSetting().value(QStringLiteral("generate_color")).toBool());
}

QVariantMap ProductSetting::colorSettingMap() const
{
    return {{QStringLiteral("isCheck"), flag(m_ckbColor)}};
}

// The keys here differ from the column names in loadSettings(): "frame" carries the switch read
// from show_frameview, and "is_show" the one read from show_wechat_mall.
QVariantMap ProductSetting::tabSetMap() const
{
    return {{QStringLiteral("frame"), flag(m_ckbShowFrame)},
            {QStringLiteral("catalog"), flag(m_ckbShowContent)},
            {QStringLiteral("product_bind"), flag(m_ckbGroup)},
            {QStringLiteral("client_upload"), flag(m_ckbUploadPro)},
            {QStringLiteral("picture_handle"), flag(m_ckbPicHandle)},
            {QStringLiteral("set_price_each_client"), flag(m_ckbSetPriceEachClient)},
            {QStringLiteral("is_show"), flag(m_ckbQRCodeMall)}};
}

void ProductSetting::saveSettings()
{
    // Stored as 1 or 0, while the other switches store their Qt check state, which is 2 when
    // ticked and 0 when not. A reader of these values should test for non-zero and not compare
    // with 1.
    const int priceEachClient = m_ckbSetPriceEachClient->isChecked() ? 1 : 0;
    const QVariantMap values{{QStringLiteral("state"), int(m_ckbShowFrame->checkState())},
                             {QStringLiteral("checkState"), int(m_ckbShowContent->checkState())},
                             {QStringLiteral("groupState"), int(m_ckbGroup->checkState())},
                             {QStringLiteral("client_upload"), int(m_ckbUploadPro->checkState())},
                             {QStringLiteral("picture_handle"), int(m_ckbPicHandle->checkState())},
                             {QStringLiteral("set_price_each_client"), priceEachClient},
                             {QStringLiteral("show_wechat_mall"), int(m_ckbQRCodeMall->checkState())}};
    m_util->saveSystemSetting(values);

    // A local copy of three of the switches, under the same keys and in the same number form as
    // above, plus the colour switch, which is saved nowhere else in this method.
    VSetting settings;
    settings.setValue(QStringLiteral("picture_handle"), int(m_ckbPicHandle->checkState()));
    settings.setValue(QStringLiteral("set_price_each_client"), priceEachClient);
    settings.setValue(QStringLiteral("show_content"), int(m_ckbShowContent->checkState()));
    settings.setValue(QStringLiteral("generate_color"), m_ckbColor->isChecked());
}

// Resets the dealers' retail prices after a confirmation. Any answer but 1, such as closing the
// dialog, leaves them untouched.
void ProductSetting::cleanUpAllPrice()
{
    WarnDlg dialog(window());
    dialog.setTitle(tr("警告"));
    dialog.setText(tr("此操作将还原所有经销商零售价！"));
    const int agreed = dialog.exec();
    qDebug() << "[ProductSetting] reset prices answered" << agreed;
    if (agreed != 1)
        return;
    // The success text appears only on this exact reply.
    if (m_util->resetClientPrices() == QLatin1String("yesyesyes"))
        m_tip->showText(tr("重置成功！"));
}

ProductBackgroundSettingWidget *ProductSetting::backgroundWindow() const
{
    return m_background;
}

void ProductSetting::setProductBG()
{
    // Shown before the window is made, because its constructor waits for all the background
    // pictures to download.
    m_tip->showText(tr("正在加载中..."));
    // a window of its own each time; it goes when it is closed
    auto *window = new ProductBackgroundSettingWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A QPointer: it turns null once the closed window is deleted, so backgroundWindow() does not
    // return a dangling pointer.
    m_background = window;
    PopupWindow::showOver(window, this);
}
