/*
 * Lets the user manage brands and the logos and backgrounds of the one on show. Choosing a brand
 * runs loadData, whose reply reaches showBrand through loadDone; showBrand picks out the brand's
 * records and showRecords paints them. m_records keeps them under their type: "0" sign-in logo,
 * "1" sign-in background, "2" main logo, "3" main background. Edits take the record id from that
 * map, inserting a record first where one is needed, and write the result back. While the brand is
 * the default, which is a flag kept on m_btnDefault, edits also go to the settings, followed by
 * signals. Several edits blank "logoInfo", the reply kept for offline use.
 */
#include "branddlg.h"

#include "backsetdlg.h"
#include "branddlgutil.h"
#include "button.h"
#include "catelog.h"
#include "confirmdlg.h"
#include "dashlabel.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "photomanager.h"
#include "plaintext.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "sendguard.h"
#include "setlogodlgutil.h"
#include "uploadthread.h"
#include "warndlg.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <tuple>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

// The reply that counts as success for rename, delete, set default and fill change. It is compared
// exactly, so an empty reply or other spelling is a failure.
const QString Yes = QStringLiteral("yes");
// Data key under which m_btnDefault carries "1" or "0" for the brand on show. isDefaultBrand reads
// it and setDefaultButton writes it.
constexpr int DefaultDataRole = 257;
// A text logo longer than this does not fit the logo slot.
constexpr int MaxLogoText = 5;

// The server answers an insert with the new record's id; a time-out (empty
// text), "no" or anything else that is not a positive number is a refusal.
bool isRecordId(const QString &text)
{
    // toLongLong clears ok for empty, non-numeric and overflowing text. So "12" passes, "no" fails
    // the parse, and "0" or "-3" parse but fail the range.
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    return ok && id >= 1;
}

// A missing key gives an invalid QVariant and so an empty text, the same as an empty value, and
// toInt on it gives 0. Where a missing key must differ from 0, as with "is_display", callers ask
// contains() first.
QString recordText(const QVariantMap &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

// A record's URL can also be two single quotes and nothing else. That counts as no picture, or it
// would be looked up in the cache and requested from the server.
bool hasPicture(const QString &url)
{
    return !url.isEmpty() && url != QLatin1String("''");
}

// The parent owns the button, so callers may keep the plain pointer for as long as the dialog
// lives.
Button *formButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(100, 32);
    button->setBackgroundColor(QStringLiteral("#b9b9b9"));
    button->setTextColor(QStringLiteral("white"));
    return button;
}

// A logo is shown either as a picture or as a text, so both are emptied. The background, set
// through setPixmap, is not touched.
void clearLogoOf(DashLabel *preview)
{
    preview->setPicture(QPixmap());
    preview->setHintText(QString());
}

} // namespace

// buildForm has to come first because it creates m_brandList, which is connected below. The list
// is filled last, so that whatever it emits while filling already finds loadData connected.
BrandDlg::BrandDlg(QWidget *parent)
    : QWidget(parent)
    , m_util(new BrandDlgUtil(this))
    , m_setLogoUtil(new SetLogoDlgUtil(this))
{
    buildForm();

    connect(m_setLogoUtil, &SetLogoDlgUtil::sLoadDone, this, &BrandDlg::loadDone);
    connect(m_util, &BrandDlgUtil::sChangeDone, this, &BrandDlg::changeDone);
    connect(m_util, &BrandDlgUtil::sDefaultDone, this, &BrandDlg::defaultDone);
    connect(m_brandList, &Catelog::clickedText, this, &BrandDlg::loadData);

    refreshBrandList(QString());
}

BrandDlg::~BrandDlg() = default;

