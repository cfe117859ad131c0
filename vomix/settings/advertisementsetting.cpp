/*
 * Edits an announcement: its text, link, colour and font. The constructor only builds the widgets;
 * loadSettings must run to fill them from the database row with id 1 and from the stored settings.
 * Text and link are then read back from the widgets, while colour and font live in members that
 * applyTextStyle puts on the editor after each change. saveSettings writes text and link to both
 * stores, colour and font to the settings alone.
 */
#include "advertisementsetting.h"

#include "button.h"
#include "colordlg.h"
#include "textedit.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VSetting;

namespace {
const char *const kContentKey = "advertisement_content";
const char *const kUrlKey = "advertisement_url";
const char *const kColorKey = "advertisement_color";
const char *const kFontKey = "advertisement_font";
} // namespace

AdvertisementSetting::AdvertisementSetting(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AdvertisementSetting"));
    setFixedSize(1000, 360);
    setAutoFillBackground(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    m_lnUrl = new QLineEdit(this);
    m_lnUrl->setObjectName(QStringLiteral("lnUrl"));
    m_lnUrl->setFixedHeight(35);
    m_lnUrl->setPlaceholderText(tr("公告链接"));

    m_btnFont = new Button(this);
    m_btnFont->setObjectName(QStringLiteral("btnFont"));
    m_btnFont->setFixedSize(85, 37);
    m_btnFont->setText(tr("选择字体"));
    m_btnColor = new Button(this);
    m_btnColor->setObjectName(QStringLiteral("btnColor"));
    m_btnColor->setFixedSize(85, 37);
    m_btnColor->setText(tr("选择颜色"));

    m_txtContent = new TextEdit(this);
    m_txtContent->setObjectName(QStringLiteral("txtContent"));
    m_txtContent->setStyleSheet(QStringLiteral("font: 75 20pt \"微软雅黑\";"));
    m_txtContent->setOverwriteMode(false);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(9);
    buttons->addWidget(m_btnFont);
    buttons->addWidget(m_btnColor);
    buttons->addStretch();

    auto *column = new QVBoxLayout;
    column->setSpacing(15);
    column->setContentsMargins(0, 20, 0, 35);
    column->addWidget(m_lnUrl);
    column->addLayout(buttons);
    column->addWidget(m_txtContent);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(column, 0, 0);

    // The selectors go by the object names set above, so a renamed widget loses its style. Of
    // equally specific rules the later wins: the buttons get the gray border but keep the 5px
    // radius, and the editor ends up with 10px.
    setStyleSheet(QStringLiteral(
        "*{font-family:\"Microsoft YaHei\";font-size:14px;}"
        "#AdvertisementSetting{background:#F0F0F0;}"
        "#lnUrl,#txtContent,#btnColor,#btnFont{border:1px solid #DEDEDE;border-radius:5px;}"
        "#txtContent{border-radius:10px;}"
        "#btnColor,#btnFont{border:1px solid gray;background:white;padding-left:10px;}"
        "#lnUrl{padding-left:20px;}"));

    m_btnFont->hide();
    connect(m_btnColor, &Button::clicked, this, &AdvertisementSetting::setColor);
    connect(m_btnFont, &Button::clicked, this, &AdvertisementSetting::setFont);
}

// Gives decimal "red,green,blue", such as "255,128,0", the form loadSettings splits again.
QString AdvertisementSetting::colorText() const
{
    // an invalid colour reads as black, as the page shows it
    const QColor color = m_color.isValid() ? m_color : QColor(0, 0, 0);
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Replaces the editor's whole style sheet, including the one from the constructor, so colour and
// font must be written together each time.
void AdvertisementSetting::applyTextStyle()
{
    const QColor color = m_color.isValid() ? m_color : QColor(0, 0, 0);
    const QString style = QStringLiteral("color: rgb(%1,%2,%3);").arg(color.red()).arg(color.green()).arg(color.blue())
                          + tr("font-family:\"%1\";font-size:%2pt;").arg(m_font.family()).arg(m_font.pointSize());
    m_txtContent->setStyleSheet(style);
}

void AdvertisementSetting::loadSettings()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // If the query fails or the row is missing, the link and text members keep their earlier
    // values.
    if (query.exec(QStringLiteral("select * from advertisement where id = 1"))) {
        while (query.next()) {
            m_url = query.value(QStringLiteral("url")).toString();
            m_content = query.value(QStringLiteral("content")).toString();
        }
    }

    const VSetting settings;
    // An unset value splits into one empty part, not three, and leaves m_color as it was.
    const QStringList rgb = settings.value(QLatin1String(kColorKey)).toString().split(QLatin1Char(','));
    if (rgb.size() == 3)
        m_color = QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());

    // Expects "family,points", such as "Arial,12". Any other number of parts selects the default
    // family at 9 points; a size that is 0 or no number keeps the font's present size.
    const QStringList font = settings.value(QLatin1String(kFontKey)).toString().split(QLatin1Char(','));
    if (font.size() == 2) {
        m_font.setFamily(font.at(0));
        const int points = font.at(1).toInt();
        if (points > 0)
            m_font.setPointSize(points);
    } else {
        m_font.setFamily(tr("微软雅黑"));
        m_font.setPointSize(9);
    }
    applyTextStyle();

    m_lnUrl->setText(m_url);
    if (Qt::mightBeRichText(m_content))
        m_txtContent->setHtml(m_content);
    else
        m_txtContent->setPlainText(m_content);
}

