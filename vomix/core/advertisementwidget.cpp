/*
 * Shows one line of coloured text, moves it to the left by timer when it is wider than the banner,
 * and opens its link on a click. Text and style come from the settings, the advertisement table or
 * a JSON notice, and are kept in members that the styling and the click read. Each path that shows
 * a text ends in startScrolling(), which measures the label and so has to run after text and font
 * are set.
 */
#include "advertisementwidget.h"

#include "adwidgetutil.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vsetting.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>

using Fendal::VSetting;

namespace {

const char *const kContentKey = "advertisement_content";
const char *const kUrlKey = "advertisement_url";
const char *const kColorKey = "advertisement_color";
const char *const kFontKey = "advertisement_font";

// The value goes in unchanged, so it has to be the inside of an rgb() term: "255,0,0" gives
// "color: rgb(255,0,0);".
QString colorStyle(const QString &colour)
{
    return QStringLiteral("color: rgb(") + colour + QStringLiteral(");");
}

} // namespace

AdvertisementWidget::AdvertisementWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AdvertisementWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(502, 100);
    setMaximumSize(502, 102);

    // placed by hand, not by a layout: the scroll moves it sideways
    m_label = new ClickedLabel(this);
    m_label->setObjectName(QStringLiteral("btnClickedPix"));
    m_label->setStyleSheet(QStringLiteral("font: 75 36pt \"微软雅黑\";\ncolor: rgb(255, 0, 0);"));
    m_label->setGeometry(0, 0, BannerWidth, 100);

    m_util = new AdWidgetUtil(this);
    setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint);
    initConnection();
}

AdvertisementWidget::~AdvertisementWidget()
{
    if (m_timer)
        m_timer->stop();
    // The timer is also a child of this widget. Deleting it here takes it out of the child list,
    // so QObject does not delete it a second time.
    delete m_timer;
}

void AdvertisementWidget::initConnection()
{
    // Unique connections keep a repeated call of this slot from making one click or one notice run
    // its handler twice.
    connect(m_label, &ClickedLabel::clicked, this, &AdvertisementWidget::doClicked,
            Qt::UniqueConnection);
    connect(m_util, &AdWidgetUtil::sAllNewsContent, this, &AdvertisementWidget::setupGroup,
            Qt::UniqueConnection);
}

bool AdvertisementWidget::isScrolling() const
{
    return m_timer && m_timer->isActive();
}

QFont AdvertisementWidget::fontFromValue(const QString &value)
{
    QFont font;
    const QStringList parts = value.split(QLatin1Char(','));
    // Only a value of exactly two parts is used: "Arial,36" sets family and size, while "36" alone
    // returns the default font. An empty family or a size that is not a positive number leaves
    // just that property at its default.
    if (parts.size() != 2)
        return font;
    if (!parts.at(0).isEmpty())
        font.setFamily(parts.at(0));
    const int points = parts.at(1).toInt();
    if (points > 0)
        font.setPointSize(points);
    return font;
}

void AdvertisementWidget::readSettings()
{
    VSetting setting;
    m_color = setting.value(QLatin1String(kColorKey)).toString();
    m_font = setting.value(QLatin1String(kFontKey)).toString();
    m_url = setting.value(QLatin1String(kUrlKey)).toString();
}

void AdvertisementWidget::applyText(const QString &text)
{
    m_label->setText(text);
    m_label->setStyleSheet(colorStyle(m_color));
    m_label->setFont(fontFromValue(m_font));
    show();
    startScrolling();
}

void AdvertisementWidget::showContent(const QString &content)
{
    readSettings();
    applyText(content);
}

void AdvertisementWidget::showStored()
{
    readSettings();
    QString text;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // A row found here overrides the link and colour just read from the settings. The font is not
    // taken from the row and stays the one of the settings.
    if (query.exec(QStringLiteral("select * from advertisement where id = 1"))) {
        while (query.next()) {
            m_url = query.value(QStringLiteral("url")).toString();
            m_color = query.value(QStringLiteral("color")).toString();
            text = query.value(QStringLiteral("content")).toString();
        }
    }
    applyText(text);
}

void AdvertisementWidget::startScrolling()
{
    m_label->ensurePolished(); // a style sheet font counts only once applied
    m_textWidth = QFontMetrics(m_label->font()).horizontalAdvance(m_label->text());
    m_startX = m_label->x();
    // A text 420 pixels wide fits into the 500 of the banner and stands centred without a timer;
    // one of 730 pixels gets a label of its full width and scrolls.
    if (m_textWidth <= BannerWidth) {
        m_label->setFixedSize(BannerWidth, 100);
        m_label->setAlignment(Qt::AlignCenter);
        if (m_timer)
            m_timer->stop();
        return;
    }
    // Made only for the first text that does not fit, so m_timer can stay null for the widget's
    // whole life and its other users test it first.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &AdvertisementWidget::moveWidget);
    }
    m_label->setFixedSize(m_textWidth, 100);
    m_timer->start(ScrollIntervalMs);
}