// Creates the brand list on the left, the header and two preview rows on the right, and the
// waiting label above them. The slots rely on these members being set, so nothing here may be left
// for later.
void BrandDlg::buildForm()
{
    setObjectName(QStringLiteral("BrandDlg"));
    setWindowTitle(tr("品牌设置"));
    resize(1100, 720);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_brandList = new Catelog(this);
    m_brandList->setObjectName(QStringLiteral("brandList"));
    m_brandList->hideTitle();
    // brands are added through this dialog, not as catalogues
    m_brandList->addButton()->hide();
    left->addWidget(m_brandList, 1);
    m_btnAdd = formButton(QStringLiteral("btnAdd"), tr("添加品牌"), this);
    left->addWidget(m_btnAdd);
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *header = new QHBoxLayout;
    m_lblBrand = new QLabel(this);
    m_lblBrand->setObjectName(QStringLiteral("lblBrand"));
    m_lblBrand->setStyleSheet(QStringLiteral("color:#ff4400;"));
    header->addWidget(m_lblBrand);
    header->addStretch();
    m_btnDefault = formButton(QStringLiteral("btnDefault"), tr("设为默认"), this);
    // The flag starts as "0" to match the caption, so a brand is not taken for the default before
    // its records have been read.
    m_btnDefault->setData(DefaultDataRole, QStringLiteral("0"));
    m_btnRename = formButton(QStringLiteral("btnRename"), tr("重命名"), this);
    m_btnDelete = formButton(QStringLiteral("btnDelete"), tr("删除品牌"), this);
    header->addWidget(m_btnDefault);
    header->addWidget(m_btnRename);
    header->addWidget(m_btnDelete);
    right->addLayout(header);

    // Builds one row: a preview and five buttons. The preview and the picture and text buttons go
    // straight into members through the pointers; the other three come back as a tuple. The
    // picture and text buttons start hidden until the row's logo button is pressed.
    const auto previewRow = [this, right](const QString &prefix, DashLabel **preview, Button **text,
                                          Button **image) {
        auto *row = new QHBoxLayout;
        *preview = new DashLabel(this);
        (*preview)->setObjectName(prefix + QStringLiteral("Preview"));
        row->addWidget(*preview);
        auto *buttons = new QVBoxLayout;
        buttons->addStretch();
        Button *back = formButton(prefix + QStringLiteral("Back"), tr("更换背景"), this);
        Button *logo = formButton(prefix + QStringLiteral("Logo"), tr("更换Logo"), this);
        *image = formButton(prefix + QStringLiteral("Image"), tr("图片"), this);
        *text = formButton(prefix + QStringLiteral("Text"), tr("文字"), this);
        Button *clear = formButton(prefix + QStringLiteral("Clear"), tr("清除Logo"), this);
        for (Button *button : {back, logo, *image, *text, clear})
            buttons->addWidget(button);
        (*image)->hide();
        (*text)->hide();
        buttons->addStretch();
        row->addLayout(buttons);
        right->addLayout(row);
        return std::make_tuple(back, logo, clear);
    };
    // The names must follow the tuple's order: back, logo, clear. All three are Button pointers,
    // so a swap would still compile and connect a button to the wrong slot.
    const auto [loginBack, loginLogo, loginClear] =
            previewRow(QStringLiteral("login"), &m_loginPreview, &m_loginText, &m_loginImage);
    const auto [mainBack, mainLogo, mainClear] =
            previewRow(QStringLiteral("main"), &m_mainPreview, &m_mainText, &m_mainImage);
    layout->addLayout(right, 1);

    m_waiting = new QLabel(tr("正在加载..."), this);
    m_waiting->setObjectName(QStringLiteral("waiting"));
    // loadData centres the label with half of this size, 150 and 20. A change here has to be made
    // there as well.
    m_waiting->setFixedSize(300, 40);
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setStyleSheet(QStringLiteral("background:rgba(40,40,40,160);color:white;"));
    m_waiting->hide();

    connect(m_btnAdd, &Button::clicked, this, &BrandDlg::askNewBrand);
    connect(m_btnDefault, &Button::clicked, this, &BrandDlg::setDefault);
    connect(m_btnRename, &Button::clicked, this, &BrandDlg::doRename);
    connect(m_btnDelete, &Button::clicked, this, &BrandDlg::doDelete);
    m_loginBack = loginBack;
    m_mainBack = mainBack;
    m_loginClear = loginClear;
    m_mainClear = mainClear;
    connect(loginBack, &Button::clicked, this, &BrandDlg::changeLoginImage);
    connect(mainBack, &Button::clicked, this, &BrandDlg::changeMainImage);
    connect(loginLogo, &Button::clicked, this, &BrandDlg::changeLoginLogo);
    connect(mainLogo, &Button::clicked, this, &BrandDlg::changeMainLogo);
    connect(loginClear, &Button::clicked, this, &BrandDlg::clearLogin);
    connect(mainClear, &Button::clicked, this, &BrandDlg::clearMain);
    // Both rows share addText and addImage. These slots learn which row is meant from m_loginMode,
    // which changeLoginLogo and changeMainLogo set.
    for (Button *text : {m_loginText, m_mainText})
        connect(text, &Button::clicked, this, &BrandDlg::addText);
    for (Button *image : {m_loginImage, m_mainImage})
        connect(image, &Button::clicked, this, &BrandDlg::addImage);
}

// Asks for a name and passes it to doAdd, which does no checks of its own. Cancelling, an empty
// name or a comma in the name ends it with nothing stored.
void BrandDlg::askNewBrand()
{
    RenameDlg dialog(parentWidget());
    dialog.setTitle(tr("添加品牌"));
    dialog.setLabelText(tr("品牌名："));
    // With KeepEmptyParts an empty setting splits into a list holding one empty name, not into an
    // empty list.
    QStringList taken = VSetting().text(QStringLiteral("brand")).split(QLatin1Char(','), Qt::KeepEmptyParts);
    dialog.setExistingNames(taken);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // simplified() trims the ends and folds inner blanks, so "  A   B " becomes "A B" and a name
    // of blanks becomes empty, which the next test refuses.
    const QString name = dialog.text().simplified();
    // the list is kept as one text joined by commas
    if (name.isEmpty() || name.contains(QLatin1Char(',')))
        return;
    doAdd(name);
}

