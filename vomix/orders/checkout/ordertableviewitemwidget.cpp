/*
 * Shows one order line as a card and collects what was entered on it. The constructors lead to
 * setUp, which builds the widgets, connects them, loads the line and then fills the format's
 * attribute grid from the saved entry and the note. Edits are written back into m_line and
 * m_formats, while m_cellValues stands in for the grid cells until their widgets are made. A
 * changed count or cost passes through showTotal, which announces the line's money. Quotes and
 * production steps go out as signals, and the card takes the new state when showQuoted,
 * showProduced or showDelivered is called. lineData gathers the result for sending.
 */
#include "ordertableviewitemwidget.h"

#include "accountstatus.h"
#include "money.h"
#include "optionwidgetintableview.h"
#include "orderformatloader.h"
#include "orderimageviewer.h"
#include "ordermessagebox.h"
#include "orderplacingbody.h"
#include "ordertableviewitemwidget_elementwidget.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "plaintext.h"
#include "vsetting.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char kFont[] = "微软雅黑";
// The attribute grid: its width, and that of its name columns (a value
// column is twice as wide). Beside the picture it leaves a card narrow
// enough for a small laptop's screen.
constexpr int kGridWidth = 880;
// Three name and value pairs have to fit into the grid. With whole numbers (880 - 30) / 9 gives
// 94, a value column gets 188, and three pairs take 3 * 282 = 846 of the 880 pixels.
constexpr int kNameColumnWidth = (kGridWidth - 30) / 9;

// The looks of the card's parts, its grid and its format box, in one sheet:
// every sheet set on a widget is parsed and matched for it alone (and the
// pictures it names read again), so a table of many cards holds it once
// for all of them (holdCardStyle). The selectors name the parts, so the
// sheet may sit on any widget above the cards.
const char kCardStyle[] =
        "QLabel#productName_label{color: black;}"
        "QWidget#widgetAccountBorder{background-color: white; border: 1px solid rgb(200, 200, 200);}"
        "QPushButton#pushButtonMinus{border: none; background-color: transparent;"
        " image: url(:/images/minus_small.png);}"
        "QPushButton#pushButtonPlus{border: none; background-color: transparent;"
        " image: url(:/images/plus_small.png);}"
        "QPushButton#pushButtonDelete{border: none; background-color: transparent;"
        " image: url(:/images/delOption.png);}"
        // flat: with no border of their own the style draws a paler
        // gradient under the white text
        "QPushButton#pushButtonOK{color: white; background-color: rgb(255, 68, 0); border: none;"
        " border-radius: 3px;}"
        "QPushButton#pushButtonProduce{color: white; background-color: rgb(31, 127, 224); border: none;"
        " border-radius: 3px;}"
        "QLabel#label_Amount{color: rgb(224, 60, 0);}"
        // a count only shown still reads as one
        "QLineEdit#lineEditAccount:disabled{color: rgb(64, 64, 64);}"
        // the attribute grid
        "QTableView#tableView{border: none;font-size: 14px;background-color: rgb(255,255,255);"
        "alternate-background-color: rgb(245, 245, 245);gridline-color: rgb(222, 222, 222);}"
        "QTableView#tableView QHeaderView::section{background-color: rgb(255,255,255);height: 1px;"
        "color: rgb(0, 0, 0);font-size : 15px;font-weight:bold;border : none;"
        "border-bottom: 1px solid rgb(222, 222, 222);padding-left: 5px;}"
        "QTableView#tableView QHeaderView::section:checked{background-color: rgb(255,255,255);"
        "font-size:14px;font-weight:bold;border: none;}"
        "QTableView#tableView QLineEdit#elementText{border: none;}"
        "QTableView#tableView QPushButton#elementButton{background-image: url(:/images/arrow_down_small.png);"
        "background-repeat: no-repeat;background-position: center;border: none;}"
        // the format box; %1 is the font's family
        "QComboBox#comboBox_orderformat{font-family: \"%1\";font-size: 10pt;"
        "border: 1px solid rgb(222, 222, 222);color: rgb(83, 83, 83);padding-left: 10px;padding-right: 10px;}"
        "QComboBox#comboBox_orderformat::drop-down{image: url(:/images/arrow_down_small.png);"
        "subcontrol-origin: padding;subcontrol-position: top right;width: 15px;}"
        "QComboBox#comboBox_orderformat QAbstractItemView{border: 1px solid rgb(222, 222, 222);"
        "padding-left: 10px;color: rgb(83, 83, 83);}";

// Marks the widget that holds the cards' sheet.
const char kCardStyleHolder[] = "orderCardStyleHolder";

// The one %1 in the sheet takes the font family, which goes through tr so that a translation can
// name another font. Another percent sign followed by a digit in the sheet would be taken for a
// marker too.
QString cardStyleSheet()
{
    return QLatin1String(kCardStyle).arg(OrderTableViewItemWidget::tr("微软雅黑"));
}

// Looks for the mark that holdCardStyle leaves, starting with the given widget itself and going up
// to its top window. With no parent the answer is false, and the card then carries the sheet
// itself.
bool cardStyleHeldAbove(const QWidget *parent)
{
    for (const QWidget *widget = parent; widget; widget = widget->parentWidget())
        if (widget->property(kCardStyleHolder).toBool())
            return true;
    return false;
}

// The object name is more than a label here: the sheet selects the picture of the button by it, so
// a renamed button would show no image.
QPushButton *pictureButton(QWidget *parent, const char *name, int size)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size, size);
    return button;
}

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Note pieces split at ";": "key:value" pairs and text that is no pair.
struct NotePiece
{
    // For text that is no pair the key stays empty and the value holds the whole piece.
    QString key;
    QString value;
    bool pair = false;
};

// Splits a note such as "宽:120;高:80;急" into the pairs 宽=120 and 高=80 and the free text 急. The
// first colon divides, so "a:b:c" is key "a" with value "b:c". A piece that starts with a colon
// has no key and counts as free text, "a:" is a pair with an empty value, and empty pieces between
// two semicolons are dropped.
QList<NotePiece> parseNote(const QString &note)
{
    QList<NotePiece> pieces;
    for (const QString &part : note.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        NotePiece piece;
        const int colon = part.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            piece.pair = true;
            piece.key = part.left(colon);
            piece.value = part.mid(colon + 1);
        } else {
            piece.value = part;
        }
        pieces << piece;
    }
    return pieces;
}

// The product page writes a cart line's sizes and colour under its own
// short captions; the order formats name them in full.
QString formatNameOfRule(const QString &key)
{
    // The captions are looked up in the translation context of the product page, because the note
    // holds them in the language that page was shown in. The names returned are fixed text and are
    // not translated. A key that is none of the three comes back unchanged.
    if (key == QCoreApplication::translate("ProductDetailWgt", "宽"))
        return QStringLiteral("宽度");
    if (key == QCoreApplication::translate("ProductDetailWgt", "高"))
        return QStringLiteral("高度");
    if (key == QCoreApplication::translate("ProductDetailWgt", "色卡"))
        return QStringLiteral("颜色");
    return key;
}

} // namespace