void AdvertisementWidget::moveWidget()
{
    // With a start of 0 and a text of 730 pixels, 73 ticks of 10 pixels take the label to -730,
    // just out of sight on the left. The next tick puts it back to 0 and the round begins again,
    // after about 7.4 seconds.
    if (m_offset < m_textWidth) {
        m_offset += ScrollStep;
        m_label->move(m_startX - m_offset, m_label->y());
    } else {
        m_label->move(0, m_label->y());
        m_offset = 0;
    }
}

void AdvertisementWidget::reStartPlay()
{
    // Stopped before the early returns below, so a hidden banner does not keep on ticking.
    if (m_timer)
        m_timer->stop();

    VSetting setting;
    QString text;
    // For user_type "1" the table row is the source and is copied into the settings; for other
    // values the settings alone are read. Without a row, or with an empty stored text, the banner
    // hides.
    if (setting.value(QStringLiteral("user_type")).toString() == QLatin1String("1")) {
        QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
        bool found = false;
        if (query.exec(QStringLiteral("select content, `url`,`color`,`font` from advertisement where id = 1 "))
            && query.next()) {
            found = true;
            text = query.value(0).toString();
            m_url = query.value(1).toString();
            m_color = query.value(2).toString();
            m_font = query.value(3).toString();
            setting.setValue(QLatin1String(kContentKey), text);
            setting.setValue(QLatin1String(kUrlKey), m_url);
            setting.setValue(QLatin1String(kColorKey), m_color);
            setting.setValue(QLatin1String(kFontKey), m_font);
        }
        if (!found) {
            hide();
            return;
        }
    } else {
        m_label->setText(QString());
        text = setting.value(QLatin1String(kContentKey)).toString();
        if (text.isEmpty()) {
            hide();
            return;
        }
        m_color = setting.value(QLatin1String(kColorKey)).toString();
        m_font = setting.value(QLatin1String(kFontKey)).toString();
        m_url = setting.value(QLatin1String(kUrlKey)).toString();
    }

    // One reading of the font value everywhere: "family,points". A bare
    // number, as older settings held, is the size in the banner's own family.
    QString family = QStringLiteral("微软雅黑");
    QString points = m_font;
    const QStringList parts = m_font.split(QLatin1Char(','));
    if (parts.size() == 2) {
        if (!parts.at(0).isEmpty())
            family = parts.at(0);
        points = parts.at(1);
    }
    QString style = colorStyle(m_color);
    // "SimHei,24" adds font: 75 24pt "SimHei", and a bare "24" does the same with the banner's own
    // family. A size that is not a positive number adds no font rule.
    if (points.toInt() > 0)
        style += tr("font: 75 ") + QString::number(points.toInt()) + QStringLiteral("pt \"") + family
                + QStringLiteral("\"");
    m_label->setStyleSheet(style);
    m_label->setText(text);
    // Position and offset go back together, because startScrolling() takes the label's present x
    // as the start from which moveWidget() subtracts the offset.
    m_label->move(0, m_label->y());
    m_offset = 0;
    show();
    startScrolling();
}

void AdvertisementWidget::setupGroup(QString text)
{
    qDebug() << "setup group";
    bool ok = true;
    const QVariant parsed = parse(text, ok);
    // A text that does not parse, or is not a JSON object, leaves the members and the stored
    // announcement as they were.
    if (!ok || parsed.type() != QVariant::Map)
        return;
    const QVariantMap object = parsed.toMap();
    const QString content = object.value(QStringLiteral("content")).toString();
    m_url = object.value(QStringLiteral("url")).toString();
    m_color = object.value(QStringLiteral("color")).toString();
    m_font = object.value(QStringLiteral("font")).toString();
    VSetting setting;
    setting.setValue(QLatin1String(kContentKey), content);
    setting.setValue(QLatin1String(kUrlKey), m_url);
    setting.setValue(QLatin1String(kColorKey), m_color);
    setting.setValue(QLatin1String(kFontKey), m_font);
    // The settings are written first because showStored() reads them back. Blank content still
    // replaces the stored text but does not bring the banner up.
    if (!content.trimmed().isEmpty())
        showStored();
}

void AdvertisementWidget::doClicked()
{
    if (m_url.isEmpty())
        return;
    qDebug() << "m_url: " << m_url;
    // Strict mode makes a malformed link an invalid QUrl instead of letting Qt correct it.
    QDesktopServices::openUrl(QUrl(m_url, QUrl::StrictMode));
}