// Answers for the brand on show, from the flag on the button and not from m_records. The flag can
// therefore be ahead of the server while a setDefault request is under way.
bool BrandDlg::isDefaultBrand() const
{
    return m_btnDefault->data(DefaultDataRole).toString() == QLatin1String("1");
}

// Caption and flag change together here, so that the code never has to compare a translated
// caption to learn the state.
void BrandDlg::setDefaultButton(bool isDefault)
{
    m_btnDefault->setText(isDefault ? tr("默认显示") : tr("设为默认"));
    m_btnDefault->setData(DefaultDataRole, isDefault ? QStringLiteral("1") : QStringLiteral("0"));
}

// Types "0" and "1" belong to the sign-in preview. Anything else, an unknown type included, falls
// to the main preview.
DashLabel *BrandDlg::previewOf(const QString &type) const
{
    return type == QLatin1String("0") || type == QLatin1String("1") ? m_loginPreview : m_mainPreview;
}

// m_brand is the name later edits send to the server. It is set together with the label so that
// the user sees which brand those edits will change.
void BrandDlg::setBrandName(const QString &name)
{
    m_brand = name;
    PlainText::show(m_lblBrand, name);
}

// Takes the complete list, since it replaces the stored text: {"A", "B"} becomes "A,B" and an
// empty list becomes an empty text. The same text goes to the server under the account's "id",
// read from the settings.
void BrandDlg::storeBrandList(const QStringList &names)
{
    const QString joined = names.join(QLatin1Char(','));
    VSetting settings;
    settings.setValue(QStringLiteral("brand"), joined);
    m_setLogoUtil->setBrand(settings.text(QStringLiteral("id")), joined);
}

// Refills the list from the "brand" setting, so callers have to store a changed list before they
// call this. An empty name means no row is selected here.
void BrandDlg::refreshBrandList(const QString &name)
{
    m_waiting->show();
    m_brandList->setItems(VSetting().text(QStringLiteral("brand")), QString());
    if (!name.isEmpty())
        m_brandList->selectItem(name);
    m_waiting->hide();
}

// Offline, the last stored reply is shown at once. Online, this only sends the request and returns
// with the waiting label up; sLoadDone later brings the reply to loadDone, and showBrand takes the
// label down.
void BrandDlg::loadData(QString brand)
{
    m_brand = brand;
    VSetting settings;
    if (settings.value(QStringLiteral("isOffLine")).toBool()) {
        showBrand(brand, settings.text(QStringLiteral("logoInfo")));
        return;
    }
    // Placed by hand because the label is in no layout. In a window of 1100 by 720 it lands at 550
    // - 150 = 400 and 360 - 20 = 340. It is computed for each load, as the window may have been
    // resized.
    m_waiting->move(width() / 2 - 150, height() / 2 - 20);
    m_waiting->show();
    m_waiting->raise();
    m_setLogoUtil->loadLoginPhoto();
}

// Shows the brand selected now, not the one selected when the request went out, so a reply
// arriving after another click is still matched to the right row. The reply is then stored for
// loadData to use offline.
void BrandDlg::loadDone(QString reply)
{
    showBrand(m_brandList->currentName(), reply);
    VSetting().setValue(QStringLiteral("logoInfo"), reply);
}

// Picks the brand's records out of a reply that may cover several brands. Text that does not parse
// into a list gives no elements, so the brand is then shown with the built-in pictures, just like
// a new brand without records.
void BrandDlg::showBrand(const QString &brand, const QString &brandInfo)
{
    bool ok = false;
    const QVariantList list = parse(brandInfo, ok).toList();
    // Without a brand only the waiting label is taken down; the previews and m_records stay as
    // they are.
    if (brand.isEmpty()) {
        m_waiting->hide();
        return;
    }
    QVariantMap records;
    bool found = false;
    const QString root = VNetwork::getInstance(QStringLiteral("card"))->getServerRootPath();
    for (const QVariant &element : list) {
        const QVariantMap record = element.toMap();
        if (recordText(record, "brand") != brand)
            continue;
        found = true;
        // Keyed by type, so if a type comes twice the later record replaces the earlier one.
        records.insert(recordText(record, "type"), record);
        const QString url = recordText(record, "file_url");
        // Only pictures need the cache, so a text logo is skipped. A cached file that does not
        // load as an image counts as missing and is fetched again. showRecords reads the same
        // cache path, which is why this comes before it.
        if (recordText(record, "logo_txt").isEmpty() && hasPicture(url)) {
            const QString cached = PhotoManager::cachePathForUrl(url);
            if (QImage(cached).isNull())
                HttpFile().downloadToFile(root + QLatin1Char('/') + url, cached, QString());
        }
    }
    if (found) {
        showRecords(records);
        setBrandName(brand);
    } else {
        // Records of another brand must not stay behind: the next edit would
        // change that brand's pictures. The shown brand's own are kept.
        if (!m_records.isEmpty() && recordText(m_records.first().toMap(), "brand") != brand)
            m_records.clear();
        // In the edition named "V" the built-in logos are drawn over the default backgrounds. In
        // others the logo slots stay empty.
        const bool showLogo = EditionConfig::instance()->name() == QLatin1String("V");
        m_loginPreview->setFullPicture(QPixmap(QStringLiteral(":/images/login_landed.png")));
        clearLogoOf(m_loginPreview);
        if (showLogo)
            m_loginPreview->setPicture(QPixmap(QStringLiteral(":/images/loginlogo.png")));
        m_loginPreview->setPixmap(QPixmap(QStringLiteral(":/images/login_bg1.jpg"))
                                          .scaled(m_loginPreview->size(), Qt::KeepAspectRatio));
        m_mainPreview->setFullPicture(QPixmap(QStringLiteral(":/images/display.png")));
        clearLogoOf(m_mainPreview);
        if (showLogo)
            m_mainPreview->setPicture(QPixmap(QStringLiteral(":/images/mainlogo.png")));
        m_mainPreview->setPixmap(QPixmap(QStringLiteral(":/images/home_bg.jpg"))
                                         .scaled(m_mainPreview->size(), Qt::KeepAspectRatio));
        m_mainPreview->setCompact(false);
        setBrandName(brand);
        // With no record in the reply there is no "is_default" to read, so the button falls back
        // to not default.
        setDefaultButton(false);
    }
    m_waiting->hide();
}

