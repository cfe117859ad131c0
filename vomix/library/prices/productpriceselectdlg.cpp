/*
 * Sets a factory price and unit for a group of items, together with a coefficient or price for
 * each client. The items are set up first; the client list is then loaded and a row built per
 * client, and the coefficients that arrive afterwards fill those rows. Saving sends the rows and
 * the factory price as separate requests with separate answers. The factory price's answer updates
 * the local tables, announces the new price and closes the window. What was sent is remembered in
 * the saved members, because the answers arrive later.
 */
#include "productpriceselectdlg.h"

#include "button.h"
#include "productpricemodel.h"
#include "productpriceselectdlgutil.h"
#include "publicfunc.h"
#include "searchbox.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VSetting;

ProductPriceSelectDlg::ProductPriceSelectDlg(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProductPriceSelectDlg"));
    resize(624, 528);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("font-size:11pt;font-family:\"微软雅黑\";"));
    setWindowTitle(QStringLiteral("Form"));

    auto *gridLayout2 = new QGridLayout(this);
    gridLayout2->setHorizontalSpacing(0);
    gridLayout2->setContentsMargins(0, 0, 0, gridLayout2->contentsMargins().bottom());
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    gridLayout2->addWidget(m_title, 0, 0);

    auto *verticalLayout2 = new QVBoxLayout;
    verticalLayout2->setSpacing(10);
    verticalLayout2->setContentsMargins(3, 5, 3, verticalLayout2->contentsMargins().bottom());
    gridLayout2->addLayout(verticalLayout2, 1, 0);

    auto *horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setSpacing(3);
    horizontalLayout2->addSpacing(15);
    horizontalLayout2->addWidget(new QLabel(tr("出厂价："), this));
    m_letPrice = new QLineEdit(this);
    m_letPrice->setObjectName(QStringLiteral("letPrice"));
    horizontalLayout2->addWidget(m_letPrice);
    horizontalLayout2->addStretch();
    m_rbone = new QRadioButton(tr("元/个"), this);
    m_rbone->setObjectName(QStringLiteral("rbone"));
    m_rbArea = new QRadioButton(tr("元/平方"), this);
    m_rbArea->setObjectName(QStringLiteral("rbArea"));
    m_rbArea->setChecked(true);
    m_rbCount = new QRadioButton(tr("元/套"), this);
    m_rbCount->setObjectName(QStringLiteral("rbCount"));
    horizontalLayout2->addWidget(m_rbone);
    horizontalLayout2->addWidget(m_rbArea);
    horizontalLayout2->addWidget(m_rbCount);
    verticalLayout2->addLayout(horizontalLayout2);

    auto *horizontalLayout3 = new QHBoxLayout;
    horizontalLayout3->setSpacing(3);
    m_fixedPriceLabel = new QLabel(tr("固定费用："), this);
    m_fixedPriceLabel->setObjectName(QStringLiteral("fixedPriceLabel"));
    m_fixedPrice = new QLineEdit(this);
    m_fixedPrice->setObjectName(QStringLiteral("fixedPrice"));
    horizontalLayout3->addWidget(m_fixedPriceLabel);
    horizontalLayout3->addWidget(m_fixedPrice);
    horizontalLayout3->addStretch();
    m_searchBox = new SearchBox(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    horizontalLayout3->addWidget(m_searchBox);
    verticalLayout2->addLayout(horizontalLayout3);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget(scrollArea);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *gridLayout = new QGridLayout(contents);
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setContentsMargins(10, 10, 10, 10);
    // The client rows go into this layout. It is nested in the layout of the scroll area's
    // contents, so its parentWidget() is that contents widget, which doSave uses to switch all the
    // rows off together.
    m_layout = new QVBoxLayout;
    m_layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout->addLayout(m_layout, 0, 0);
    scrollArea->setWidget(contents);
    verticalLayout2->addWidget(scrollArea);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->addStretch();
    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    horizontalLayout->addWidget(m_btnSave);
    horizontalLayout->addWidget(m_btnClose);
    horizontalLayout->addSpacing(20);
    verticalLayout2->addLayout(horizontalLayout);

    // Created without a parent, so the destructor has to delete it.
    m_util = new ProductPriceSelectDlgUtil;

    // title and buttons
    m_title->setTitle(tr("批量设置"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    m_btnSave->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    m_btnSave->setText(tr("保存"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnClose->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                          QStringLiteral(":/images/cancel_press.png"));
    m_btnClose->setText(tr("取消"));
    m_searchBox->show();

    connect(m_letPrice, &QLineEdit::textChanged, this, &ProductPriceSelectDlg::doChangePrice);
    connect(m_btnSave, &Button::clicked, this, &ProductPriceSelectDlg::doSave);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    connect(m_util, &ProductPriceSelectDlgUtil::sSaveDone, this, &ProductPriceSelectDlg::doSaveDone);
    connect(m_util, &ProductPriceSelectDlgUtil::sSaveCoeDone, this, &ProductPriceSelectDlg::doSaveCoeDone);
    connect(m_util, &ProductPriceSelectDlgUtil::sLoadProductPriceDone, this,
            &ProductPriceSelectDlg::setupProductPrice);
    connect(m_util, &ProductPriceSelectDlgUtil::sLoadClientCoefficientDone, this,
            &ProductPriceSelectDlg::setupCoefficient);
    connect(m_searchBox, &SearchBox::sSearchText, this, &ProductPriceSelectDlg::choose);
}

ProductPriceSelectDlg::~ProductPriceSelectDlg()
{
    delete m_util;
}

// Returns a reference, so that setupItems can write the list as well as read it. A kind other than
// "1" or "2", an empty one included, gives the colour list.
QStringList &ProductPriceSelectDlg::idsOfKind()
{
    if (m_kind == QLatin1String("1"))
        return m_productIds;
    if (m_kind == QLatin1String("2"))
        return m_bomIds;
    return m_colorIds;
}

// Has to run before the client list is loaded: loadGradeDone reads the record's "pid", and
// setupCoefficient reads the kind, the ids and the price box.
void ProductPriceSelectDlg::setupItems(const QString &kind, const QStringList &ids, const QVariantMap &record)
{
    m_kind = kind;
    // The kind must already be set here, since it selects the list that receives the ids. The
    // lists of the other kinds are left untouched.
    idsOfKind() = ids;
    m_record = record;
    // Disconnected while the box is filled, so that rows left from an earlier load are not
    // repriced. setupCoefficient hands the box's text to the rows later.
    disconnect(m_letPrice, &QLineEdit::textChanged, this, &ProductPriceSelectDlg::doChangePrice);
    m_letPrice->setText(record.value(QStringLiteral("price")).toString());
    connect(m_letPrice, &QLineEdit::textChanged, this, &ProductPriceSelectDlg::doChangePrice);
    m_fixedPrice->hide();
    m_fixedPriceLabel->hide();
    // Unit codes are "1" for a set, "2" for a piece, and per square metre for anything else,
    // including a missing unit. doSave maps the buttons back to the same codes, with "0" for the
    // square metre.
    const QString unit = record.value(QStringLiteral("unit")).toString();
    if (unit == QLatin1String("1"))
        m_rbCount->setChecked(true);
    else if (unit == QLatin1String("2"))
        m_rbone->setChecked(true);
    else
        m_rbArea->setChecked(true);
}

void ProductPriceSelectDlg::setupBomPrice(const QStringList &ids, const QVariantMap &record)
{
    setupItems(QStringLiteral("2"), ids, record);
}

void ProductPriceSelectDlg::setupColorPrice(const QStringList &ids, const QVariantMap &record)
{
    setupItems(QStringLiteral("3"), ids, record);
}

// The signal is connected before the load is asked for, so an answer given at once is not missed.
// The unique connection keeps repeated calls from building the rows several times for one answer.
void ProductPriceSelectDlg::connectGradeLoader()
{
    PublicFunc *shared = PublicFunc::getInstance();
    connect(shared, &PublicFunc::sLoadAllClientOk, this, &ProductPriceSelectDlg::loadGradeDone,
            Qt::UniqueConnection);
    shared->loadAllClient();
}

// Replaces all rows with one per client from the shared list. Prices noted for the old rows are
// dropped with them. m_clientIds is filled in the same order as m_rows, and doSave relies on the
// equal positions to pair a coefficient with its client.
void ProductPriceSelectDlg::loadGradeDone()
{
    for (ProductPriceModel *row : qAsConst(m_rows)) {
        m_layout->removeWidget(row);
        delete row;
    }
    m_rows.clear();
    m_clientIds.clear();
    m_clientPrices.clear();
    // The loader is shared, and its signal also fires for loads started elsewhere. Staying
    // connected would rebuild the rows then and lose what the user has typed.
    disconnect(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk, this, &ProductPriceSelectDlg::loadGradeDone);
    const bool eachClient = VSetting().value(QStringLiteral("set_price_each_client")).toBool();
    const QVariantList clients = PublicFunc::allClients().value(QStringLiteral("clients")).toList();
    for (const QVariant &entry : clients) {
        const QVariantMap client = entry.toMap();
        const QString id = client.value(QStringLiteral("id")).toString();
        m_clientIds.append(id);
        auto *row = new ProductPriceModel(this);
        row->setClientId(id);
        row->setName(client.value(QStringLiteral("name")).toString());
        m_layout->addWidget(row);
        // Connected only when prices are set per client; otherwise m_clientPrices stays empty and
        // doSave sends coefficients.
        if (eachClient)
            connect(row, &ProductPriceModel::sPriceChanged, this, &ProductPriceSelectDlg::doPriceChanged);
        m_rows.append(row);
    }
    // Asked for after the rows exist, because setupCoefficient matches the reply's entries to rows
    // by client id.
    m_util->loadClientCoefficient();
    m_util->loadProductPrice(m_record.value(QStringLiteral("pid")).toString());
}

// Brings each row back to the default coefficient and the current factory price, then lays the
// reply's entries over the rows with the same client id. Rows without an entry stay on the
// default.
void ProductPriceSelectDlg::setupCoefficient(QString reply)
{
    bool ok = false;
    const QVariantList entries = ::parse(reply, ok).toList();
    for (ProductPriceModel *row : qAsConst(m_rows)) {
        row->reset();
        row->setBasePrice(m_letPrice->text());
        // The base price and the type both have to be in place before setData below. The base
        // turns a loaded price into a coefficient. With kind "1" the type makes a row report a
        // loaded price too, so it can reach m_clientPrices without the user typing.
        row->setType(m_kind);
    }
    const bool eachClient = VSetting().value(QStringLiteral("set_price_each_client")).toBool();
    // With several items selected, the client prices shown are those of the first one.
    QString lookupId = QStringLiteral("0");
    if (eachClient && !idsOfKind().isEmpty() && !m_kind.isEmpty())
        lookupId = idsOfKind().first();
    for (const QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        const QString clientId = entry.value(QStringLiteral("client_id")).toString();
        for (ProductPriceModel *row : qAsConst(m_rows)) {
            if (row->clientId() != clientId)
                continue;
            if (eachClient) {
                const QString price = localClientPrice(clientId, lookupId);
                // An empty or "0" local price counts as none, and the entry keeps its own values.
                // For a base of 100 and an entry with coefficient 1.4 and no price, the row shows
                // 140; a local price of 130 makes it show 130 with the coefficient 1.3.
                if (!price.isEmpty() && price != QLatin1String("0"))
                    entry.insert(QStringLiteral("price"), price);
            }
            row->setData(entry);
        }
    }
}

void ProductPriceSelectDlg::setupProductPrice(QString reply)
{
    // the grade prices of a product are not shown here
    Q_UNUSED(reply)
}

// A new factory price leaves the rows' coefficients alone and recomputes their retail prices:
// typing 200 turns a row with coefficient 1.5 to 300.
void ProductPriceSelectDlg::doChangePrice(QString text)
{
    ProductPriceModel::setBasePrices(m_rows, text);
}

// Rows report on each change of their price text, so a later value replaces the earlier one and
// the last text per client is what gets sent.
void ProductPriceSelectDlg::doPriceChanged(QString clientId, QString price)
{
    m_clientPrices.insert(clientId, price);
}

void ProductPriceSelectDlg::choose(QString text)
{
    ProductPriceModel::showNamesContaining(m_rows, text);
}

// Sends up to two requests: first the rows' coefficients or client prices, then the factory price.
// Their answers go to doSaveCoeDone and doSaveDone and are handled independently. A kind that is
// not one of the three sends nothing.
void ProductPriceSelectDlg::doSave()
{
    if (m_kind != QLatin1String("1") && m_kind != QLatin1String("2") && m_kind != QLatin1String("3"))
        return;
    // one save on its way at a time: the button is off until the factory
    // price's answer, error or time-out
    if (!SendGuard::begin(m_btnSave))
        return;
    // Price and unit are kept as members because doSaveDone writes these values to the local
    // tables, whatever the boxes hold by the time the answer comes.
    m_factoryPrice = m_letPrice->text();
    m_unit = m_rbArea->isChecked() ? QStringLiteral("0") : m_rbCount->isChecked() ? QStringLiteral("1")
                                                                                   : QStringLiteral("2");
    // All rows are collected, including those hidden by the name search, so a filter does not
    // narrow what is saved.
    QVariantList entries;
    for (int i = 0; i < m_rows.size(); ++i)
        entries.append(QVariantMap{{QStringLiteral("coefficient"), m_rows.at(i)->discountText()},
                                   {QStringLiteral("client_id"), m_clientIds.value(i)}});
    const bool eachClient = VSetting().value(QStringLiteral("set_price_each_client")).toBool();
    // The rows' coefficients (or client prices) have their own answer: the
    // rows are off until it is in. A press while they are still on their way
    // sends the factory price alone, since the rows cannot have changed.
    QWidget *rowsArea = m_layout->parentWidget();
    if (!entries.isEmpty() && SendGuard::begin(rowsArea)) {
        QNetworkReply *sent = nullptr;
        // Only products with prices set per client send prices, and just those reported by the
        // rows since the last send. Every other combination sends the coefficients of all the
        // rows.
        if (m_kind == QLatin1String("1") && eachClient) {
            sent = m_util->saveClientProductPrice(m_productIds, m_clientPrices);
            m_clientPrices.clear();
        } else {
            // products keep a local copy of the coefficients
            m_savedCoefficients = m_kind == QLatin1String("1") ? entries : QVariantList();
            sent = m_util->saveCoefficients(entries);
        }
        SendGuard::endWith(rowsArea, sent);
    }
    // Kind and ids are copied so that the answer is applied to the items this request was sent
    // for, even if the dialog has been set up for others meanwhile.
    m_savedKind = m_kind;
    m_savedIds = idsOfKind();
    m_savedFixedPrice = m_fixedPrice->text();
    QNetworkReply *sent = nullptr;
    if (m_kind == QLatin1String("2"))
        sent = m_util->saveFactoryBomPrice(m_unit, m_factoryPrice, m_savedIds);
    else if (m_kind == QLatin1String("3"))
        sent = m_util->saveFactoryColorPrice(m_unit, m_factoryPrice, m_savedIds);
    else
        sent = m_util->saveFactoryProductPrice(m_unit, m_factoryPrice, m_savedIds, m_savedFixedPrice);
    SendGuard::endWith(m_btnSave, sent);
}

// Any answer but "yes" is shown as an error, and the dialog stays open with its ids, so the user
// can press save again. The local tables are changed only after the server has agreed.
void ProductPriceSelectDlg::doSaveDone(QString reply)
{
    if (reply != QLatin1String("yes")) {
        warn(tr("保存出错") + reply);
        return;
    }
    bool stored = true;
    if (m_savedKind == QLatin1String("2"))
        stored = ProductPriceSelectDlgUtil::updateLocalBoms(m_unit, m_factoryPrice, m_savedIds);
    else if (m_savedKind == QLatin1String("3"))
        stored = ProductPriceSelectDlgUtil::updateLocalColors(m_unit, m_factoryPrice, m_savedIds);
    else if (m_savedKind == QLatin1String("1"))
        stored = ProductPriceSelectDlgUtil::updateLocalProducts(m_unit, m_factoryPrice, m_savedIds,
                                                                m_savedFixedPrice);
    // The server already holds the price at this point. The dialog stays open and sReloadPrice is
    // not sent, so listeners do not show a price that the local tables lack.
    if (!stored) {
        warn(tr("保存出错") + tr("本地数据未能更新"));
        return;
    }
    // Listeners receive "-1" in place of the unit when any list holds more than one id: two
    // materials saved per square metre announce "-1", a single one "0". This must be read before
    // the lists are cleared below.
    const QString unit = (m_productIds.size() > 1 || m_bomIds.size() > 1 || m_colorIds.size() > 1)
            ? QStringLiteral("-1") : m_unit;
    emit sReloadPrice(m_factoryPrice, unit);
    m_letPrice->clear();
    // All three lists are emptied because setupItems writes only the list of its own kind. Ids
    // left in another list would count in the test for several items at the next save.
    m_productIds.clear();
    m_bomIds.clear();
    m_colorIds.clear();
    close();
}

// Runs on the rows' own answer, which may come before or after the one that closes the dialog.
// Only a "yes" for product coefficients leads to a local copy; for other kinds the remembered list
// is empty.
void ProductPriceSelectDlg::doSaveCoeDone(QString reply)
{
    if (reply != QLatin1String("yes")) {
        warn(tr("保存系数出错") + reply);
        return;
    }
    if (!m_savedCoefficients.isEmpty())
        ProductPriceSelectDlgUtil::insertLocalCoefficients(m_savedCoefficients);
}

// Gives an empty text both when the query fails and when there is no row for this client and id;
// setupCoefficient treats that as having no price of its own.
QString ProductPriceSelectDlg::localClientPrice(const QString &clientId, const QString &productId)
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select price from client_product_price where client_id = ? and pid = ?"));
    query.addBindValue(clientId);
    query.addBindValue(productId);
    if (query.exec() && query.next())
        return query.value(0).toString();
    return QString();
}

void ProductPriceSelectDlg::warn(const QString &text)
{
    WarnDlg::inform(text);
}
