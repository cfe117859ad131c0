#include "productdetailwgt.h"

#include "editionconfig.h"
#include "money.h"
#include "plaintext.h"
#include "productdetailwgtform.h"
#include "shoppingcartrow.h"
#include "vdatabase.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <limits>
#include <map>

namespace {

// A price of the product map. One that is no amount ("1,200元", "", "abc")
// is no price: shown as none and never added.
qint64 cents(const QVariant &value, bool *ok)
{
    return Money::fromVariant(value, Money::Cents, ok);
}

// What one unit of the product is, as the cards and the cart name it: by
// the square metre unless the product says otherwise.
QString unitPriceWord(const QString &unit)
{
    switch (unit.trimmed().isEmpty() ? 0 : unit.toInt()) {
    case 0:
        return ProductDetailWgt::tr("元/平方");
    case 1:
        return ProductDetailWgt::tr("元/套");
    case 2:
        return ProductDetailWgt::tr("元/个");
    case 3:
        return ProductDetailWgt::tr("元/米");
    default:
        return ProductDetailWgt::tr("元");
    }
}

// No text at all is no such price, which adds nothing; other text must be an amount.
qint64 optionalCents(const QVariant &value, bool *ok)
{
    if (value.toString().trimmed().isEmpty()) {
        *ok = true;
        return 0;
    }
    return cents(value, ok);
}

// Amounts are summed in cents times millionths (square millimetres of a
// square metre), so an area's price is rounded once, where it is shown.
// Held in 128 bits: the largest price over the largest size a box takes
// still fits.
constexpr qint64 kMillion = 1000000;
using Millionths = __int128;

// Rounded half away from zero to cents; false past what cents hold.
bool roundedCents(Millionths centMillionths, qint64 *cents)
{
    // both parts keep the sign of the whole
    const Millionths whole = centMillionths / kMillion;
    if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
        return false;
    bool ok = false;
    *cents = Money::plus(qint64(whole), Money::share(qint64(centMillionths % kMillion), 1, kMillion), &ok);
    return ok;
}

// A price row's amount: every cent, no trailing zeros.
QString priceText(qint64 cents)
{
    return Money::shortText(cents);
}

// A name shows on one line up to about this many characters; a longer one
// wraps rather than widen the panel past what its owner gives it.
constexpr int kOneLineChars = 12;

// Wraps `label` only past that measure: up to it, the label asks its whole
// line, so the panel's rows keep their names on one line.
void wrapPastMeasure(QLabel *label)
{
    label->ensurePolished(); // the font of its style sheet
    label->setWordWrap(false);
    const int oneLine = label->minimumSizeHint().width();
    label->setWordWrap(true);
    const int measure = label->fontMetrics().horizontalAdvance(QChar(0x4E2D)) * kOneLineChars;
    label->setMinimumWidth(qMin(oneLine, measure));
}

const char *const kAttrStyle = "background-color: rgb(240, 240, 240);color: rgb(56, 56, 56);font-size: 10pt;"
                               "font-family: \"Microsoft YaHei\";";

} // namespace