// Replaces m_records and repaints from the cached files. Both backgrounds go back to the built-in
// pictures first, so a brand without a type "1" or "3" record does not keep those of the brand
// shown before.
void BrandDlg::showRecords(const QVariantMap &records)
{
    m_records = records;
    m_loginPreview->setPixmap(QPixmap(QStringLiteral(":/images/login_bg1.jpg")));
    m_mainPreview->setPixmap(QPixmap(QStringLiteral(":/images/home_bg.jpg")));
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const QVariantMap record = it.value().toMap();
        // Runs for each record, so the last one decides. The map is sorted by key, which makes
        // that the record with the highest type.
        setDefaultButton(recordText(record, "is_default").toInt() != 0);
        const QString url = recordText(record, "file_url");
        QPixmap picture;
        if (hasPicture(url))
            picture = QPixmap(PhotoManager::cachePathForUrl(url));
        const QString type = it.key();
        DashLabel *preview = previewOf(type);
        if (type == QLatin1String("0") || type == QLatin1String("2")) {
            const QString text = recordText(record, "logo_txt");
            // A logo is hidden only when "is_display" is present and reads as 0; a record without
            // the key is shown. Hiding comes before the text, and the text before the picture.
            if (record.contains(QStringLiteral("is_display")) && recordText(record, "is_display").toInt() == 0) {
                clearLogoOf(preview);
            } else if (!text.isEmpty()) {
                preview->setPicture(QPixmap());
                preview->setHintText(text);
            } else {
                preview->setPicture(picture);
            }
        } else if (!picture.isNull()) {
            // Halves the width before composing, so 1920 becomes 960. For a width of 1 the
            // division gives 0, which would scale to a null pixmap, hence the lower bound of 1. A
            // picture that did not load never gets here and leaves the built-in background.
            picture = picture.scaledToWidth(qMax(1, picture.width() / 2), Qt::SmoothTransformation);
            PublicFunc::composePixmap(picture, recordText(record, "display_state").toInt(), preview->width(),
                                      preview->height());
            preview->setPixmap(picture);
        }
    }
}

// Appends the name to the stored list: "A" for the first brand, with no leading comma, then "A,B".
// The name must be non-empty and free of commas, as askNewBrand ensures. No picture record is made
// here; addText and uploadImage insert one when it is first needed.
void BrandDlg::doAdd(QString name)
{
    VSetting settings;
    const QString brands = settings.text(QStringLiteral("brand"));
    const QString joined = brands.isEmpty() ? name : brands + QLatin1Char(',') + name;
    settings.setValue(QStringLiteral("brand"), joined);
    m_setLogoUtil->setBrand(settings.text(QStringLiteral("id")), joined);
    refreshBrandList(QString());
}

// The server is asked first and local state follows only on "yes", so a refused rename leaves
// list, label and settings alone. The list is stored before refreshBrandList, which reads it back
// from the settings.
void BrandDlg::doRename()
{
    RenameDlg dialog(parentWidget());
    dialog.setTitle(tr("重命名品牌"));
    dialog.setLabelText(tr("品牌名："));
    dialog.setText(m_brand);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString oldName = m_brand;
    const QString newName = dialog.text();
    if (newName == oldName)
        return;
    if (m_util->renameBrand(newName, oldName) != Yes) {
        WarnDlg::inform(tr("重命名出错！"));
        return;
    }
    // the list is drawn from the "brand" setting: it must carry the new name
    QStringList names = VSetting().text(QStringLiteral("brand")).split(QLatin1Char(','), Qt::KeepEmptyParts);
    // indexOf gives -1 when the old name is not in the stored list, and the list is then left as
    // it is. Otherwise the new name takes the old one's place, so the order stays.
    const int at = names.indexOf(oldName);
    if (at >= 0) {
        names[at] = newName;
        storeBrandList(names);
    }
    emit sRename(newName, oldName);
    setBrandName(newName);
    refreshBrandList(newName);
}