// The text is stored as plain text, even when loadSettings showed it as HTML.
void AdvertisementSetting::saveSettings()
{
    const QString content = m_txtContent->toPlainText();
    const QString url = m_lnUrl->text();
    VSetting settings;
    settings.setValue(QLatin1String(kContentKey), content);
    settings.setValue(QLatin1String(kUrlKey), url);
    settings.setValue(QLatin1String(kColorKey), colorText());
    settings.setValue(QLatin1String(kFontKey), QStringLiteral("%1,%2").arg(m_font.family()).arg(m_font.pointSize()));

    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // An UPDATE creates no row, so the one with id 1 has to exist for the database to take the
    // values.
    query.prepare(QStringLiteral("UPDATE advertisement SET content = ?, url = ? WHERE id = 1"));
    query.addBindValue(content);
    query.addBindValue(url);
    query.exec();
}

// Reads the widgets, so edits not yet saved are included. "font" carries only the point size, not
// the family.
QVariantMap AdvertisementSetting::settingsMap() const
{
    return {{QStringLiteral("content"), m_txtContent->toPlainText()},
            {QStringLiteral("url"), m_lnUrl->text()},
            {QStringLiteral("color"), colorText()},
            {QStringLiteral("font"), QString::number(m_font.pointSize())}};
}

void AdvertisementSetting::setColor()
{
    // Created on first use and kept. Connecting inside this branch matters: done at each opening,
    // colorSet would run several times per choice.
    if (!m_colorDlg) {
        m_colorDlg = new ColorDlg;
        // The page becomes the owner and deletes the dialog with itself; Qt::Window keeps it a
        // separate window instead of a widget embedded in the page.
        m_colorDlg->setParent(this, Qt::Window);
        m_colorDlg->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                   | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
        connect(m_colorDlg, &ColorDlg::colorSelected, this, &AdvertisementSetting::colorSet);
    }
    m_colorDlg->setCurrentColor(m_color.isValid() ? m_color : QColor(0, 0, 0));
    // Returns at once; the choice arrives later through colorSet.
    m_colorDlg->show();
}

// Changes only the member and the preview; the colour is stored when saveSettings runs.
void AdvertisementSetting::colorSet(QColor color)
{
    m_color = color;
    applyTextStyle();
}

void AdvertisementSetting::setFont()
{
    if (!m_fontDlg) {
        m_fontDlg = new QFontDialog(this);
        m_fontDlg->setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    }
    // Blocks until the dialog closes; after a cancel m_font is unchanged and the same style is
    // applied again.
    if (m_fontDlg->exec() == QDialog::Accepted)
        m_font = m_fontDlg->currentFont();
    applyTextStyle();
}