ProductDetailWgt::ProductDetailWgt(QWidget *parent)
    : QWidget(parent)
    , m_ui(new ProductDetailWgtForm)
{
    m_ui->setupUi(this);

    m_moneyUnitLabel = m_ui->labelMoneyUnit;
    m_moneyAllButton = m_ui->labelMoneyAll;
    m_detailPricePanel = m_ui->detail_price_widget;
    m_nameLabel = m_ui->labelName;
    m_cartLabel = m_ui->labelCart;
    m_widthEdit = m_ui->editWidth;
    m_heightEdit = m_ui->editHeight;
    m_remarkLabel = m_ui->editRemark;
    m_closeButton = m_ui->btnClose;
    m_placeButton = m_ui->btnPlace;
    m_attrLayout = new QVBoxLayout(m_ui->attrWidget);
    m_attrLayout->setObjectName(QStringLiteral("attrLayout"));
    m_attrLayout->setContentsMargins(0, 0, 0, 0);
    m_attrLayout->setSpacing(0);
    m_detailPriceLayout = new QVBoxLayout(m_detailPricePanel);
    m_detailPriceLayout->setContentsMargins(0, 0, 0, 0);
    m_detailPriceLayout->setSpacing(0);
    m_ui->scrollArea->verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical{width: 8px; background: transparent;}"
            "QScrollBar::handle:vertical{background: rgba(0, 0, 0, 25%); border-radius: 4px; min-height: 20px;}"
            "QScrollBar::handle:vertical:hover{background: rgba(0, 0, 0, 50%);}"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height: 0px;}"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: transparent;}"));

    if (Fendal::VSetting().value(QStringLiteral("vomix_version")).toInt() == 1) {
        m_cartLabel->hide();
        m_placeButton->hide();
        // the bar holds nothing else: kept, it would stay as an empty strip
        m_ui->frame_2->hide();
    }

    // what is wrong with a size is said right under the sizes
    m_sizeNote = new QLabel(m_ui->scrollAreaWgt);
    m_sizeNote->setObjectName(QStringLiteral("labelSizeNote"));
    m_sizeNote->setTextFormat(Qt::PlainText);
    m_sizeNote->setWordWrap(true);
    m_sizeNote->setStyleSheet(QStringLiteral("color: rgb(255, 68, 0);font-size: 9pt;"));
    // off the panel's edge and clear of the 下单 bar under the rows
    m_sizeNote->setContentsMargins(6, 2, 6, 6);
    m_sizeNote->hide();
    int heightRow = -1;
    QFormLayout::ItemRole role = QFormLayout::LabelRole;
    m_ui->formLayout->getWidgetPosition(m_ui->labelHeight, &heightRow, &role);
    m_ui->formLayout->insertRow(heightRow + 1, m_sizeNote);
    // whole millimetres: a sign or a letter is not taken at all, a 0 is
    // refused with a word
    for (QLineEdit *edit : {m_widthEdit, m_heightEdit})
        edit->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), edit));

    // rows laid out anew may want another width of the owner
    m_ui->scrollAreaWgt->installEventFilter(this);
    // the rows' range settles after their layout when the panel is resized
    // to fit them: a word still wanted in view is scrolled to then
    connect(m_ui->scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { showSizeNote(); });

    m_detailPricePanel->hide();
    countCartRows();
    paintCartIcon();

    connect(m_closeButton, &QPushButton::pressed, this, &QWidget::hide);
    connect(m_placeButton, &QPushButton::pressed, this, &ProductDetailWgt::onPlacePressed);
    connect(m_widthEdit, &QLineEdit::textChanged, this, &ProductDetailWgt::onTextChanged);
    connect(m_heightEdit, &QLineEdit::textChanged, this, &ProductDetailWgt::onTextChanged);
    connect(m_moneyAllButton, &QPushButton::clicked, this, &ProductDetailWgt::setDetailPrice);

    if (EditionConfig::instance()->flag(EditionConfig::Ostrivan)) {
        m_ui->labelWidth->setText(tr("数量"));
        m_ui->labelWidthUnit->setText(tr("米"));
        m_ui->labelHeight->setText(QString());
        m_ui->labelHeightUnit->setText(tr("卷"));
    }
}

ProductDetailWgt::~ProductDetailWgt()
{
    delete m_ui;
}

void ProductDetailWgt::setMoneyUnit(QString money)
{
    m_moneyUnit = money;
    bool priced = false;
    m_unitCents = Money::units(money.section(QLatin1Char('/'), 0, 0).trimmed(), Money::Cents, &priced);
    m_moneyUnitLabel->setText(priced ? QStringLiteral("￥") + money : QString());
}

void ProductDetailWgt::setMoneyAll(QString money)
{
    m_moneyAll = money;
    m_totalCents = Money::units(money.trimmed(), Money::Cents, &m_priced);
    m_moneyAllButton->setText(m_priced ? QStringLiteral("￥") + money : QString());
}

void ProductDetailWgt::setName(QString name)
{
    PlainText::show(m_nameLabel, name);
    wrapPastMeasure(m_nameLabel);
}

void ProductDetailWgt::setWidth(int width)
{
    m_widthEdit->setText(QString::number(width));
}

void ProductDetailWgt::setHeight(int height)
{
    m_heightEdit->setText(QString::number(height));
}

int ProductDetailWgt::sizeOf(QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? 1000 : text.toInt();
}

int ProductDetailWgt::getWidth()
{
    return sizeOf(m_widthEdit);
}

int ProductDetailWgt::getHeight()
{
    return sizeOf(m_heightEdit);
}