// Deletes on the server first. Only after "yes" do the list, the settings and the waiting
// listeners follow; a refusal returns with all of them unchanged.
void BrandDlg::doDelete()
{
    ConfirmDlg confirm(parentWidget());
    confirm.setTitle(tr("删除品牌"));
    confirm.setText(tr("确定删除品牌？"));
    if (confirm.exec() != QDialog::Accepted)
        return;
    // The name is copied so that the brand deleted on the server and the one taken off the list
    // are the same, even if m_brand changes in between.
    const QString brand = m_brand;
    const bool deleted = m_util->deleteBrand(brand) == Yes;
    if (!deleted) {
        WarnDlg::inform(tr("删除出错！"));
        return;
    }
    emit sDelete();
    QStringList names = VSetting().text(QStringLiteral("brand")).split(QLatin1Char(','), Qt::KeepEmptyParts);
    // removeOne returns false when the name is not in the list, and nothing is stored or sent
    // then.
    if (names.removeOne(brand))
        storeBrandList(names);
    VSetting settings;
    // the pictures on show go with the default brand, and only once it is gone
    if (isDefaultBrand()) {
        for (const char *key : {"mainLogo", "loginImage", "loginLogo", "mainImage"})
            settings.setValue(QLatin1String(key), QString());
        // The same state defaultDone writes when a brand has no background record.
        settings.setValue(QStringLiteral("loginState"), 2);
        settings.setValue(QStringLiteral("mainState"), 2);
        // The signals follow the writes, so a listener that reads the settings finds the emptied
        // values.
        emit sLoginLogo();
        emit sLoginPix();
        emit sMainLogo();
        emit sMainPix();
    }
    // The stored reply still lists the deleted brand's records, and loadData would show them
    // offline.
    settings.setValue(QStringLiteral("logoInfo"), QString());
    refreshBrandList(QString());
}

// Toggles the flag, then sends "1" to make the brand the default or "0" to take that away. The
// flag has to change before the request goes out, because defaultDone reads it to learn which way
// the request went. sDefault goes out only when switching on, ahead of the reply.
void BrandDlg::setDefault()
{
    // the answer goes by the state this press set: the button is off until it comes
    if (!SendGuard::begin(m_btnDefault))
        return;
    QString flag;
    if (!isDefaultBrand()) {
        flag = QStringLiteral("1");
        setDefaultButton(true);
        emit sDefault();
    } else {
        flag = QStringLiteral("0");
        setDefaultButton(false);
    }
    SendGuard::endWith(m_btnDefault, m_util->setDefault(m_brand, flag));
}

// After "yes" to switching on, copies the four records into the settings, sending each signal once
// its values are written. After switching off, only the stored reply is dropped. Any other reply
// writes nothing.
void BrandDlg::defaultDone(QString reply)
{
    if (reply != Yes)
        return;
    VSetting settings;
    if (isDefaultBrand()) {
        const QVariantMap loginLogo = m_records.value(QStringLiteral("0")).toMap();
        // Four cases: no record empties the setting, a hidden logo is stored as "no", a picture
        // logo as an empty text with its URL beside it, and a text logo as the text itself.
        if (loginLogo.isEmpty()) {
            settings.setValue(QStringLiteral("loginLogo"), QString());
        } else if (loginLogo.contains(QStringLiteral("is_display")) && recordText(loginLogo, "is_display").toInt() == 0) {
            settings.setValue(QStringLiteral("loginLogo"), QStringLiteral("no"));
        } else if (recordText(loginLogo, "logo_txt").isEmpty()) {
            settings.setValue(QStringLiteral("loginLogo"), QString());
            settings.setValue(QStringLiteral("loginLogoFileUrl"), recordText(loginLogo, "file_url"));
        } else {
            settings.setValue(QStringLiteral("loginLogo"), recordText(loginLogo, "logo_txt"));
        }
        emit sLoginLogo();

        const QVariantMap loginImage = m_records.value(QStringLiteral("1")).toMap();
        if (loginImage.isEmpty()) {
            settings.setValue(QStringLiteral("loginImage"), QString());
            settings.setValue(QStringLiteral("loginState"), 2);
        } else {
            settings.setValue(QStringLiteral("loginImage"), recordText(loginImage, "file_url"));
            settings.setValue(QStringLiteral("loginState"), recordText(loginImage, "display_state"));
        }
        emit sLoginPix();

        const QVariantMap mainLogo = m_records.value(QStringLiteral("2")).toMap();
        if (mainLogo.isEmpty())
            settings.setValue(QStringLiteral("mainLogo"), QString());
        else if (mainLogo.contains(QStringLiteral("is_display")) && recordText(mainLogo, "is_display").toInt() == 0)
            settings.setValue(QStringLiteral("mainLogo"), QStringLiteral("no"));
        else
            settings.setValue(QStringLiteral("mainLogo"), recordText(mainLogo, "logo_txt"));
        emit sMainLogo();

        const QVariantMap mainImage = m_records.value(QStringLiteral("3")).toMap();
        if (mainImage.isEmpty()) {
            settings.setValue(QStringLiteral("mainImage"), QString());
            settings.setValue(QStringLiteral("mainState"), 2);
        } else {
            // This setting holds the record's id and the URL is kept beside it, the same pair
            // uploadImage writes for type "3".
            settings.setValue(QStringLiteral("mainImage"), recordText(mainImage, "id"));
            settings.setValue(QStringLiteral("mainImageFileUrl"), recordText(mainImage, "file_url"));
            settings.setValue(QStringLiteral("mainState"), recordText(mainImage, "display_state"));
        }
        emit sMainPix();
    }
    settings.setValue(QStringLiteral("logoInfo"), QString());
}