// Loads the order formats itself through OrderFormatLoader. The grid is built at once, and its
// cells come with the first show.
OrderTableViewItemWidget::OrderTableViewItemWidget(int type, const int &row, const QVariantMap &lineMap,
                                                   const QVariantMap &orderData, const QVariantMap &groupMap,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_row(row)
    , m_line(lineMap)
    , m_orderData(orderData)
    , m_group(groupMap)
{
    setUp(true, {}, Fendal::VSetting().isFactory());
}

// Takes formats the caller has already loaded, which saves a load per card. Grid and cells are
// made as in the constructor above.
OrderTableViewItemWidget::OrderTableViewItemWidget(int type, const int &row, const QVariantMap &lineMap,
                                                   const QVariantMap &orderData, const QVariantMap &groupMap,
                                                   const QList<OrderFormatInfo> &formats, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_row(row)
    , m_line(lineMap)
    , m_orderData(orderData)
    , m_group(groupMap)
{
    setUp(false, formats, Fendal::VSetting().isFactory());
}

// Meant for many cards at a time: formats and the factory flag are handed in, and the two "when in
// view" flags put off grid and cells until makeCells, element or grid is called. The flags have to
// be set in the initialiser list, since setUpForm reads m_gridWhenInView while it builds the card.
OrderTableViewItemWidget::OrderTableViewItemWidget(int type, int row, const QVariantMap &lineMap,
                                                   const QVariantMap &orderData, const QVariantMap &groupMap,
                                                   const QList<OrderFormatInfo> &formats, bool factory,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_row(row)
    , m_line(lineMap)
    , m_orderData(orderData)
    , m_group(groupMap)
    , m_cellsWhenInView(true)
    , m_gridWhenInView(true)
{
    setUp(false, formats, factory);
}

OrderTableViewItemWidget::~OrderTableViewItemWidget()
{
    // The option popup is made without a parent, as a tool window of its own, so no widget tree
    // deletes it and the card has to.
    delete m_popup;
    m_popup = nullptr;
    // The cells go while the card is still whole: an option button that
    // loses its focus on the way calls back into the card.
    delete m_grid;
    m_grid = nullptr;
}

// Creates the widgets and their layout and nothing else: validators, connections and values follow
// in setUp. It must run first there, because the rest of setUp works on the pointers set here.
void OrderTableViewItemWidget::setUpForm()
{
    setObjectName(QStringLiteral("OrderTableViewItemWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setFont(QFont(QLatin1String(kFont)));
    // The look upwards happens once, while the card is built. A holder marked later changes
    // nothing for this card, which then keeps its own copy of the sheet.
    if (!cardStyleHeldAbove(parentWidget()))
        setStyleSheet(cardStyleSheet());
    auto *layout = new QVBoxLayout(this);

    // the top row
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    m_productName = namedLabel(this, "productName_label", QString());
    m_productName->setFixedWidth(230);
    QFont nameFont(QLatin1String(kFont), 12);
    nameFont.setBold(true);
    m_productName->setFont(nameFont);
    top->addWidget(m_productName);
    auto *formatLabel = namedLabel(this, "orderFormat", tr("订单格式"));
    formatLabel->setFixedWidth(80);
    top->addWidget(formatLabel);
    m_formatBox = new QComboBox(this);
    m_formatBox->setObjectName(QStringLiteral("comboBox_orderformat"));
    m_formatBox->setFixedSize(150, 30);
    top->addWidget(m_formatBox);
    // the gaps give way on a narrow screen before any text is cut
    top->addSpacerItem(new QSpacerItem(100, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));

    m_accountBorder = new QWidget(this);
    m_accountBorder->setObjectName(QStringLiteral("widgetAccountBorder"));
    m_accountBorder->setFixedWidth(150);
    m_accountBorder->setMinimumHeight(30);
    m_accountBorder->setMaximumHeight(40);
    m_countLabel = namedLabel(m_accountBorder, "label_3", tr("数量"));
    m_countLabel->move(8, 10);
    m_minus = pictureButton(m_accountBorder, "pushButtonMinus", 20);
    m_minus->move(45, 9);
    m_account = new QLineEdit(m_accountBorder);
    m_account->setObjectName(QStringLiteral("lineEditAccount"));
    m_account->setGeometry(71, 9, 44, 20);
    m_plus = pictureButton(m_accountBorder, "pushButtonPlus", 20);
    m_plus->move(121, 9);
    top->addWidget(m_accountBorder);
    top->addSpacerItem(new QSpacerItem(250, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));

    // as wide as its text in whatever font the page gives it
    m_factoryPriceLabel = namedLabel(this, "labelManuFacturePrice", tr("厂家报价 "));
    m_factoryPriceLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    top->addWidget(m_factoryPriceLabel);
    m_factoryPrice = new QLineEdit(this);
    m_factoryPrice->setObjectName(QStringLiteral("lineEditFactorPrice"));
    m_factoryPrice->setFixedSize(100, 30);
    top->addWidget(m_factoryPrice);
    top->addSpacing(5);

    m_quoteWidget = new QWidget(this);
    m_quoteWidget->setObjectName(QStringLiteral("quateWidget"));
    auto *quoteLayout = new QHBoxLayout(m_quoteWidget);
    quoteLayout->setSpacing(10);
    quoteLayout->setContentsMargins(0, 0, 0, 0);
    m_quote = new QPushButton(tr(" 报价"), m_quoteWidget);
    m_quote->setObjectName(QStringLiteral("pushButton_factorePrice"));
    m_quote->setFixedWidth(50);
    m_ok = new QPushButton(tr("确定"), m_quoteWidget);
    m_ok->setObjectName(QStringLiteral("pushButtonOK"));
    m_ok->setFixedSize(60, 30);
    m_cancel = new QPushButton(tr("取消"), m_quoteWidget);
    m_cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_cancel->setFixedSize(60, 30);
    quoteLayout->addWidget(m_quote);
    quoteLayout->addWidget(m_ok);
    quoteLayout->addWidget(m_cancel);
    top->addWidget(m_quoteWidget);
    top->addSpacerItem(new QSpacerItem(400, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));

    m_produceStatus = namedLabel(this, "labelProduceStatus", QString());
    m_produceStatus->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setProduceStatus(tr("已生产"));
    top->addWidget(m_produceStatus);
    top->addSpacing(20);
    m_produce = new QPushButton(this);
    m_produce->setObjectName(QStringLiteral("pushButtonProduce"));
    m_produce->setMinimumSize(80, 30);
    top->addWidget(m_produce);
    top->addStretch();
    m_delete = pictureButton(this, "pushButtonDelete", 50);
    top->addWidget(m_delete);
    top->addSpacing(40);

    layout->addSpacing(5);

    // the bottom area: picture at the left, grid, note and prices at the right
    auto *bottom = new QHBoxLayout;
    layout->addLayout(bottom);
    auto *left = new QVBoxLayout;
    m_image = namedLabel(this, "Image_label", QString());
    m_image->setFixedSize(200, 180);
    left->addWidget(m_image);
    left->addStretch();
    bottom->addLayout(left);
    m_right = new QVBoxLayout;
    if (m_gridWhenInView) {
        // the grid comes with the cells (makeGrid): a card out of view
        // needs none of its widgets
        m_gridSpace = new QWidget(this);
        // The empty widget has the grid's width, and setGridHeight gives it the grid's height, so
        // the card's layout does not move when the real grid takes its place.
        m_gridSpace->setFixedWidth(kGridWidth);
        m_right->addWidget(m_gridSpace);
    } else {
        m_grid = newGrid();
        m_right->addWidget(m_grid);
    }
    auto *noteRow = new QHBoxLayout;
    auto *noteLabel = namedLabel(this, "label_7", tr("备注"));
    noteLabel->setFixedWidth(80);
    noteRow->addWidget(noteLabel);
    m_remarks = new QTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("lineEditRemarks"));
    m_remarks->setFixedHeight(30);
    noteRow->addWidget(m_remarks);
    m_right->addLayout(noteRow);
    auto *priceRow = new QHBoxLayout;
    priceRow->addStretch();
    priceRow->addWidget(namedLabel(this, "label_2", tr("其他费用")));
    m_otherPrice = new QLineEdit(this);
    m_otherPrice->setObjectName(QStringLiteral("lineEditOtherPrice"));
    m_otherPrice->setFixedWidth(100);
    m_otherPrice->setMinimumHeight(30);
    priceRow->addWidget(m_otherPrice);
    priceRow->addWidget(namedLabel(this, "label", tr("总价")));
    m_amount = namedLabel(this, "label_Amount", QString());
    m_amount->setFixedWidth(100);
    QFont amountFont(QLatin1String(kFont), 12);
    amountFont.setBold(true);
    m_amount->setFont(amountFont);
    m_amount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    priceRow->addWidget(m_amount);
    m_right->addLayout(priceRow);
    bottom->addLayout(m_right);
}

// The order of the steps matters. Widgets come before the model, and connections before the
// values, so that loaded values run through the same handlers as typed ones. The line is loaded
// before the formats, because applying the note needs both m_note and the attributes.
void OrderTableViewItemWidget::setUp(bool loadOwnFormats, const QList<OrderFormatInfo> &formats, bool factory)
{
    m_editableStyle = QStringLiteral(
            "border: 1px solid rgb(222, 222, 222);border-radius:3px;padding-left: 10px;padding-right: 10px;"
            "background-color: rgb(255, 255, 255);color: rgb(128, 128, 128);");
    m_readOnlyStyle = QStringLiteral("border: none;background-color: rgb(255, 255, 255);color: rgb(128, 128, 128);");
    setUpForm();

    m_produceStatus->hide();
    m_produce->hide();
    m_ok->hide();
    m_cancel->hide();
    m_image->setAlignment(Qt::AlignCenter);

    // a line holds at least one piece: a count never starts with 0
    m_account->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[1-9][0-9]{0,4}")), m_account));
    // A whole figure such as 120 lacks the point this pattern asks for, yet it can still be typed:
    // the validator rates it as intermediate, and the field turns away just invalid text. The
    // quote's pattern below makes the fraction optional, because returnPressed comes only for text
    // the validator accepts.
    const QRegExp money(QStringLiteral("9999999|([0-9]{0,5}[.][0-9]{0,2})"));
    // a minus typed stays in sight, so that the quote is refused for what
    // it is rather than sent without it
    m_factoryPrice->setValidator(new QRegExpValidator(
            QRegExp(QStringLiteral("-?(9999999|[0-9]{0,5}([.][0-9]{0,2})?)")), m_factoryPrice));
    // the field shows "点击报价": a click there starts the quote as 报价 does
    m_factoryPrice->installEventFilter(this);
    m_otherPrice->setValidator(new QRegExpValidator(money, m_otherPrice));

    // Six columns hold three pairs of name and value side by side. The model exists from the
    // start, even while the card has no grid, so showFormat can fill it at once and makeGrid has
    // only to attach it.
    m_gridModel = new QStandardItemModel(0, 6, this);
    m_gridModel->setHorizontalHeaderLabels(QStringList{QString(), QString(), QString(), QString(), QString(), QString()});
    if (m_grid)
        setUpGrid();
    m_valueColumnWidth = 2 * kNameColumnWidth;

    m_otherPrice->setPlaceholderText(QStringLiteral("0.00"));
    m_remarks->setPlaceholderText(tr("填写信息"));

    connect(m_minus, &QPushButton::clicked, this, &OrderTableViewItemWidget::onMinusClicked);
    connect(m_plus, &QPushButton::clicked, this, &OrderTableViewItemWidget::onPlusClicked);
    connect(m_formatBox, &QComboBox::currentTextChanged, this, &OrderTableViewItemWidget::OnFormatChanged);
    connect(m_account, &QLineEdit::textChanged, this, &OrderTableViewItemWidget::onAccountChanged);
    connect(m_otherPrice, &QLineEdit::textChanged, this, &OrderTableViewItemWidget::onOtherPriceChanged);
    connect(m_produce, &QPushButton::clicked, this, &OrderTableViewItemWidget::onProduceClicked);
    connect(m_quote, &QPushButton::clicked, this, &OrderTableViewItemWidget::onQuoteClicked);
    connect(m_ok, &QPushButton::clicked, this, &OrderTableViewItemWidget::onOkClicked);
    // after the key has gone its way: a refusal's box shown under the
    // Return would take that same key as its own 确定
    connect(m_factoryPrice, &QLineEdit::returnPressed, this, [this] {
        // The 确定 button is shown just while a quote is being typed, so its own hidden flag tells
        // whether Return means anything. isVisible would not do, as it is also false when a parent
        // is hidden.
        if (!m_ok->isHidden())
            onOkClicked(false);
    }, Qt::QueuedConnection);
    connect(m_cancel, &QPushButton::clicked, this, &OrderTableViewItemWidget::onCancelClicked);
    connect(m_delete, &QPushButton::clicked, this, &OrderTableViewItemWidget::onDeleteClicked);
    m_factory = factory;
    m_quoteWidget->setVisible(m_factory);

    loadLine();
    // takeFormats shows the first format with the box's signals blocked, so the saved attributes
    // are applied here by hand. If the saved entry names another format, setting the box below
    // runs OnFormatChanged, which shows that one and applies them again. A name that is not in the
    // box leaves the first format standing.
    takeFormats(loadOwnFormats ? OrderFormatLoader::load() : formats);
    applySavedAttributes();
    const QVariantMap entry = savedEntry();
    if (!entry.isEmpty())
        m_formatBox->setCurrentText(entry.value(QStringLiteral("format_title")).toMap().value(QStringLiteral("name")).toString());
    // A cart line spreads its note over the grid even when no change of format took place. For the
    // other types this happens just through OnFormatChanged, and otherwise the note stays as
    // loaded.
    if (m_type == 0)
        applyNote();
}

// Call this before the cards are made below the holder: a card looks for the mark while it is
// being built and sets a sheet of its own if it finds none.
void OrderTableViewItemWidget::holdCardStyle(QWidget *holder)
{
    holder->setProperty(kCardStyleHolder, true);
    holder->setStyleSheet(cardStyleSheet());
}

QVariantMap OrderTableViewItemWidget::savedEntry() const
{
    // the order's "data" holds one entry per row; a shorter list has none for this row
    return m_orderData.value(QStringLiteral("data")).toList().value(m_row).toMap();
}

// Reads the line under the keys its type uses: a cart line has its note in "rules" and a local
// picture in "file", an order line has "ps" and "file_url". Picture, money, count, quote and
// production state are then shown in that order.
void OrderTableViewItemWidget::loadLine()
{
    const bool cart = m_type == 0;
    m_note = m_line.value(cart ? QStringLiteral("rules") : QStringLiteral("ps")).toString();
    m_remarks->setPlainText(m_note);
    PlainText::show(m_productName, m_line.value(QStringLiteral("name")).toString());

    if (cart) {
        m_picturePath = m_line.value(QStringLiteral("file")).toString();
    } else {
        const QString url = m_line.value(QStringLiteral("file_url")).toString();
        if (!url.isEmpty()) {
            m_picturePath = PhotoManager::cachePathForUrl(url);
            PictureFetcher::ensureCached(url, m_picturePath);
        }
    }
    // the lines of a cart often show one picture: it is scaled once, and
    // again when the file changes
    const QFileInfo file(m_picturePath);
    const int lw = m_image->width();
    const int lh = m_image->height();
    const QString key = QStringLiteral("order-line:%1:%2:%3:%4x%5")
                                .arg(file.absoluteFilePath())
                                .arg(file.lastModified().toMSecsSinceEpoch())
                                .arg(file.size())
                                .arg(lw)
                                .arg(lh);
    QPixmap picture;
    // An empty path is neither looked up nor stored, so lines without a picture never share a
    // cache entry.
    if (m_picturePath.isEmpty() || !QPixmapCache::find(key, &picture)) {
        picture = QPixmap(m_picturePath);
        if (!picture.isNull()) {
            const int iw = picture.width();
            const int ih = picture.height();
            // Only a picture at least as long as the label's longer side is scaled; smaller ones
            // keep their size. In the 200 by 180 label a picture of 800 by 600 is wider than high
            // and becomes 200 by 150, one of 360 by 720 becomes 90 by 180, and one of 150 by 100
            // stays as it is.
            if (std::max(iw, ih) >= std::max(lw, lh)) {
                QSize size;
                if (float(iw) / float(ih) > 1.0f)
                    size = QSize(lw, int(float(lw) / float(iw) * float(ih)));
                else
                    size = QSize(int(float(lh) / float(ih) * float(iw)), lh);
                picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            }
            if (!m_picturePath.isEmpty())
                QPixmapCache::insert(key, picture);
        }
    }
    if (!picture.isNull())
        m_image->setPixmap(picture);

    // The money comes before the count. Setting the count text fires onAccountChanged, which
    // scales from the amounts loadMoney has just stored; the other way round it would work with
    // figures not loaded yet. The showTotal after it covers a line whose count text is empty, as
    // the field then reports no change.
    loadMoney();
    m_account->setText(m_line.value(QStringLiteral("count")).toString());
    showTotal();

    const int status = m_group.value(QStringLiteral("status")).toInt();
    if (m_type != 2) {
        // a cart or local order line holds only the dealer's own price: the
        // factory's quote is read in its own orders, never from this line
        m_factoryPrice->clear();
    } else if (status == 2 || status == 3 || hasOwnQuote()) {
        // a line the factory quoted shows its quote, also while others of
        // its group wait for theirs
        m_factoryPrice->setText(QStringLiteral("￥") + m_line.value(QStringLiteral("price")).toString());
        m_quote->hide();
        // Hiding the button lasts only until setViewMode decides on it again. In a group still at
        // status 0 or 1 it is m_quoteTaken that keeps 报价 away from a line that already has its
        // quote.
        m_quoteTaken = hasOwnQuote();
        m_factoryPrice->setStyleSheet(m_readOnlyStyle);
    } else if (status == 0 || status == 1) {
        m_factoryPrice->setText(tr("未报价"));
        m_factoryPrice->setStyleSheet(m_readOnlyStyle);
    }
    m_factoryPrice->setEnabled(false);
    showQuoteScope();

    const int lineStatus = m_line.value(QStringLiteral("status")).toInt();
    // The label names the step the line has reached and the button the next one: at status 0 the
    // label is empty and the button says 生产, at 1 they say 已生产 and 发货. At 2 the button has no
    // text, and setViewMode does not show a button without text.
    setProduceStatus(lineStatus == 1 ? tr("已生产") : lineStatus == 2 ? tr("已发货") : QString());
    if (m_factory)
        m_produce->setText(lineStatus == 0 ? tr("生产") : lineStatus == 1 ? tr("发货") : QString());
}

// Reads the count from m_line, so onAccountChanged has to store the new count before calling it,
// or the tip would name the old number of pieces.
void OrderTableViewItemWidget::showQuoteScope()
{
    if (m_type != 2)
        return;
    // the factory quotes the line, all its pieces together: read as the
    // price of one, a quote of 5000 for 2 would look half what it is
    const QString scope = tr("整行报价：本行%1件合计，不是单价").arg(m_line.value(QStringLiteral("count")).toInt());
    m_factoryPrice->setToolTip(scope);
    m_factoryPriceLabel->setToolTip(scope);
}

// The mark alone is not enough: the price must also be readable as an amount. In a group at status
// 0 or 1 a marked line with an unreadable price therefore shows 未报价 instead of that text.
bool OrderTableViewItemWidget::hasOwnQuote() const
{
    // the service marks a line the factory quoted; its "price" is the quote then
    if (m_type != 2 || !m_line.value(QStringLiteral("quoted")).toBool())
        return false;
    bool read = false;
    Money::fromVariant(m_line.value(QStringLiteral("price")), Money::Cents, &read);
    return read;
}

// Keeps the line's amount together with the count it was given for, as the base for later counts.
// A cart line with "money_all" 50.00 and count 2 leaves m_loadedCents at 5000 and m_loadedCount at
// 2. An order line takes the amount from "price". showQuoted runs this again once "price" holds
// the quote, so nothing here may rely on being called just once.
void OrderTableViewItemWidget::loadMoney()
{
    const bool cart = m_type == 0;
    // a price that is no amount is no price: the line shows none, adds
    // nothing and keeps it as it came, never 0 in its place
    const int count = m_line.value(QStringLiteral("count")).toInt();
    bool read = true;
    const qint64 amount = Money::fromVariant(m_line.value(cart ? QStringLiteral("money_all") : QStringLiteral("price")),
                                             Money::Cents, &read);
    m_loadedCount = count > 0 ? count : 0;
    m_loadedCents = count > 0 ? amount : 0;
    m_piecesPriced = count > 0 ? read : true;
    m_pieceCents = 0;
    // Without a count there is nothing to divide the amount by, so a cart line falls back on its
    // unit price. An order line without a count keeps a piece price of 0 and counts as priced.
    if (count <= 0 && cart) {
        m_pieceCents = Money::fromVariant(m_line.value(QStringLiteral("money_unit")), Money::Cents, &read);
        m_piecesPriced = read;
    }
    // Setting the text fires onOtherPriceChanged, which stores the value in m_line and shows a
    // total that may still rest on old pieces. That total does not last, because loadLine and
    // showQuoted both work it out again after this method.
    if (!cart) {
        const QVariant other = m_line.value(QStringLiteral("other_price"));
        bool otherRead = false;
        const qint64 otherCents = Money::fromVariant(other, Money::Cents, &otherRead);
        // shown as it came when it is no amount, to be put right
        m_otherPrice->setText(otherRead ? Money::shortText(otherCents) : other.toString());
    }
    // The first amount for the pieces is read under piecesKey(), for an order line "offer_price"
    // and not the "price" taken as the base above. If either cannot be read, m_pieces stays empty
    // and the line has no total.
    bool shown = m_piecesPriced;
    const qint64 pieces = shown ? Money::fromVariant(m_line.value(piecesKey()), Money::Cents, &shown) : 0;
    m_pieces = shown ? std::optional<qint64>(pieces) : std::nullopt;
}

void OrderTableViewItemWidget::takeFormats(const QList<OrderFormatInfo> &formats)
{
    m_formats = formats;
    {
        // the first item would announce a format whose attributes are not in yet
        const QSignalBlocker blocker(m_formatBox);
        m_formatBox->clear();
        for (const OrderFormatInfo &format : m_formats)
            m_formatBox->addItem(format.name);
    }
    // Without formats the index 0 is already out of range, and showFormat leaves an empty grid.
    showFormat(0);
}

// Formats are found by name throughout this class, as the box hands over nothing but its text.
// Where two share a name the first one is taken. The result is -1 for an unknown name, and callers
// must check it before indexing.
int OrderTableViewItemWidget::formatIndexByName(const QString &name) const
{
    for (int i = 0; i < m_formats.size(); ++i)
        if (m_formats.at(i).name == name)
            return i;
    return -1;
}

// Rebuilds the model and the cell values for one format and drops what the last one had, including
// the recorded lock. An index out of range leaves the grid empty. The new height is announced
// through FormatChanged in both cases.
void OrderTableViewItemWidget::showFormat(int index)
{
    m_gridModel->removeRows(0, m_gridModel->rowCount());
    m_gridRows = 0;
    m_cellValues.clear();
    m_cellsMade = false;
    m_cellsEditable = true;
    m_cellsLocked = false;
    setGridHeight(2);
    if (index < 0 || index >= m_formats.size()) {
        emit FormatChanged(preferredHeight(), m_row);
        return;
    }
    const QList<OrderAttributeInfo> &attributes = m_formats.at(index).attributes;
    const int n = attributes.size();
    // Three attributes go into a row, rounded up: 7 attributes need 3 rows, and the grid becomes 3
    // * 50 + 2 = 152 high. The 50 is the row height that setUpGrid gives the view, so the two have
    // to change together.
    const int rows = n / 3 + (n % 3 ? 1 : 0);
    m_gridModel->setRowCount(rows);
    m_gridRows = rows;
    // exactly its rows: the card's height is counted from them
    setGridHeight(rows * 50 + 2);
    m_cellValues.resize(n);
    for (int r = 0; r < rows; ++r) {
        for (int p = 0; p < 3; ++p) {
            // Attributes run down the columns, not along the rows. With 7 of them in 3 rows,
            // numbers 0 to 2 fill the first pair, 3 to 5 the second and 6 the third; the two
            // places left over get no items. makeCells and madeElement turn the same numbering
            // back.
            const int k = r + p * rows;
            if (k >= n)
                continue;
            const OrderAttributeInfo &attribute = attributes.at(k);
            auto *nameItem = new QStandardItem(attribute.name);
            nameItem->setTextAlignment(Qt::AlignCenter);
            nameItem->setEditable(false);
            nameItem->setBackground(QColor(240, 240, 240));
            m_gridModel->setItem(r, 2 * p, nameItem);
            m_gridModel->setItem(r, 2 * p + 1, new QStandardItem);
        }
    }
    for (int k = 0; k < n; ++k) {
        const OrderAttributeInfo &attribute = attributes.at(k);
        const OrderOptionInfo *shown = attribute.shownOption();
        CellValue &cell = m_cellValues[k];
        // An attribute with no option to show starts with its own id as fid and with -1 as option
        // id. takeCellText keeps these two when free text is typed, so such a value is still sent
        // under its attribute.
        cell.hasOptions = shown != nullptr;
        if (shown)
            cell.option = {shown->image, shown->text, shown->fid, shown->id};
        else
            cell.option = {QString(), QString(), attribute.id, -1};
        // the shown option's text goes in as typed text would
        if (!cell.option.text.isEmpty())
            takeCellText(k, cell.option.text);
    }
    // Once cells have been asked for, a change of format makes the new ones straight away. A card
    // that was never in view goes on without them.
    if (m_cellsWanted)
        makeCells();
    emit FormatChanged(preferredHeight(), m_row);
}

// Makes the grid when it is missing, so asking for it ends the saving for a card out of view.
QTableView *OrderTableViewItemWidget::grid()
{
    makeGrid();
    return m_grid;
}

QTableView *OrderTableViewItemWidget::newGrid()
{
    auto *grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("tableView"));
    grid->setFixedWidth(kGridWidth);
    return grid;
}

void OrderTableViewItemWidget::setUpGrid()
{
    m_grid->setModel(m_gridModel);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(50);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->hide();
    for (int column = 0; column < 6; ++column)
        m_grid->setColumnWidth(column, column % 2 ? 2 * kNameColumnWidth : kNameColumnWidth);
}

// Does nothing when the grid is there already. Otherwise it takes the height setGridHeight has
// remembered in the meantime and then replaces the placeholder.
void OrderTableViewItemWidget::makeGrid()
{
    if (m_grid)
        return;
    m_grid = newGrid();
    m_grid->setFixedHeight(m_gridHeight);
    setUpGrid();
    // in the place the card kept for it, and in the tab order where it
    // stands in a card made with its grid
    delete m_right->replaceWidget(m_gridSpace, m_grid);
    // replaceWidget hands back only the layout item of the old widget, which is deleted above. The
    // placeholder widget itself is still a child of the card and has to go separately.
    delete m_gridSpace;
    m_gridSpace = nullptr;
    QWidget::setTabOrder(m_delete, m_grid);
    // polished before the cells go in: they take the font its sheet gives it
    m_grid->ensurePolished();
    // A child made under a parent that is already visible starts hidden. When the card is not
    // visible yet, its own show brings the grid along.
    if (isVisible())
        m_grid->show();
}

// The height is kept as well as applied, since the grid may not exist yet. Either the grid or its
// placeholder is there to take it, so the card is equally high in both states.
void OrderTableViewItemWidget::setGridHeight(int height)
{
    m_gridHeight = height;
    if (m_grid)
        m_grid->setFixedHeight(height);
    else
        m_gridSpace->setFixedHeight(height);
}

// Turns the stored cell values into widgets, once per format. With no attributes the loop does not
// run, so m_gridRows may be 0 without a division by it.
void OrderTableViewItemWidget::makeCells()
{
    m_cellsWanted = true;
    if (m_cellsMade)
        return;
    m_cellsMade = true;
    makeGrid();
    for (int k = 0; k < m_cellValues.size(); ++k) {
        const CellValue &value = m_cellValues.at(k);
        auto *element = new OrderTableViewItemWidget_ElementWidget(m_type, value.hasOptions, k, this);
        // its value is already taken: it comes in before the card listens
        element->setOption(value.option.image, value.option.text, value.option.fid, value.option.id);
        // A lock set before the cells existed is played back here: the cell is first made
        // read-only and then given the latest mode, the same two steps it would have gone through
        // had it been there.
        if (m_cellsLocked) {
            element->setEditable(false);
            element->setEditable(m_cellsEditable);
        }
        connect(element, &OrderTableViewItemWidget_ElementWidget::OptionBtnPressed, this,
                &OrderTableViewItemWidget::OnOptionBtnPressed);
        connect(element, &OrderTableViewItemWidget_ElementWidget::TextChanged, this,
                &OrderTableViewItemWidget::OnTableViewItemChanged);
        connect(element, &OrderTableViewItemWidget_ElementWidget::BtnfocusOut, this,
                &OrderTableViewItemWidget::OnBtnFocusOut);
        // Turns the attribute number back into its place: with 3 rows, number 4 goes to row 1 and
        // column 2 * 1 + 1 = 3, the value column of the second pair.
        m_grid->setIndexWidget(m_gridModel->index(k % m_gridRows, 2 * (k / m_gridRows) + 1), element);
    }
}

// Makes the cells when they are missing, unlike madeElement, which gives null until they exist.
// Code that merely wants to read a value should use cellText or cellOption, so that a card out of
// view stays light.
OrderTableViewItemWidget_ElementWidget *OrderTableViewItemWidget::element(int k)
{
    if (k < 0 || k >= m_cellValues.size())
        return nullptr;
    makeCells();
    return madeElement(k);
}

// Past the last attribute the place either lies outside the model or holds no widget, and both
// give null. setCellsEditable relies on this to end its loop.
OrderTableViewItemWidget_ElementWidget *OrderTableViewItemWidget::madeElement(int k) const
{
    if (!m_cellsMade || m_gridRows <= 0 || k < 0)
        return nullptr;
    const QModelIndex index = m_gridModel->index(k % m_gridRows, 2 * (k / m_gridRows) + 1);
    return qobject_cast<OrderTableViewItemWidget_ElementWidget *>(m_grid->indexWidget(index));
}

// With the cells made, the widget gets the text and nothing is recorded here: the format's value
// is written in OnTableViewItemChanged when the widget reports the change. Without cells,
// takeCellText does that work directly.
void OrderTableViewItemWidget::setCellText(int k, const QString &text)
{
    if (k < 0 || k >= m_cellValues.size())
        return;
    if (m_cellsMade) {
        if (OrderTableViewItemWidget_ElementWidget *cell = madeElement(k))
            cell->setText(text);
        return;
    }
    // a field that already holds the text says nothing
    if (m_cellValues.at(k).option.text != text)
        takeCellText(k, text);
}

// Does for a cell without a widget what OnTableViewItemChanged does for one with it, so a change
// to one belongs in the other as well. Text equal to an option's takes over that option's picture
// and ids. Other text loses the picture and keeps the ids the cell had before.
void OrderTableViewItemWidget::takeCellText(int k, const QString &text)
{
    if (m_currentFormat < 0 || m_currentFormat >= m_formats.size())
        return;
    QList<OrderAttributeInfo> &attributes = m_formats[m_currentFormat].attributes;
    if (k >= attributes.size())
        return;
    OrderAttributeInfo &attribute = attributes[k];
    attribute.value = text;
    OrderTableViewItemWidget_ElementWidget::Option &option = m_cellValues[k].option;
    const OrderOptionInfo *chosen = attribute.optionWithText(text);
    if (chosen)
        option = {chosen->image, text, chosen->fid, chosen->id};
    else
        option = {QString(), text, option.fid, option.id};
}

// Without cells the mode is only remembered, for makeCells to apply. m_cellsLocked stays set after
// a later unlock, because a cell made then still has to pass through both steps.
void OrderTableViewItemWidget::setCellsEditable(bool editable)
{
    if (m_cellsMade) {
        for (int k = 0; OrderTableViewItemWidget_ElementWidget *cell = madeElement(k); ++k)
            cell->setEditable(editable);
        return;
    }
    m_cellsEditable = editable;
    if (!editable)
        m_cellsLocked = true;
}

// Once the widgets exist they hold the truth: m_cellValues is not updated after that and would
// give an outdated text. It is read only while the cells are not made.
QString OrderTableViewItemWidget::cellText(int k) const
{
    if (OrderTableViewItemWidget_ElementWidget *cell = madeElement(k))
        return cell->text();
    return k >= 0 && k < m_cellValues.size() && !m_cellsMade ? m_cellValues.at(k).option.text : QString();
}

OrderTableViewItemWidget_ElementWidget::Option OrderTableViewItemWidget::cellOption(int k) const
{
    if (OrderTableViewItemWidget_ElementWidget *cell = madeElement(k))
        return cell->option();
    return k >= 0 && k < m_cellValues.size() ? m_cellValues.at(k).option
                                             : OrderTableViewItemWidget_ElementWidget::Option();
}

void OrderTableViewItemWidget::OnFormatChanged(QString text)
{
    const int index = formatIndexByName(text);
    if (index >= 0) {
        // This must be set before showFormat runs, because takeCellText writes into the format
        // m_currentFormat names and would otherwise fill the attributes of the former one.
        m_currentFormat = index;
        showFormat(index);
        applySavedAttributes();
    }
    // The note comes after the saved attributes, so where both give a value for the same attribute
    // the one from the note stays.
    applyNote();
    emit FormatChanged(preferredHeight(), m_row);
}

// Fills the grid from the entry saved for this row, but only while the format it was saved with is
// the one shown; OnFormatChanged calls it again when that format is chosen. An entry that names no
// format is taken to belong to the first.
void OrderTableViewItemWidget::applySavedAttributes()
{
    const QVariantMap entry = savedEntry();
    if (entry.isEmpty())
        return;
    QString formatName = entry.value(QStringLiteral("format_title")).toMap().value(QStringLiteral("name")).toString();
    if (formatName.isEmpty() && !m_formats.isEmpty())
        formatName = m_formats.first().name;
    if (formatName != m_formatBox->currentText())
        return;
    for (const QVariant &value : entry.value(QStringLiteral("attrs")).toList()) {
        const QVariantMap attr = value.toMap();
        const QString name = attr.value(QStringLiteral("format")).toMap().value(QStringLiteral("name")).toString();
        QString text;
        // The types differ on missing values too. A cart attribute without a "detail" is skipped
        // and keeps the option shown by default, while an order attribute without a "value" sets
        // the cell to empty text.
        if (m_type == 0) {
            const QVariantMap detail = attr.value(QStringLiteral("detail")).toMap();
            if (detail.isEmpty())
                continue;
            text = detail.value(QStringLiteral("text")).toString();
        } else {
            text = attr.value(QStringLiteral("value")).toString();
        }
        setAttributeText(formatName, name, text);
    }
}

// Sets the first attribute of that name. A format that is not the one shown, or a name it does not
// have, is passed over without a word.
void OrderTableViewItemWidget::setAttributeText(const QString &formatName, const QString &attributeName,
                                                const QString &text)
{
    const int f = formatIndexByName(formatName);
    if (f < 0 || f != m_currentFormat)
        return;
    const QList<OrderAttributeInfo> &attributes = m_formats.at(f).attributes;
    for (int k = 0; k < attributes.size(); ++k) {
        if (attributes.at(k).name != attributeName)
            continue;
        setCellText(k, text);
        return;
    }
}

// Moves the parts of the note that the shown format has attributes for into the grid and leaves
// the rest as the remark. With 宽度 and 颜色 in the format, "宽:120;色卡:A3;送货" sets 宽度 to 120 and 颜色 to
// A3, and "送货;" remains. It starts from m_note as loaded, not from the field, so pieces one format
// took can return to the remark under another.
void OrderTableViewItemWidget::applyNote()
{
    if (m_note.isEmpty() || m_formats.isEmpty())
        return;
    const int f = formatIndexByName(m_formatBox->currentText());
    QList<NotePiece> pieces = parseNote(m_note);
    QList<NotePiece> pairs;
    QStringList freeText;
    for (const NotePiece &piece : pieces) {
        if (piece.pair)
            pairs << piece;
        else
            freeText << piece.value;
    }
    // The sort is stable, so pairs with the same key keep their order in the note and the last of
    // them ends up in the cell. Pairs that match nothing come out in the remark ordered by key.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const NotePiece &a, const NotePiece &b) { return a.key < b.key; });
    QString remaining;
    for (const NotePiece &pair : pairs) {
        bool matched = false;
        if (f >= 0) {
            const QList<OrderAttributeInfo> &attributes = m_formats.at(f).attributes;
            for (int k = 0; k < attributes.size(); ++k) {
                if (attributes.at(k).name != pair.key && attributes.at(k).name != formatNameOfRule(pair.key))
                    continue;
                matched = true;
                if (f == m_currentFormat)
                    setCellText(k, pair.value);
            }
        }
        if (!matched)
            remaining += pair.key + QLatin1Char(':') + pair.value + QLatin1Char(';');
    }
    // text that is no pair belongs to the note as written
    for (const QString &text : freeText)
        remaining += text + QLatin1Char(';');
    m_remarks->setPlainText(remaining);
}

void OrderTableViewItemWidget::OnTableViewItemChanged(int index, QString text)
{
    if (m_currentFormat < 0 || m_currentFormat >= m_formats.size())
        return;
    QList<OrderAttributeInfo> &attributes = m_formats[m_currentFormat].attributes;
    if (index < 0 || index >= attributes.size())
        return;
    OrderAttributeInfo &attribute = attributes[index];
    attribute.value = text;
    OrderTableViewItemWidget_ElementWidget *cell = madeElement(index);
    if (!cell)
        return;
    // The widget's ids are read before the new option is set, since text that matches no option
    // keeps them and loses just the picture.
    const OrderOptionInfo *chosen = attribute.optionWithText(text);
    const OrderTableViewItemWidget_ElementWidget::Option current = cell->option();
    // the option chosen decides what the line sends, not the one shown first
    if (chosen)
        cell->setOption(chosen->image, text, chosen->fid, chosen->id);
    else
        cell->setOption(QString(), text, current.fid, current.id);
}

// One popup serves the whole card and is kept between presses: the first press makes it, later
// ones show it or hide it. It is then placed and filled for the pressed cell, and an attribute
// without options hides it again.
void OrderTableViewItemWidget::OnOptionBtnPressed(int index, QPoint point)
{
    const int columnWidth = grid()->columnWidth(1);
    if (m_popup) {
        if (m_popup->isHidden()) {
            m_popup->show();
            m_popup->setFocus();
        } else {
            m_popup->hide();
        }
    } else {
        m_popup = new OptionWidgetInTableView(columnWidth);
        m_popup->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_popup->show();
        m_popup->setFocus();
        connect(m_popup, &OptionWidgetInTableView::OptionItemSelected, this,
                &OrderTableViewItemWidget::OnOptionItemSelected);
    }
    if (m_currentFormat < 0 || m_currentFormat >= m_formats.size())
        return;
    const QList<OrderAttributeInfo> &attributes = m_formats.at(m_currentFormat).attributes;
    if (index < 0 || index >= attributes.size())
        return;
    // The map is keyed by the option's text, so options with equal text become one entry and the
    // list is ordered by text. The popup's height counts these entries: three of them make it 300
    // high.
    QVariantMap options;
    for (const OrderOptionInfo &option : attributes.at(index).options)
        options.insert(option.text, option.image);
    if (options.isEmpty()) {
        m_popup->hide();
        return;
    }
    // The 50 added to the pressed point is the height of a grid row, and the width is that of a
    // value column.
    m_popup->setGeometry(point.x(), point.y() + 50, columnWidth, 100 * options.size());
    m_popup->setOptions(index, options);
}

void OrderTableViewItemWidget::OnOptionItemSelected(const int &index, const QString &text, const QString &picture)
{
    OrderTableViewItemWidget_ElementWidget *cell = madeElement(index);
    if (!cell)
        return;
    // The text goes first: if its change reaches OnTableViewItemChanged, that sets a picture of
    // its own choosing. Set afterwards, the picture picked in the popup is the one that stays.
    cell->setText(text);
    cell->setPicture(picture);
}

void OrderTableViewItemWidget::OnBtnFocusOut()
{
    // The button also loses its focus when the user presses inside the popup. Hiding it then would
    // take the list away before the choice arrives, so it goes only when the pointer is elsewhere.
    if (m_popup && !m_popup->geometry().contains(QCursor::pos()))
        m_popup->hide();
}

// The answer counts just for the upload whose address the card holds now; one that belongs to an
// earlier upload must not mark the picture as stored.
void OrderTableViewItemWidget::uploadFileFinished(QString, QString url)
{
    if (url.isEmpty() || url != m_uploadedUrl)
        return;
    m_pictureStored = true;
    emit pictureStored(url);
}

void OrderTableViewItemWidget::onMinusClicked(bool)
{
    const int n = m_account->text().toInt();
    // Setting the text is enough, as onAccountChanged follows from it. An empty field reads as 0,
    // so both buttons bring it to 1, and minus stops there.
    m_account->setText(QString::number(std::max(1, n - 1)));
}

void OrderTableViewItemWidget::onPlusClicked(bool)
{
    const int n = m_account->text().toInt();
    m_account->setText(QString::number(n >= 0 ? n + 1 : n));
}

// A line without a valid total gives NaN rather than 0, so that a listener can tell "no price"
// from "free". NaN is not equal to itself and has to be tested with std::isnan.
double OrderTableViewItemWidget::lineMoney() const
{
    return m_priced ? Money::toDouble(m_totalCents) : std::numeric_limits<double>::quiet_NaN();
}

// The price for a new count is worked out from the amount and count as loaded, never from the last
// result, so rounding does not add up over many clicks. The unit price serves only when the line
// came without a count. *ok tells the caller whether the amount can be used.
qint64 OrderTableViewItemWidget::piecesCents(int count, bool *ok) const
{
    if (m_loadedCount > 0)
        return Money::share(m_loadedCents, count, m_loadedCount, ok);
    return Money::times(m_pieceCents, count, ok);
}

namespace {

// Other costs left out are none added; any other text must be an amount.
qint64 otherCents(const QVariant &value, bool *ok)
{
    if (value.toString().trimmed().isEmpty()) {
        *ok = true;
        return 0;
    }
    return Money::fromVariant(value, Money::Cents, ok);
}

} // namespace

// A total stands only when the pieces have a price, the other costs can be read and their sum
// holds: 50.00 for the pieces and 12.50 of other costs show 62.50. If one of these fails the label
// is emptied. PriceChanged goes out in both cases, so a sum kept elsewhere also hears that the
// price is gone.
void OrderTableViewItemWidget::showTotal()
{
    bool otherRead = false;
    const qint64 other = otherCents(m_line.value(QStringLiteral("other_price")), &otherRead);
    bool held = false;
    const qint64 total = Money::plus(m_pieces.value_or(0), other, &held);
    m_priced = m_pieces && otherRead && held;
    m_totalCents = m_priced ? total : 0;
    m_amount->setText(m_priced ? Money::shortText(total) : QString());
    emit PriceChanged(m_row, lineMoney());
}

// An order line's amount for the current count goes under "offer_price" while its base is read
// from "price". Changing the count therefore leaves the received price as it came.
QString OrderTableViewItemWidget::piecesKey() const
{
    return m_type == 0 ? QStringLiteral("money_all") : QStringLiteral("offer_price");
}

// A line loaded with 50.00 for 2 pieces passes 5000, the new count and 2 to Money::share through
// piecesCents. When the loaded price was unreadable this part is skipped, so the value in m_line
// stays as it came. AccountChanged is sent last, after m_line and the total have been brought up
// to date.
void OrderTableViewItemWidget::onAccountChanged(QString text)
{
    const int count = text.toInt();
    if (m_piecesPriced) {
        bool held = false;
        const qint64 amount = piecesCents(count, &held);
        // past what cents hold: none, until a count brings it back in range
        m_pieces = held ? std::optional<qint64>(amount) : std::nullopt;
        m_line.insert(piecesKey(), held ? QVariant(Money::toDouble(amount)) : QVariant());
    }
    m_line.insert(QStringLiteral("count"), text);
    showQuoteScope();
    showTotal();
    emit AccountChanged(m_row, count);
}

void OrderTableViewItemWidget::onOtherPriceChanged(QString text)
{
    bool read = false;
    const qint64 other = otherCents(text, &read);
    // text that is no amount stays as typed, never 0 in its place
    m_line.insert(QStringLiteral("other_price"), read ? QVariant(Money::toDouble(other)) : QVariant(text));
    showTotal();
}

void OrderTableViewItemWidget::onQuoteClicked(bool)
{
    // what the field said before is no price; anything typed into it stays
    const QString shown = m_factoryPrice->text();
    if (shown == tr("未报价") || shown.startsWith(QStringLiteral("￥")))
        m_factoryPrice->clear();
    // The field has to be enabled before setFocus below, because a disabled widget does not take
    // the focus.
    m_factoryPrice->setEnabled(true);
    m_factoryPrice->setStyleSheet(m_editableStyle);
    m_factoryPrice->setPlaceholderText(tr("点击报价"));
    m_ok->show();
    m_cancel->show();
    // typing goes to the price, not to the button that is about to hide
    m_factoryPrice->setFocus(Qt::OtherFocusReason);
    m_quote->hide();
}

// Checks the typed quote, puts the card into its "sent" state and asks for it to be sent. The card
// then waits: showQuoted settles the quote, and offerQuoteAgain opens the field again with the
// same price. A refused quote returns before a button is hidden, so typing can go on.
void OrderTableViewItemWidget::onOkClicked(bool)
{
    const int gid = m_line.value(QStringLiteral("gid")).toInt();
    const QString id = m_line.value(QStringLiteral("id")).toString();
    const QString price = m_factoryPrice->text().trimmed();
    qint64 cents = 0;
    // an empty field, a minus or a lone "." is no quote: nothing goes out
    // in its place, and the field keeps what was typed
    if (price.isEmpty()) {
        refuseQuote(tr("请填写报价"));
        return;
    }
    if (price.startsWith(QLatin1Char('-'))) {
        refuseQuote(tr("报价不能为负数"));
        return;
    }
    if (!Money::parse(price, &cents) || cents < 0) {
        refuseQuote(tr("报价不是金额"));
        return;
    }
    // Marks the quote as under way. offerQuoteAgain compares its price with this, and setViewMode
    // keeps 报价 hidden while it is set.
    m_sentQuote = price;
    // the focus stays on this line: the OK button that had it is about to hide
    setFocus(Qt::OtherFocusReason);
    m_ok->hide();
    m_cancel->hide();
    // the typed price stays in sight; the "￥" comes once the server has taken it
    m_factoryPrice->setText(price);
    m_factoryPrice->setStyleSheet(m_readOnlyStyle);
    m_factoryPrice->setEnabled(false);
    // Sent last, so a listener that answers at once finds the card already in its waiting state.
    emit QuotedClicked(gid, QStringList{id}, QStringList{price});
}

// The box is shown and not waited for, so this returns at once. The quote's state is left alone:
// 确定 and 取消 stay, and the field can still be edited.
void OrderTableViewItemWidget::refuseQuote(const QString &reason)
{
    m_factoryPrice->setFocus(Qt::OtherFocusReason);
    auto *box = new OrderMessageBox(window());
    box->setTitle(tr("报价失败"));
    box->setText(reason);
    box->show();
}

// The field is disabled while it shows 未报价 and would not react to a click itself; the filter gets
// the press before the field does. 报价 sits inside m_quoteWidget, which is hidden without the
// factory flag, so isVisible is false there and the click starts nothing.
bool OrderTableViewItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_factoryPrice && event->type() == QEvent::MouseButtonPress && m_quote->isVisible()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        onQuoteClicked(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Acts only on the quote that is still under way. With nothing sent, m_sentQuote is null, and a
// price that differs from it belongs to an earlier quote; both are ignored, so a late answer
// cannot overwrite what is being typed now.
void OrderTableViewItemWidget::offerQuoteAgain(const QString &price)
{
    if (m_sentQuote.isNull() || m_sentQuote != price)
        return;
    m_sentQuote.clear();
    m_factoryPrice->setEnabled(true);
    m_factoryPrice->setStyleSheet(m_editableStyle);
    m_factoryPrice->setPlaceholderText(tr("点击报价"));
    m_factoryPrice->setText(price);
    m_ok->show();
    m_cancel->show();
    m_quote->hide();
    m_factoryPrice->setFocus(Qt::OtherFocusReason);
}

void OrderTableViewItemWidget::showQuoted(const QString &price)
{
    m_sentQuote.clear();
    m_quoteTaken = true;
    m_ok->hide();
    m_cancel->hide();
    m_quote->hide();
    // The price must be in m_line before loadMoney below, which takes the new base from it.
    // onAccountChanged is then called directly, because putting the same count into the field
    // again would fire no textChanged.
    m_line.insert(QStringLiteral("price"), price);
    m_factoryPrice->setText(QStringLiteral("￥") + price);
    m_factoryPrice->setStyleSheet(m_readOnlyStyle);
    m_factoryPrice->setEnabled(false);
    // the line's total and the order's follow the quote now, as they would
    // when the group is opened again: its pieces cost what was quoted
    loadMoney();
    onAccountChanged(m_account->text());
}

// Switches an editable card to view mode and back. A factory line stays in view mode whatever the
// lock says, and setting the same value twice does nothing.
void OrderTableViewItemWidget::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    if (!isVisible())
        return; // the next show takes the mode
    if (m_locked || m_type == 2)
        setViewMode();
    else
        setEditMode();
}

// Returns the card to the state before 报价 was pressed. What was typed is thrown away, and nothing
// was sent, so m_sentQuote needs no change.
void OrderTableViewItemWidget::onCancelClicked(bool)
{
    m_ok->hide();
    m_cancel->hide();
    m_quote->show();
    m_factoryPrice->clear();
    m_factoryPrice->setEnabled(false);
    m_factoryPrice->setStyleSheet(m_readOnlyStyle);
    const int status = m_group.value(QStringLiteral("status")).toInt();
    if (status == 0 || status == 1)
        m_factoryPrice->setText(tr("未报价"));
}

void OrderTableViewItemWidget::onProduceClicked(bool)
{
    // only asks: the new state shows when the server has said yes
    const int id = m_line.value(QStringLiteral("id")).toInt();
    const int status = m_line.value(QStringLiteral("status")).toInt();
    // Both signals carry the line's id and not its row. A line at status 2 sends nothing.
    if (status == 0)
        emit productClicked(id);
    else if (status == 1)
        emit deliverClicked(id);
}

// Acts only on a line still at status 0, so a repeated or late answer cannot take a delivered line
// back to produced.
void OrderTableViewItemWidget::showProduced()
{
    if (m_line.value(QStringLiteral("status")).toInt() != 0)
        return;
    m_line.insert(QStringLiteral("status"), 1);
    setProduceStatus(tr("已生产"));
    m_produceStatus->show();
    m_produce->setText(tr("发货"));
}

// Accepts a line at status 0 as well as 1, since the delivery may be reported without showProduced
// having run. Delivery is the last step, so the button goes.
void OrderTableViewItemWidget::showDelivered()
{
    if (m_line.value(QStringLiteral("status")).toInt() == 2)
        return;
    m_line.insert(QStringLiteral("status"), 2);
    setProduceStatus(tr("已发货"));
    m_produceStatus->show();
    m_produce->hide();
}

void OrderTableViewItemWidget::onDeleteClicked(bool)
{
    emit DeleteClicked(m_row);
}

// The mode is set again at each show, so both mode methods have to bear being repeated. Cells that
// come with the show are made first and so receive the mode as widgets.
void OrderTableViewItemWidget::showEvent(QShowEvent *event)
{
    if (!m_cellsWhenInView)
        makeCells();
    if (m_type == 2 || m_locked)
        setViewMode();
    else
        setEditMode();
    QWidget::showEvent(event);
}

void OrderTableViewItemWidget::setEditMode()
{
    m_remarks->setEnabled(true);
    m_remarks->setReadOnly(false);
    m_minus->show();
    m_plus->show();
    m_factoryPriceLabel->hide();
    m_produceStatus->hide();
    m_produce->hide();
    m_quote->hide();
    m_factoryPrice->hide();
    m_delete->show();
    m_formatBox->show();
    if (m_formatName)
        m_formatName->hide();
    m_account->setEnabled(true);
    m_formatBox->setEnabled(true);
    m_otherPrice->setEnabled(true);
    setCellsEditable(true);
}

// Turns the card into a display: the inputs are closed, the format box gives way to a plain label,
// and the parts for quote and production appear where type and status call for them. Factory lines
// and locked cards use it.
void OrderTableViewItemWidget::setViewMode()
{
    m_remarks->setReadOnly(true);
    m_minus->hide();
    m_plus->hide();
    m_factoryPriceLabel->setVisible(m_type == 2);
    m_produceStatus->show();
    const int lineStatus = m_line.value(QStringLiteral("status")).toInt();
    m_produce->setVisible(Fendal::VSetting().isFactory() && lineStatus != 2 && !m_produce->text().isEmpty());
    m_delete->hide();
    m_accountBorder->setStyleSheet(QStringLiteral("border: none"));
    // The enabled state of the count field doubles as the mark that the fields have been moved
    // already.
    if (m_account->isEnabled()) {
        // once: a second show must not move the fields again
        m_account->setEnabled(false);
        m_account->move(m_account->x() - 10, 5);
        m_countLabel->move(m_countLabel->x(), 6);
    }
    m_formatBox->setEnabled(false);
    m_formatBox->hide();
    if (!m_formatName) {
        m_formatName = new QLabel(this);
        m_formatName->setObjectName(QStringLiteral("labelFormatName"));
        m_formatName->setStyleSheet(
                QStringLiteral("background-color: rgb(255, 255, 255);font-size: 10pt;font-family:微软雅黑;"));
        // in the box's place in the row: laid over it at a fixed spot, it
        // covered 数量 once the hidden box let the row close up
        m_formatName->setFixedSize(m_formatBox->size());
        // The top row's layout is not kept in a member, so it is found as the one that contains
        // the format box. This is done once, and later calls only renew the label's text.
        for (QBoxLayout *row : findChildren<QBoxLayout *>()) {
            const int at = row->indexOf(m_formatBox);
            if (at >= 0) {
                row->insertWidget(at + 1, m_formatName);
                break;
            }
        }
    }
    PlainText::show(m_formatName, m_formatBox->currentText());
    m_formatName->show();
    m_otherPrice->setEnabled(false);
    m_factoryPrice->setVisible(m_type == 2);
    const int status = m_group.value(QStringLiteral("status")).toInt();
    // shown again in view: a quote being typed, sent or taken keeps its state
    const bool idle = m_ok->isHidden() && m_sentQuote.isNull() && !m_quoteTaken;
    m_quote->setVisible(m_type == 2 && (status == 0 || status == 1) && idle);
    setCellsEditable(false);
}

void OrderTableViewItemWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The event's position is relative to the card while the picture sits inside nested layouts,
    // so the picture's corner is mapped to the card's coordinates before the comparison.
    const QRect imageArea(m_image->mapTo(this, QPoint(0, 0)), m_image->size());
    if (imageArea.contains(event->pos())) {
        auto *viewer = new OrderImageViewer(window());
        viewer->showImage(m_picturePath);
        viewer->show();
    }
    QWidget::mouseDoubleClickEvent(event);
}

// Starts the upload of the line's picture and returns its future address without waiting. Whether
// the picture arrived is told later by pictureStored or pictureFailed. Further calls return the
// same address and start nothing, until a failure clears it. The result is empty when the line has
// no file, the file is gone or there is no upload manager.
QString OrderTableViewItemWidget::uploadPicture()
{
    if (!m_uploadedUrl.isEmpty())
        return m_uploadedUrl;
    const QString file = m_line.value(QStringLiteral("file")).toString();
    VXUploadManager *uploader = VXUploadManager::instance();
    if (file.isEmpty() || !QFile::exists(file) || !uploader)
        return QString();
    const AccountStatus *account = AccountStatus::instance();
    const QString key = QStringLiteral("%1/Order/%2_%3")
                                .arg(account ? account->uploadFolder() : QString(),
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")),
                                     QFileInfo(file).fileName());
    auto *task = new VXUploadTask(file, key);
    const QString url = task->url();
    // the picture shows from the cache without a download
    const QString cached = PhotoManager::cachePathForUrl(url);
    // QFile::copy does not overwrite, so an older file under that name has to be removed first.
    QFile::remove(cached);
    QFile::copy(file, cached);
    uploader->setShowDialog(false);
    connect(task, &VXUploadTask::uploadFinished, this, &OrderTableViewItemWidget::uploadFileFinished);
    // a failed upload is tried again by the next save
    connect(task, &VXUploadTask::uploadError, this, [this, url](const QString &, const QString &message) {
        if (m_uploadedUrl == url) {
            m_uploadedUrl.clear();
            m_pictureStored = false;
        }
        emit pictureFailed(url, message);
    });
    // The address is stored before the task is handed over, because uploadFileFinished ignores an
    // address that is not this one and an early answer would be lost.
    m_uploadedUrl = url;
    m_pictureStored = false;
    uploader->addTask(task);
    return url;
}

// Builds the line as it is sent, from the fields as they stand. For a cart line this is more than
// reading, as it also starts the picture's upload. Attributes come from cellText and cellOption,
// so a card never brought into view gives its values too; those with empty text are left out.
// Without a matching format the format id is 0.
QVariantMap OrderTableViewItemWidget::lineData()
{
    QVariantList attrs;
    const int f = m_formatBox->currentIndex();
    if (f >= 0 && f < m_formats.size()) {
        for (int k = 0; k < m_formats.at(f).attributes.size(); ++k) {
            if (f != m_currentFormat || k >= m_cellValues.size())
                continue;
            const QString text = cellText(k);
            if (text.isEmpty())
                continue;
            const OrderTableViewItemWidget_ElementWidget::Option option = cellOption(k);
            attrs << OrderPlacingBody::attribute(text, option.fid, option.id);
        }
    }

    const int tidIndex = formatIndexByName(m_formatBox->currentText());
    const int tid = tidIndex >= 0 ? m_formats.at(tidIndex).id : 0;
    if (m_type == 0)
        return OrderPlacingBody::cartLine(m_line, m_account->text(), m_remarks->toPlainText(), tid, uploadPicture(),
                                          attrs);
    return OrderPlacingBody::savedLine(m_line, m_account->text(), m_remarks->toPlainText(), tid, attrs);
}

// Reads the field itself, and an empty field counts as 0 pieces.
int OrderTableViewItemWidget::pieces() const
{
    return m_account->text().toInt();
}

void OrderTableViewItemWidget::setProduceStatus(const QString &text)
{
    m_produceStatus->setText(text);
    // readable also where a narrow window leaves it short
    m_produceStatus->setToolTip(text);
}