void ProductDetailWgt::setAttrMap(QMap<QString, QString> &attributes)
{
    m_attrValues = attributes;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        auto *row = new QWidget(m_ui->attrWidget);
        auto *layout = new QHBoxLayout(row);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *name = new QLabel(row);
        name->setFixedWidth(60);
        name->setMinimumHeight(30);
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        name->setStyleSheet(QLatin1String(kAttrStyle));
        PlainText::show(name, it.key());
        auto *value = new QLabel(row);
        value->setMinimumHeight(30);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setStyleSheet(QLatin1String(kAttrStyle) + QStringLiteral("padding-right: 10px;"));
        PlainText::show(value, it.value());
        wrapPastMeasure(value);
        layout->addWidget(name);
        layout->addWidget(value, 1);
        m_attrLayout->addWidget(row);
        m_attrLabels.insert(it.key(), value);
    }
}

void ProductDetailWgt::onAttrChanged(QString name, QString value)
{
    if (QLabel *label = m_attrLabels.value(name)) {
        PlainText::show(label, value);
        wrapPastMeasure(label);
        m_attrValues.insert(name, value);
    }
    askOwnerPrices();
}

void ProductDetailWgt::onAttrAdded(QString, QString)
{
}

void ProductDetailWgt::onAttrRemoved(QString name)
{
    QLabel *label = m_attrLabels.value(name);
    if (!label)
        return;
    label->clear();
    m_attrValues.insert(name, QString());
    askOwnerPrices();
}

void ProductDetailWgt::askOwnerPrices()
{
    // a size refused prices nothing: the owner is asked again once it is one
    if (!checkSizes()) {
        setMoneyUnit(QString());
        setMoneyAll(QString());
        return;
    }
    emit totalPriceChanged(getWidth(), getHeight());
}

void ProductDetailWgt::updateCartLabelUI()
{
    countCartRows();
    paintCartIcon();
}

QString ProductDetailWgt::sizeProblem() const
{
    const QList<QPair<QLineEdit *, QLabel *>> sizes{{m_widthEdit, m_ui->labelWidth},
                                                    {m_heightEdit, m_ui->labelHeight}};
    for (const auto &size : sizes) {
        const QString text = size.first->text().trimmed();
        if (text.isEmpty())
            continue;
        bool number = false;
        const int value = text.toInt(&number);
        bool digits = true;
        for (const QChar c : text)
            digits = digits && c.isDigit();
        if (number && digits && value >= 1)
            continue;
        QString name = size.second->text().trimmed();
        if (name.isEmpty())
            name = size.first == m_widthEdit ? tr("宽") : tr("高");
        return tr("%1须为不小于1的整数").arg(name);
    }
    return QString();
}

void ProductDetailWgt::showSizeNote()
{
    if (!m_sizeNoteToShow)
        return;
    if (!m_sizeNote->isVisible()) {
        m_sizeNoteToShow = false;
        return;
    }
    // for as long as the size is wrong: the rows settle round the word in
    // more than one layout, and a later one may scroll them back
    m_ui->scrollArea->ensureWidgetVisible(m_sizeNote, 0, 0);
}

bool ProductDetailWgt::checkSizes()
{
    const QString problem = sizeProblem();
    m_sizeNote->setText(problem);
    m_sizeNote->setVisible(!problem.isEmpty());
    // the rows may go on under the bar: they scroll to the word once it is
    // laid out (the rows' next layout)
    m_sizeNoteToShow = !problem.isEmpty();
    return problem.isEmpty();
}

void ProductDetailWgt::forgetSizesUnlessSame(const QVariant &product)
{
    const QString before = m_product.toMap().value(QStringLiteral("product_ID")).toString();
    const QString now = product.toMap().value(QStringLiteral("product_ID")).toString();
    if (before.isEmpty() || before == now)
        return;
    for (QLineEdit *edit : {m_widthEdit, m_heightEdit}) {
        const QSignalBlocker quiet(edit);
        edit->clear();
    }
}