// Opens or closes the sign-in row's picture and text buttons. Both follow the state of the text
// button, so they cannot drift apart. It also points addText and addImage at the sign-in logo.
void BrandDlg::changeLoginLogo()
{
    m_loginMode = true;
    const bool shown = m_loginText->isVisible();
    m_loginText->setVisible(!shown);
    m_loginImage->setVisible(!shown);
}

// The same toggle for the main row; addText and addImage work on type "2" after it.
void BrandDlg::changeMainLogo()
{
    m_loginMode = false;
    const bool shown = m_mainText->isVisible();
    m_mainText->setVisible(!shown);
    m_mainImage->setVisible(!shown);
}

// Gives the row chosen by m_loginMode a text logo. If the brand has no record of that type yet,
// one is inserted first, since the text is written to a record by its id.
void BrandDlg::addText()
{
    RenameDlg dialog(parentWidget());
    dialog.setTitle(tr("添加文字"));
    dialog.setLabelText(tr("文字内容："));
    if (dialog.exec() != QDialog::Accepted) {
        emit setLogo();
        return;
    }
    const QString text = dialog.text();
    // size() counts UTF-16 units: five pass and six are refused, and a character outside the basic
    // plane, such as many emoji, counts as two.
    if (text.size() > MaxLogoText) {
        WarnDlg::inform(tr("最多输入5个字符！"));
        return;
    }
    const QString type = m_loginMode ? QStringLiteral("0") : QStringLiteral("2");
    QVariantMap record = m_records.value(type).toMap();
    // Read once, so that the flag sent with a new record and the decision to write the settings
    // agree.
    const bool isDefault = isDefaultBrand();
    QString id = recordText(record, "id");
    if (record.isEmpty()) {
        id = m_util->insertLoginPhoto(type, m_brand, isDefault ? QStringLiteral("1") : QStringLiteral("0"));
        // no record, nothing to write the text to
        if (!isRecordId(id)) {
            emit setLogo();
            return;
        }
    }
    // The picture goes first, so that the text does not share the slot with the old logo.
    previewOf(type)->setPicture(QPixmap());
    previewOf(type)->setHintText(text);
    VSetting settings;
    if (isDefault) {
        if (type == QLatin1String("0")) {
            settings.setValue(QStringLiteral("loginLogo"), text);
            emit sLoginLogo();
        } else {
            settings.setValue(QStringLiteral("mainLogo"), text);
            settings.setValue(QStringLiteral("mainLogoFileUrl"), QString());
            emit sMainLogo();
        }
    }
    // one text on its way at a time: two could reach the server crossed
    Button *control = type == QLatin1String("0") ? m_loginText : m_mainText;
    if (SendGuard::begin(control))
        SendGuard::endWith(control, m_util->changeLoginText(id, text));
    settings.setValue(QStringLiteral("logoInfo"), QString());
    record.insert(QStringLiteral("id"), id);
    record.insert(QStringLiteral("logo_txt"), text);
    // The logo is now a text, so the record must not go on naming the old picture.
    record.insert(QStringLiteral("file_url"), QString());
    // showBrand compares this name with the brand on show when a reply has no records for it.
    // Without it the fresh record would count as another brand's and be dropped.
    record.insert(QStringLiteral("brand"), m_brand);
    m_records.insert(type, record);
    emit setLogo();
}

