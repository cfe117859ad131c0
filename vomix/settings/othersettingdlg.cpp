/*
 * Builds a frameless dialog of five settings pages in a stack, with one tab button for each page
 * and a single save button. Saving gathers the values of all five pages into one request to the
 * helper object and closes the dialog. The helper's signal brings the answer back, and the answer
 * decides, part by part, whether a page stores its values or reads the stored ones back. Tabs and
 * pages are tied together by position alone, so both must keep the same order.
 */
#include "othersettingdlg.h"

#include "advertisementsetting.h"
#include "button.h"
#include "colorsettingwidget.h"
#include "customerservice.h"
#include "othersettingdlgutil.h"
#include "productsetting.h"
#include "warndlg.h"
#include "watermarkwidget.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const char *const kTabColour = "#E6E6E6";
} // namespace

OtherSettingDlg::OtherSettingDlg(QWidget *parent)
    : QDialog(parent)
    , m_util(new OtherSettingDlgUtil(this))
{
    setObjectName(QStringLiteral("OtherSettingDlg"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);

    m_stack = new QStackedWidget(this);
    m_advertisement = new AdvertisementSetting;
    m_waterMark = new WaterMarkWidget;
    m_color = new ColorSettingWidget;
    m_customerService = new CustomerService;
    m_product = new ProductSetting;
    // The pages are made without a parent; addWidget() hands them to the stack, which deletes them
    // along with the dialog. The casts give the braced list a single element type. The order fixes
    // the page indexes: announcement 0, watermark 1, colour 2, customer service 3, product 4.
    for (QWidget *page : {static_cast<QWidget *>(m_advertisement), static_cast<QWidget *>(m_waterMark),
                          static_cast<QWidget *>(m_color), static_cast<QWidget *>(m_customerService),
                          static_cast<QWidget *>(m_product)})
        m_stack->addWidget(page);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    const QList<QPair<const char *, QString>> captions{{"btnNoticeTab", tr("公告设置")},
                                                       {"btnWaterMarkTab", tr("水印设置")},
                                                       {"btnColorTab", tr("色卡设置")},
                                                       {"btnCustomerServiceTab", tr("客服设置")},
                                                       {"btnBomTab", tr("产品设置")}};
    // Tabs are appended in caption order, so tab i belongs to stack page i. The connections below
    // pick tabs by the same position; a caption put in the middle would shift those after it.
    for (const auto &caption : captions) {
        auto *tab = new Button(this);
        tab->setObjectName(QLatin1String(caption.first));
        tab->setText(caption.second);
        tab->setFixedSize(120, 40);
        tab->setAlignment(Qt::AlignCenter);
        tabs->addWidget(tab);
        m_tabs << tab;
    }
    tabs->addStretch();
    connect(m_tabs.at(0), &Button::clicked, this, &OtherSettingDlg::showNoticeSetting);
    connect(m_tabs.at(1), &Button::clicked, this, &OtherSettingDlg::showWaterMarkSetting);
    connect(m_tabs.at(2), &Button::clicked, this, &OtherSettingDlg::showColorSetting);
    connect(m_tabs.at(3), &Button::clicked, this, &OtherSettingDlg::showCustomerServiceSetting);
    connect(m_tabs.at(4), &Button::clicked, this, &OtherSettingDlg::showBomTabSetting);

    auto *btnSave = new Button(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setText(tr("保存"));
    btnSave->setFixedSize(120, 40);
    btnSave->setAlignment(Qt::AlignCenter);
    btnSave->setBackgroundColor(QStringLiteral("#FE4500"));
    connect(btnSave, &Button::clicked, this, &OtherSettingDlg::doSave);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnSave);

    auto *column = new QVBoxLayout(this);
    column->addLayout(tabs);
    column->addWidget(m_stack, 1);
    column->addLayout(bottom);

    connect(m_util, &OtherSettingDlgUtil::sSaveDone, this, &OtherSettingDlg::saveDone);
    // Comes last because it needs the filled tab list as well as the filled stack.
    showPage(0);
}

int OtherSettingDlg::currentPage() const
{
    return m_stack->currentIndex();
}

// Repaints every tab on each call, so the former tab need not be remembered. With index 2, tabs 0,
// 1, 3 and 4 turn grey, tab 2 turns white and the colour page comes up.
void OtherSettingDlg::showPage(int index)
{
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setBackgroundColor(i == index ? QStringLiteral("white") : QLatin1String(kTabColour));
    m_stack->setCurrentIndex(index);
}

void OtherSettingDlg::showNoticeSetting()
{
    showPage(0);
}

void OtherSettingDlg::showWaterMarkSetting()
{
    showPage(1);
}

void OtherSettingDlg::showColorSetting()
{
    showPage(2);
}

void OtherSettingDlg::showCustomerServiceSetting()
{
    showPage(3);
}

void OtherSettingDlg::showBomTabSetting()
{
    showPage(4);
}

// Makes the pages load their settings again without sending anything.
void OtherSettingDlg::doReset()
{
    m_advertisement->loadSettings();
    m_waterMark->loadSettings();
    m_color->loadSettings();
    m_customerService->loadSettings();
    m_product->loadSettings();
}

// Five maps go out, but saveDone() judges them by three flags: the colour, customer service and
// product values are stored or dropped together.
void OtherSettingDlg::doSave()
{
    // the dialog closes with the send, so the button cannot be pressed twice
    m_util->save({{QStringLiteral("advertise"), m_advertisement->settingsMap()},
                  {QStringLiteral("waterMark"), m_waterMark->settingsMap()},
                  {QStringLiteral("colorSetting"), m_color->settingsMap()},
                  {QStringLiteral("factory"), m_customerService->settingsMap()},
                  {QStringLiteral("tabSet"), m_product->tabSetMap()}});
    close();
}

void OtherSettingDlg::saveOtherPages()
{
    // The product page keeps the colour card switch too; here the colour
    // page's box is the one sent, so it is stored last.
    m_product->saveSettings();
    m_customerService->saveSettings();
    m_color->saveSettings();
}

// An unreadable answer leaves the pages and the stored values as they are, without a message. When
// everything was taken, all pages are stored and both signals go out. Otherwise each part is
// handled by its own flag.
void OtherSettingDlg::saveDone(QString content)
{
    const OtherSettingDlgUtil::Answer answer = OtherSettingDlgUtil::readAnswer(content);
    if (!answer.valid)
        return;
    if (answer.all) {
        m_advertisement->saveSettings();
        m_waterMark->saveSettings();
        saveOtherPages();
        emit sAdvertisementUpdate();
        emit sDataUpdate();
        return;
    }
    // Collects the names of the refused parts, each of the first two with its own trailing comma.
    // If only the watermark is refused, the user reads "水印,保存失败"; if the announcement is refused
    // too, "广告,水印,保存失败".
    QString message;
    if (answer.advertise) {
        m_advertisement->saveSettings();
        emit sAdvertisementUpdate();
    } else {
        message = tr("广告,");
        m_advertisement->loadSettings();
    }
    if (answer.waterMark) {
        m_waterMark->saveSettings();
    } else {
        message += tr("水印,");
        m_waterMark->loadSettings();
    }
    if (answer.otherSetting) {
        saveOtherPages();
        emit sDataUpdate();
    } else {
        message += tr("颜色设置,厂家QQ,素材设置");
        m_color->loadSettings();
        m_customerService->loadSettings();
        m_product->loadSettings();
    }
    // exec() blocks until the message is closed, so the signals for the accepted parts have
    // already gone out by then.
    WarnDlg dialog(window());
    dialog.setText(message + tr("保存失败"));
    dialog.exec();
}