void ProductDetailWgt::updateProductDetail(QVariant product)
{
    forgetSizesUnlessSame(product);
    m_product = product;
    m_ownerPriced = false;
    // a size the product cannot be made in prices nothing
    const bool sized = checkSizes();
    clearRows();
    const QVariantMap map = product.toMap();

    // sizes in millimetres: the area in millionths of a square metre, the
    // perimeter in millionths of a metre
    const qint64 area = qint64(getWidth()) * getHeight();
    const qint64 perimeter = 2 * (qint64(getWidth()) + getHeight()) * 1000;

    m_picture = map.value(QStringLiteral("pixmap")).value<QPixmap>();
    const QString name = map.value(QStringLiteral("name")).toString();
    // every price read must be an amount, or the total has no value
    bool priced = true;
    bool productRead = true;
    const qint64 price = cents(map.value(QStringLiteral("price")), &productRead);
    const QString note = map.value(QStringLiteral("note")).toString();
    const QString unit = map.value(QStringLiteral("unit")).toString();

    // per square metre: the sum of the prices that go by the area
    qint64 unitPrice = 0;
    const auto addUnit = [&](qint64 cents) {
        bool held = true;
        unitPrice = Money::plus(unitPrice, cents, &held);
        priced = priced && held;
    };
    // a product without a fixed price has none set
    bool baseRead = true;
    const qint64 base = optionalCents(map.value(QStringLiteral("base_price")), &baseRead);
    priced = priced && baseRead;
    // each row is rounded to the cent once, and the total is the sum of the
    // rows as shown: what goes to the cart is what the user added up
    qint64 totalCents = base;
    if (base != 0 || !baseRead)
        addPriceRow(tr("固定价格"), baseRead ? priceText(base) : QString(), QStringLiteral("basePrice"));

    // a row's amount shown to the cent and added to the total; none where
    // a price in it is none or the amount is past what cents hold
    const auto addRow = [&](const QString &caption, Millionths amount, bool rowPriced) {
        qint64 rowCents = 0;
        rowPriced = rowPriced && sized && roundedCents(amount, &rowCents);
        bool held = true;
        if (rowPriced)
            totalCents = Money::plus(totalCents, rowCents, &held);
        priced = priced && rowPriced && held;
        addPriceRow(caption, rowPriced ? priceText(rowCents) : QString(), QStringLiteral("productPrice"));
    };

    const bool byPiece = unit.toInt() != 0;
    if (byPiece) {
        addRow(tr("产品价格"), Millionths(price) * kMillion, productRead);
    } else {
        addUnit(price);
        addRow(tr("产品价格"), Millionths(price) * area, productRead);
    }

    QSet<QString> counted;
    std::map<QString, Millionths> amounts; // a QMap node would misalign 128 bits
    QSet<QString> unpriced; // rows with a price that is no amount
    QMap<QString, QString> areas;
    const QVariantList boms = map.value(QStringLiteral("bomInfo")).toList();
    for (const QVariant &entry : boms) {
        const QVariantMap bom = entry.toMap();
        const QString bomName = bom.value(QStringLiteral("name")).toString();
        const QString areaName = bom.value(QStringLiteral("area_name")).toString();
        bool bomRead = true;
        const qint64 bomPrice = cents(bom.value(QStringLiteral("price")), &bomRead);
        const QString id = bom.value(QStringLiteral("id")).toString();
        // a material counts once, by what its unit multiplies; materials of
        // one name share a row
        auto once = [&](qint64 factor, bool perUnitArea) {
            if (counted.contains(id))
                return;
            counted.insert(id);
            if (perUnitArea)
                addUnit(bomPrice);
            if (!amounts.count(bomName))
                areas.insert(areaName, bomName);
            amounts[bomName] += Millionths(bomPrice) * factor;
            if (!bomRead)
                unpriced.insert(bomName);
        };
        switch (bom.value(QStringLiteral("unit")).toString().toInt()) {
        case 0:
            once(area, true);
            break;
        case 1:
            once(kMillion, false);
            break;
        case 2:
            if (!amounts.count(bomName))
                areas.insert(areaName, bomName);
            amounts[bomName] += Millionths(bomPrice) * kMillion;
            if (!bomRead)
                unpriced.insert(bomName);
            break;
        case 3:
            once(perimeter, true);
            break;
        default:
            break;
        }
    }

    const QVariantMap color = map.value(QStringLiteral("color")).toMap();
    const QString colorName = color.value(QStringLiteral("name")).toString();
    // no colour chosen: no name and no price
    bool colorRead = true;
    const qint64 colorPrice = colorName.isEmpty() ? optionalCents(color.value(QStringLiteral("price")), &colorRead)
                                                  : cents(color.value(QStringLiteral("price")), &colorRead);
    if (color.value(QStringLiteral("unit")).toString().toInt() != 0) {
        amounts[colorName] += Millionths(colorPrice) * kMillion;
    } else {
        addUnit(colorPrice);
        amounts[colorName] += Millionths(colorPrice) * area;
    }
    if (!colorRead)
        unpriced.insert(colorName);
    areas.insert(tr("色卡"), colorName);

    for (const auto &row : amounts) {
        if (row.second == 0 && !unpriced.contains(row.first))
            continue;
        addRow(row.first, row.second, !unpriced.contains(row.first));
    }
    setAttrMap(areas);

    // a product sold by the piece: its unit price is what one piece costs,
    // everything it is priced with at these sizes (the sum of the area
    // prices alone would say 0)
    if (byPiece)
        unitPrice = totalCents;
    // shown to the cent, as the rows they sum; a total with a price that is
    // no amount in it has no value
    priced = priced && sized;
    m_priced = priced;
    m_moneyUnitLabel->setText(priced ? priceText(unitPrice) + QLatin1Char(' ') + unitPriceWord(unit) : QString());
    m_moneyAllButton->setText(priced ? priceText(totalCents) + tr(" 元") : QString());
    PlainText::show(m_nameLabel, name);
    PlainText::show(m_remarkLabel, note);
    wrapPastMeasure(m_nameLabel);
    wrapPastMeasure(m_remarkLabel);

    m_unitCents = priced ? unitPrice : 0;
    m_totalCents = priced ? totalCents : 0;
    m_moneyUnit = priced ? priceText(unitPrice) + QLatin1Char('/') + unit : QString();
    m_moneyAll = priced ? priceText(totalCents) : QString();
}