// The file is uploaded only if it loads as a picture. setLogo goes out in either case, so a
// listener also learns of an attempt that changed nothing.
void BrandDlg::addImage()
{
    // Qt's chooser separates patterns with blanks
    const QString path = FileChooser::openFile(parentWidget(), tr("选择图片"), StartFolder::Pictures,
                                                      FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    if (PublicFunc::getInstance()->checkPictureLoadable(path))
        uploadImage(path, m_loginMode ? QStringLiteral("0") : QStringLiteral("2"), PublicFunc::Stretch);
    emit setLogo();
}

// Queues a picture for upload and puts it on show without waiting for the server. The order
// matters: the record gives the id, the id gives the server file name, and that name gives the
// cache paths and settings values. If a needed record is refused, the method returns before
// anything has changed.
void BrandDlg::uploadImage(QString path, QString type, int state)
{
    const QImage picture(path);
    QVariantMap record = m_records.value(type).toMap();
    bool isNew = false;
    if (record.isEmpty()) {
        const QString isDefault = isDefaultBrand() ? QStringLiteral("1") : QStringLiteral("0");
        const QString id = m_util->insertLoginPhotoWithState(type, m_brand, isDefault, state);
        // without a record the upload would name no picture on the server
        if (!isRecordId(id))
            return;
        record.insert(QStringLiteral("id"), id);
        record.insert(QStringLiteral("display_state"), state);
        isNew = true;
    }
    const QString id = recordText(record, "id");
    const QString serverFile = PublicFunc::uniquePictureName(id, path, QStringLiteral("loginPhoto"));
    // The complete request naming the record and its new file. It is handed to the upload task and
    // not sent from here.
    const QString notification = VNetwork::getInstance(QStringLiteral("card"))->getServerUrl()
                                 + VCommand(QStringLiteral("change_login_photo"))
                                           .add(QStringLiteral("id"), id)
                                           .add(QStringLiteral("url"), serverFile);
    UploadThread *uploads = UploadThread::getInstance();
    uploads->addTask(notification, path, QStringLiteral("login_photo"), id, serverFile, isNew);
    // The upload thread is shared and this runs once per picture. Without UniqueConnection each
    // upload would add a connection, and one finish would emit sMainPix several times.
    connect(uploads, &QThread::finished, this, &BrandDlg::sMainPix, Qt::UniqueConnection);

    const QString cached = PhotoManager::cachePathForUrl(serverFile);
    QDir().mkpath(QFileInfo(cached).absolutePath());
    // QFile::copy refuses to overwrite, so an older file is removed first; the folder is made
    // above because copy does not create it. With the copy in place showBrand finds the picture
    // under its URL and need not download it.
    QFile::remove(cached);
    QFile::copy(path, cached);
    const QString sized =
            PhotoManager::cachePathForSizedUrl(serverFile, PublicFunc::getInstance()->pictureSizeSuffix(serverFile));
    QDir().mkpath(QFileInfo(sized).absolutePath());
    // save() picks the format from the file suffix, so the small copy is written as sized plus
    // ".png" or ".jpg" and then renamed to the path the cache uses. An 800 by 400 picture becomes
    // 280 by 140. If saving fails, the existing small copy stays, as it is removed only after a
    // successful write.
    const QString written = sized + QLatin1Char('.') + QFileInfo(path).suffix();
    if (picture.scaledToHeight(140, Qt::SmoothTransformation).save(written)) {
        QFile::remove(sized);
        QFile::rename(written, sized);
    }

    VSetting settings;
    if (isDefaultBrand()) {
        if (type == QLatin1String("0")) {
            // An empty text lets the picture take the place of a text logo, the same form
            // defaultDone writes.
            settings.setValue(QStringLiteral("loginLogo"), QString());
            settings.setValue(QStringLiteral("loginLogoFileUrl"), serverFile);
            emit sLoginLogo();
        } else if (type == QLatin1String("1")) {
            settings.setValue(QStringLiteral("loginImageFileUrl"), serverFile);
            settings.setValue(QStringLiteral("loginState"), state);
            emit sLoginPix();
        } else if (type == QLatin1String("2")) {
            settings.setValue(QStringLiteral("mainLogoFileUrl"), serverFile);
            emit sMainLogo();
        } else {
            // No signal is sent for the main background here: sMainPix comes from the connection
            // to the upload thread's finish.
            settings.setValue(QStringLiteral("mainImage"), id);
            settings.setValue(QStringLiteral("mainImageFileUrl"), serverFile);
            settings.setValue(QStringLiteral("mainState"), state);
        }
    }
    const QPixmap shown = QPixmap::fromImage(picture);
    if (type == QLatin1String("0") || type == QLatin1String("2"))
        previewOf(type)->setPicture(shown);
    else
        previewOf(type)->setPixmap(shown);

    record.insert(QStringLiteral("file_url"), serverFile);
    // Kept so that the next edit of this type finds the id and updates this record, where it would
    // otherwise insert a second one.
    m_records.insert(type, record);
    // The task was queued above; the upload starts once the cache, settings and record describe
    // the new picture.
    uploads->startUpload();
    settings.setValue(QStringLiteral("logoInfo"), QString());
}

// Creates the dialog on first use and then keeps it. backChange is connected at that moment only,
// because connecting on each opening would run it several times for one change. exec() holds this
// method until the dialog closes, and the choice arrives through sChangeDone.
void BrandDlg::openBackgroundDialog(const QString &type)
{
    const bool made = !m_backgroundDialog;
    if (made) {
        m_backgroundDialog = new BackSetDlg(parentWidget());
        connect(m_backgroundDialog, &BackSetDlg::sChangeDone, this, &BrandDlg::backChange);
    }
    if (type == QLatin1String("3")) {
        if (made)
            connect(m_backgroundDialog, &BackSetDlg::sClose, this, &BrandDlg::sChangeImageDone);
    }
    // Without a record the dialog gets an empty id, an empty URL and state 0.
    const QVariantMap record = m_records.value(type).toMap();
    m_backgroundDialog->setPicture(recordText(record, "id"), type, recordText(record, "file_url"),
                                   recordText(record, "display_state").toInt());
    m_backgroundDialog->exec();
}

void BrandDlg::changeLoginImage()
{
    openBackgroundDialog(QStringLiteral("1"));
}

// The signal has to go out first, as the next call does not return until the dialog is closed.
void BrandDlg::changeMainImage()
{
    emit sChangeImageStart();
    openBackgroundDialog(QStringLiteral("3"));
}

// Takes the choice made in the background dialog. A new picture goes to uploadImage, which sends
// the state along if it inserts a record; otherwise only the fill state of the existing record is
// changed.
void BrandDlg::backChange(QString path, QString type, int state, bool isNew)
{
    const bool login = type == QLatin1String("1");
    DashLabel *preview = login ? m_loginPreview : m_mainPreview;
    QPixmap picture(path);
    // If the path does not load as a picture, the preview keeps what it shows while the state is
    // still processed below.
    if (!picture.isNull()) {
        picture = picture.scaledToWidth(qMax(1, picture.width() / 2), Qt::SmoothTransformation);
        PublicFunc::composePixmap(picture, state, preview->width(), preview->height());
        preview->setPixmap(picture);
    }
    if (isDefaultBrand())
        VSetting().setValue(login ? QStringLiteral("loginState") : QStringLiteral("mainState"), state);
    if (isNew) {
        uploadImage(path, type, state);
        return;
    }
    changeState(type, state);
    QVariantMap record = m_records.value(type).toMap();
    // Kept in the record so that the background dialog opens with this state next time.
    record.insert(QStringLiteral("display_state"), state);
    m_records.insert(type, record);
}

// Sends the new state for the record of this type, guarded by the row's background button. The
// reply comes to changeDone along with the record's id.
void BrandDlg::changeState(QString type, int state)
{
    // the background dialog opens again only once the state is answered
    Button *control = type == QLatin1String("1") ? m_loginBack : m_mainBack;
    if (SendGuard::begin(control))
        SendGuard::endWith(control, m_util->changeState(recordText(m_records.value(type).toMap(), "id"), state));
}

// Only the id tells which background was changed. The test for an empty id is needed because a
// missing type "1" record also reads as an empty id; without it the two would match and the
// sign-in signal would go out. All other ids count as the main picture.
void BrandDlg::changeDone(QString reply, QString id)
{
    if (reply != Yes) {
        WarnDlg::inform(tr("填充方式更改出错！"));
        return;
    }
    // the picture whose record was changed, whichever was changed since
    if (!id.isEmpty() && recordText(m_records.value(QStringLiteral("1")).toMap(), "id") == id)
        emit sLoginPix();
    else
        emit sMainPix();
}

// Shared by both rows, with type "0" or "2". While an earlier clearing is still unanswered it
// returns before touching preview, record or settings.
void BrandDlg::clearLogo(const QString &type)
{
    const bool login = type == QLatin1String("0");
    Button *control = login ? m_loginClear : m_mainClear;
    if (!SendGuard::begin(control))
        return;
    clearLogoOf(previewOf(type));
    QVariantMap record = m_records.value(type).toMap();
    SendGuard::endWith(control, login ? m_util->clearLoginLogo(recordText(record, "id"), m_brand)
                                      : m_util->clearMainLogo(recordText(record, "id"), m_brand));
    // The record is marked hidden and not removed, so its id remains for a later text or picture,
    // and showRecords leaves the slot empty.
    record.insert(QStringLiteral("is_display"), QStringLiteral("0"));
    m_records.insert(type, record);
    VSetting settings;
    if (isDefaultBrand()) {
        // "no" is how these settings say that the logo is hidden; an empty text would mean that
        // there is no text logo.
        settings.setValue(login ? QStringLiteral("loginLogo") : QStringLiteral("mainLogo"), QStringLiteral("no"));
        if (login)
            emit sLoginLogo();
        else
            emit sMainLogo();
    }
    settings.setValue(QStringLiteral("logoInfo"), QString());
}

void BrandDlg::clearLogin()
{
    clearLogo(QStringLiteral("0"));
}

void BrandDlg::clearMain()
{
    clearLogo(QStringLiteral("2"));
}
