/*
 * Lays out product, announcement, watermark and music pages in one scrolling column and saves
 * without a button. When the program hides the page, hideEvent() calls doSave(), which sends the
 * values of the first three through the helper object; its signal leads to saveDone(), which
 * stores the accepted parts and reloads the refused ones. An accepted announcement is also written
 * to the local database table. The music page takes no part in this round trip.
 */
#include "othersettingdlgex.h"

#include "advertisementsetting.h"
#include "musicdlg.h"
#include "othersettingdlgutil.h"
#include "productsetting.h"
#include "vdatabase.h"
#include "warndlg.h"
#include "watermarkwidget.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSqlQuery>
#include <QVBoxLayout>

OtherSettingDlgEx::OtherSettingDlgEx(QWidget *parent)
    : QWidget(parent)
    , m_util(new OtherSettingDlgUtil(this))
{
    setObjectName(QStringLiteral("OtherSettingDlgEx"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Must come before the content is built, whose fixed width is taken from width() below. On a
    // screen with 1920 available pixels the content becomes 1920 wide; without a screen the
    // widget's default width is used.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    m_product = new ProductSetting;
    m_advertisement = new AdvertisementSetting;
    m_waterMark = new WaterMarkWidget;
    m_music = new MusicDlg;

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    // Adds a title, a rule and the page itself. The object names let a style sheet address each
    // title and rule separately.
    const auto addPart = [column](const char *header, const QString &title, const char *line, QWidget *page) {
        auto *label = new QLabel(title);
        label->setObjectName(QLatin1String(header));
        column->addWidget(label);
        auto *rule = new QLabel;
        rule->setObjectName(QLatin1String(line));
        column->addWidget(rule);
        column->addWidget(page);
    };
    addPart("lblProduct", tr("产品相关"), "lblProductLine", m_product);
    addPart("lblAdvertise", tr("公告设置"), "lblAdvertiseLine", m_advertisement);
    addPart("lblWatermark", tr("水印设置"), "lblWatermarkLine", m_waterMark);
    addPart("lblMusic", tr("背景音乐"), "lblMusicLine", m_music);
    column->addSpacing(50);
    column->addSpacing(50);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("contentWidget"));
    content->setFixedWidth(width());
    auto *centred = new QHBoxLayout(content);
    centred->addStretch();
    // Placing the column in the content's layout also gives the labels and pages made above their
    // parent, and so their owner.
    centred->addLayout(column);
    centred->addStretch();

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // The content must have its layout before it is handed to the scroll area, which takes
    // ownership of it.
    m_scrollArea->setWidget(content);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_scrollArea);

    QFile style(QStringLiteral(":/images/othersettingdlgex.css"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));

    connect(m_util, &OtherSettingDlgUtil::sSaveDone, this, &OtherSettingDlgEx::saveDone);
}

void OtherSettingDlgEx::doReset()
{
    m_advertisement->loadSettings();
    m_waterMark->loadSettings();
    m_product->loadSettings();
}

// Switching to another tab hides the page from within the program, so the event is not spontaneous
// and the values are sent, even if nothing was edited. Minimising comes from the window system and
// sends nothing.
void OtherSettingDlgEx::hideEvent(QHideEvent *event)
{
    // a minimised program hides the page too, but the user has not left it
    if (!event->spontaneous())
        doSave();
    QWidget::hideEvent(event);
}

// The colour values come from the product page here, as there is no separate colour page.
void OtherSettingDlgEx::doSave()
{
    // sent as the user leaves the page, with no button of its own: no send guard
    m_util->save({{QStringLiteral("advertise"), m_advertisement->settingsMap()},
                  {QStringLiteral("waterMark"), m_waterMark->settingsMap()},
                  {QStringLiteral("colorSetting"), m_product->colorSettingMap()},
                  {QStringLiteral("tabSet"), m_product->tabSetMap()}});
}

// The placeholders are filled by position, so the key list must keep the column order of the
// statement: content, url, color, font.
void OtherSettingDlgEx::updateLocalDB()
{
    const QVariantMap values = m_advertisement->settingsMap();
    // the table holds the one announcement row
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE advertisement SET content = ?, url = ?, color = ?, font = ?"));
    for (const char *key : {"content", "url", "color", "font"})
        query.addBindValue(values.value(QLatin1String(key)).toString());
    query.exec();
}

// An unreadable answer ends early: nothing is stored or reloaded, so the edits stay on the page.
// Otherwise each part follows its own flag. With the announcement taken and the watermark refused,
// the first is stored and copied to the local table, the second is reloaded, and the message
// starts with "水印,".
void OtherSettingDlgEx::saveDone(QString content)
{
    const OtherSettingDlgUtil::Answer answer = OtherSettingDlgUtil::readAnswer(content);
    if (!answer.valid) {
        // a time-out or an answer that cannot be read: nothing is known to be saved
        WarnDlg dialog(window());
        dialog.setText(tr("保存失败"));
        dialog.exec();
        return;
    }
    if (answer.all) {
        m_advertisement->saveSettings();
        updateLocalDB();
        m_waterMark->saveSettings();
        m_product->saveSettings();
        emit sAdvertisementUpdate();
        emit sDataUpdate();
        return;
    }
    QString message;
    if (answer.advertise) {
        m_advertisement->saveSettings();
        updateLocalDB();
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
        m_product->saveSettings();
        emit sDataUpdate();
    } else {
        message += tr("颜色设置,厂家QQ,素材设置");
        m_product->loadSettings();
    }
    WarnDlg dialog(window());
    dialog.setText(message + tr("保存失败"));
    dialog.exec();
}