void ProductDetailWgt::setOrderedProduct(const QString &productId, const QString &name, const QString &note)
{
    forgetSizesUnlessSame(QVariantMap{{QStringLiteral("product_ID"), productId}});
    checkSizes();
    m_product = QVariantMap{{QStringLiteral("product_ID"), productId},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("note"), note}};
    m_ownerPriced = true;
    m_picture = QPixmap();
    PlainText::show(m_nameLabel, name);
    PlainText::show(m_remarkLabel, note);
    wrapPastMeasure(m_nameLabel);
    wrapPastMeasure(m_remarkLabel);
}

void ProductDetailWgt::onPlacePressed()
{
    // a line names the product it orders
    const QVariantMap product = m_product.toMap();
    if (product.value(QStringLiteral("product_ID")).toString().trimmed().isEmpty()
        || product.value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
        WarnDlg::inform(tr("没有可下单的产品"));
        return;
    }
    // nor is a size the product cannot be made in
    const QString sizeWord = sizeProblem();
    if (!sizeWord.isEmpty()) {
        checkSizes();
        WarnDlg::inform(sizeWord);
        return;
    }
    // a line without a price would go to the cart, and on to the order, as 0
    if (!m_priced) {
        WarnDlg::inform(tr("产品价格不是金额，不能加入购物车"));
        return;
    }
    WaitCursor wait;

    ShoppingCartRow row;
    // a line names only a picture that is there
    if (!m_picture.isNull()) {
        const QString file = ShoppingCartRow::picturePath(ShoppingCartRow::newPictureName());
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (m_picture.save(file, "PNG"))
            row.file = file;
        else
            qDebug() << "cart picture not saved:" << file;
    }
    row.moneyUnit = Money::toDouble(m_unitCents);
    row.unit = ShoppingCartRow::unitCode(m_moneyUnit);
    row.moneyAll = Money::toDouble(m_totalCents);
    row.name = m_nameLabel->text();
    // the sizes priced: an empty box is priced at its placeholder
    row.width = getWidth();
    row.height = getHeight();
    row.rules = ShoppingCartRow::rulesText(m_attrValues, row.width, row.height, m_remarkLabel->text());
    row.commodityId = m_product.toMap().value(QStringLiteral("product_ID")).toString();

    QString error;
    if (row.insert(Fendal::VDataBase::getInstance()->getDataBase(), &error)) {
        ++m_cartCount;
        paintCartIcon();
    } else {
        qDebug() << "sql error =" << error;
        // the line is not in the cart: its picture goes, and the user hears of it
        if (!row.file.isEmpty())
            QFile::remove(row.file);
        WarnDlg::inform(tr("加入购物车失败"));
    }
}

void ProductDetailWgt::onTextChanged(QString)
{
    // the form has no prices of the owner's product to work the size into
    if (m_ownerPriced) {
        askOwnerPrices();
        return;
    }
    updateProductDetail(m_product);
}

