/*
 * Turns picture rows, from the local table or handed in by the caller, into an Outcome that says
 * which logo and background the sign-in window should show. apply walks the rows, picks the brand
 * that counts and passes its rows to applyRow, which fetches missing files, fills the Outcome and
 * records the choice in the settings. fromSettings later rebuilds an Outcome from those settings
 * without any rows. The two sides must therefore agree on the meaning of each settings key. No
 * widget is touched here.
 */
#include "loginpictures.h"

#include "accountstatus.h"
#include "httpfile.h"
#include "largeimage.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "replyenvelope.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>

using Fendal::VSetting;

namespace {

const int kMaxLogoWidth = 500;
const int kMaxLogoHeight = 150;
// A fit mode in the numbering of display_state, handed to composePixmap when the settings hold no
// mode.
const int kDefaultFit = 2;

// Copies the record the query stands on, so next() must have succeeded. The map outlives the
// query, and if two columns share a name the later one wins.
QVariantMap rowOf(const QSqlQuery &query)
{
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

// Goes through text, so 1 and "1" read alike. A missing, null or non-numeric value gives 0, which
// applyRow takes as type 0 or as not displayed.
int number(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString().toInt();
}

// Reports nothing back: without a session it returns at once, and the caller learns of a failure
// only when the picture will not load.
void download(const QString &fileUrl, const QString &cachePath)
{
    Fendal::VNetwork *card = Fendal::VNetwork::getInstance(QStringLiteral("card"));
    if (!card)
        return;
    HttpFile file;
    file.otherDownload(card->getServerRootPath() + QLatin1Char('/') + fileUrl, cachePath);
}

} // namespace

LoginPictures::LoginPictures(const QSize &window)
    : m_window(window)
{
}

// User type 1 gets only the rows of its own brand. Others get all rows with the default ones
// first, and that order matters because apply starts with the brand of the first row. A failed
// query gives an empty list.
QVariantList LoginPictures::localRows()
{
    VSetting setting;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (setting.value(QStringLiteral("user_type")).toInt() == 1) {
        query.prepare(QStringLiteral("select * from login_photo where brand = ?"));
        query.addBindValue(setting.value(QStringLiteral("brand")).toString());
    } else {
        query.prepare(QStringLiteral("select * from login_photo ORDER BY is_default DESC"));
    }
    QVariantList rows;
    if (!query.exec())
        return rows;
    while (query.next())
        rows.append(rowOf(query));
    return rows;
}

// Fits the logo into 35% of the window's width, at most 500 by 150, keeping its proportions; small
// logos are enlarged. In a 1920 pixel window 35% is 672, capped to 500: a 1000 by 400 picture
// becomes 500 by 200, is too high, and ends as 375 by 150.
QPixmap LoginPictures::fitLogo(const QPixmap &picture, int windowWidth)
{
    if (picture.isNull())
        return picture;
    const int width = qMin(int(windowWidth * 0.35), kMaxLogoWidth);
    // At least 1, because scaling to width 0 would give a null pixmap.
    QPixmap fitted = picture.scaledToWidth(qMax(width, 1), Qt::SmoothTransformation);
    if (fitted.height() > kMaxLogoHeight)
        fitted = picture.scaledToHeight(kMaxLogoHeight, Qt::SmoothTransformation);
    return fitted;
}

// Fills the size exactly, without keeping the proportions. The result is null when the picture
// cannot be read, the size is empty or the canvas cannot be made.
QPixmap LoginPictures::builtInBackground(const QSize &size)
{
    const QImage picture(QStringLiteral(":images/login_bg1.jpg"));
    if (picture.isNull() || size.isEmpty())
        return QPixmap();
    // a small picture stretched over the screen, smoothly
    QImage canvas = LargeImage::make(size, QImage::Format_RGB32);
    if (canvas.isNull())
        return QPixmap();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(canvas.rect(), picture);
    // The painter has to let go of the canvas before the image is moved into the pixmap.
    painter.end();
    return QPixmap::fromImage(std::move(canvas));
}

// Run when apply changes brand, so that a new brand without a background row shows the built-in
// one and not the picture of the brand before it.
void LoginPictures::resetBrandSettings(Outcome &outcome)
{
    VSetting setting;
    for (const char *key : { "loginLogo", "loginLogoFileUrl", "loginImage", "loginImageFileUrl",
                             "mainLogo", "mainImage" })
        setting.setValue(QLatin1String(key), QString());
    setting.setValue(QStringLiteral("loginState"), kDefaultFit);
    setting.setValue(QStringLiteral("mainState"), kDefaultFit);
    outcome.backgroundSet = true;
    outcome.background = builtInBackground(m_window);
}

// The first row's brand is current until a default row of another brand takes over. With rows A,
// B, C (default), C, D, where B and D are not default, A is applied, B skipped, C resets the
// settings and both its rows are applied, and D ends the loop. An empty list sets only the music.
LoginPictures::Outcome LoginPictures::apply(const QVariantList &rows, bool fromLocalTable)
{
    VSetting().setValue(QStringLiteral("loginMusic"), QStringLiteral("welcome.mp3"));
    Outcome outcome;
    // A flag of its own, since the first brand may be an empty string.
    bool hasCurrent = false;
    QString current;
    bool switched = false;
    for (const QVariant &value : rows) {
        const QVariantMap row = value.toMap();
        const QString brand = fieldText(row, "brand");
        const QString isDefault = fieldText(row, "is_default");
        // Runs before the brand is compared, so a default row is recorded whichever brand is
        // current; with several, the last one reached stays.
        if (fromLocalTable && isDefault == QLatin1String("1")) {
            VSetting().setValue(QStringLiteral("default_brand"), brand);
            AccountStatus::instance()->m_defaultBrand = brand;
        }
        if (!hasCurrent) {
            hasCurrent = true;
            current = brand;
        }
        if (brand != current) {
            if (isDefault.toInt() == 0) {
                if (switched)
                    break;
                continue;
            }
            current = brand;
            switched = true;
            resetBrandSettings(outcome);
        }
        applyRow(row, fromLocalTable, outcome);
    }
    return outcome;
}

// Later rows overwrite what earlier ones of the same type put into the Outcome and the settings.
void LoginPictures::applyRow(const QVariantMap &row, bool fromLocalTable, Outcome &outcome)
{
    const QString fileUrl = fieldText(row, "file_url");
    const QString logoText = fieldText(row, "logo_txt");
    QString cachePath = PhotoManager::cachePathForUrl(fileUrl);
    // A row with a logo text needs no file. For local rows the cached file must decode as an
    // image, so a damaged one is fetched again; for other rows it is enough that it exists.
    if (logoText.isEmpty()) {
        const bool missing = fromLocalTable ? QImage(cachePath).isNull() : !QFileInfo::exists(cachePath);
        if (missing) {
            download(fileUrl, cachePath);
            cachePath = PhotoManager::cachePathForUrl(fileUrl);
        }
    }
    // Null when the file is absent or unreadable; types 0 and 1 below depend on this test.
    const QPixmap picture(cachePath);

    VSetting setting;
    const bool displayed = number(row, "is_display") != 0;
    // Type 0 is the login logo, 1 the login background, 2 the main logo and 3 the main image. Only
    // the logos look at is_display.
    switch (number(row, "type")) {
    case 0:
        // loginLogo has three meanings that fromSettings reads back: "no" hides the logo, other
        // text is shown as the logo, and empty means the picture under loginLogoFileUrl.
        if (!displayed) {
            outcome.logo = LogoCleared;
            setting.setValue(QStringLiteral("loginLogo"), QStringLiteral("no"));
        } else if (!logoText.isEmpty() || picture.isNull()) {
            outcome.logo = LogoText;
            outcome.logoText = logoText;
            setting.setValue(QStringLiteral("loginLogo"), logoText);
        } else {
            outcome.logo = LogoPicture;
            outcome.logoPixmap = fitLogo(picture, m_window.width());
            setting.setValue(QStringLiteral("loginLogo"), QString());
            setting.setValue(QStringLiteral("loginLogoFileUrl"), fileUrl);
        }
        break;
    case 1:
        // An unreadable picture changes nothing, so a background set by an earlier row stays.
        if (!picture.isNull()) {
            QPixmap background = picture;
            PublicFunc::composePixmap(background, number(row, "display_state"), m_window.width(),
                                      m_window.height());
            outcome.backgroundSet = true;
            outcome.background = background;
            setting.setValue(QStringLiteral("loginImageFileUrl"), fileUrl);
            setting.setValue(QStringLiteral("loginState"), number(row, "display_state"));
        }
        break;
    case 2:
        if (!displayed) {
            setting.setValue(QStringLiteral("mainLogo"), QStringLiteral("no"));
        } else {
            setting.setValue(QStringLiteral("mainLogo"), logoText);
            if (logoText.isEmpty())
                setting.setValue(QStringLiteral("mainLogoFileUrl"), fileUrl);
        }
        break;
    case 3:
        setting.setValue(QStringLiteral("mainImage"), fieldText(row, "id"));
        setting.setValue(QStringLiteral("mainImageFileUrl"), fileUrl);
        setting.setValue(QStringLiteral("mainState"), number(row, "display_state"));
        break;
    default:
        break;
    }
}

// Downloads nothing itself: a picture that cannot be loaded from the cache counts as absent.
LoginPictures::Outcome LoginPictures::fromSettings(const QSize &screen) const
{
    VSetting setting;
    Outcome outcome;
    const QPixmap logo(PhotoManager::cachePathForUrl(setting.value(QStringLiteral("loginLogoFileUrl")).toString()));
    if (!logo.isNull()) {
        outcome.logo = LogoPicture;
        outcome.logoPixmap = fitLogo(logo, m_window.width());
    } else {
        // no logo of this account: a previous account's must not stay
        outcome.logo = LogoCleared;
    }
    // Read after the picture because it overrides it: a hidden logo or a text wins even when an
    // older logo file still loads.
    const QString logoSetting = setting.value(QStringLiteral("loginLogo")).toString();
    if (logoSetting == QLatin1String("no")) {
        outcome.logo = LogoCleared;
    } else if (!logoSetting.isEmpty()) {
        outcome.logo = LogoText;
        outcome.logoText = logoSetting;
    }

    // Set in every case, so the background on show is replaced even when the account has none of
    // its own.
    outcome.backgroundSet = true;
    QPixmap background(PhotoManager::cachePathForUrl(setting.value(QStringLiteral("loginImageFileUrl")).toString()));
    if (background.isNull()) {
        outcome.background = builtInBackground(screen);
    } else {
        const QString state = setting.value(QStringLiteral("loginState")).toString();
        // An empty state has to be caught first, since toInt would turn it into 0 and so into a
        // different mode from the default 2.
        const int mode = state.isEmpty() ? kDefaultFit : state.toInt();
        PublicFunc::composePixmap(background, mode, m_window.width(), m_window.height());
        outcome.background = background;
    }
    return outcome;
}