void ProductDetailWgt::setDetailPrice()
{
    if (m_detailPricePanel->isHidden()) {
        m_detailPricePanel->show();
        m_moneyAllButton->setIcon(QIcon(QStringLiteral(":/images/productPriceDetailBtnOpen.png")));
    } else {
        m_detailPricePanel->hide();
        m_moneyAllButton->setIcon(QIcon(QStringLiteral(":/images/productPriceDetailBtnClose.png")));
    }
}

void ProductDetailWgt::closeForm()
{
    if (!m_detailPricePanel->isHidden())
        setDetailPrice();
    hide();
}

void ProductDetailWgt::clearRows()
{
    for (QVBoxLayout *layout : {m_detailPriceLayout, m_attrLayout}) {
        while (QLayoutItem *item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    m_attrLabels.clear();
}

void ProductDetailWgt::addPriceRow(const QString &caption, const QString &amount, const QString &objectName)
{
    auto *row = new QWidget(m_detailPricePanel);
    row->setObjectName(objectName);
    row->setStyleSheet(QStringLiteral("background-color:rgb(240,240,240);font:12px;"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 20, 0);
    auto *name = new QLabel(row);
    name->setStyleSheet(QStringLiteral("color: rgb(56,56,56);"));
    PlainText::show(name, caption);
    wrapPastMeasure(name);
    // a price that is no amount shows none
    auto *money = new QLabel(amount.isEmpty() ? QString() : QStringLiteral("￥") + amount + tr("元"), row);
    money->setStyleSheet(QStringLiteral("color: rgb(255, 68, 0);"));
    layout->addWidget(name, 1);
    layout->addWidget(money, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_detailPriceLayout->addWidget(row);
}

void ProductDetailWgt::countCartRows()
{
    int lines = 0;
    if (ShoppingCartRow::count(Fendal::VDataBase::getInstance()->getDataBase(), &lines))
        m_cartCount = lines;
}

void ProductDetailWgt::paintCartIcon()
{
    const QPixmap cart(QStringLiteral(":/images/shopping_cart_small.png"));
    if (m_cartCount == 0) {
        m_cartLabel->setPixmap(cart);
        return;
    }
    const int badgeSize = 20;
    QPixmap badge(badgeSize, badgeSize);
    badge.fill(Qt::white);
    {
        QPainter painter(&badge);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 68, 0));
        painter.drawEllipse(QRect(0, 0, badgeSize, badgeSize));
        QFont font(QStringLiteral("Microsoft YaHei"), 10);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge.rect(), Qt::AlignCenter, QString::number(m_cartCount));
    }
    QPixmap icon(60, 46);
    icon.fill(Qt::white);
    {
        QPainter painter(&icon);
        const int x = (60 - cart.width()) / 2;
        const int y = (46 - cart.height()) / 2;
        painter.drawPixmap(x, y, cart);
        painter.drawPixmap(x + cart.width() - badgeSize / 4, y - badgeSize / 4, badge);
    }
    m_cartLabel->setPixmap(icon);
}

void ProductDetailWgt::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    // a hidden cart icon leaves the corner to the rows lying there
    if (m_cartLabel->isVisibleTo(this) && pos.x() >= 0 && pos.x() <= m_cartLabel->width()
        && pos.y() >= height() - m_cartLabel->height() && pos.y() <= height())
        emit shoppingCartClicked();
    QWidget::mousePressEvent(event);
}

int ProductDetailWgt::rowsWidth() const
{
    const QScrollArea *area = m_ui->scrollArea;
    const QWidget *rows = area->widget();
    return qMax(rows->minimumSizeHint().width(), rows->minimumWidth()) + area->verticalScrollBar()->sizeHint().width()
            + 2 * area->frameWidth();
}

void ProductDetailWgt::fitRows(int most)
{
    const int wanted = qMin(qMax(ProductDetailWgtForm::kWidth, rowsWidth()), qMax(ProductDetailWgtForm::kWidth, most));
    if (wanted != width())
        resize(wanted, height());
}

bool ProductDetailWgt::eventFilter(QObject *watched, QEvent *event)
{
    // told once the rows are laid out, not for every row added
    if (watched == m_ui->scrollAreaWgt && event->type() == QEvent::LayoutRequest && !m_rowsChangeQueued) {
        m_rowsChangeQueued = true;
        QMetaObject::invokeMethod(
                this,
                [this] {
                    m_rowsChangeQueued = false;
                    emit rowsChanged();
                    showSizeNote();
                },
                Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}
