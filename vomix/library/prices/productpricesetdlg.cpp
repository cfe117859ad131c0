/*
 * Edits the prices of a list of items, with the items on the left and one row per client on the
 * right. setItems() starts a chain in which clients, coefficients and grade prices load one after
 * another, each answer starting the next step, until the first item is shown. Each item keeps its
 * whole record under Qt::UserRole; the input fields hold only the current item and are written
 * back before another is shown or a save is sent. After the service answers "yes" to a save, the
 * records sent are announced through sReloadPrice and the window closes.
 */
#include "productpricesetdlg.h"

#include "button.h"
#include "productpricemodel.h"
#include "productpriceselectdlg.h"
#include "productpricesetdlgutil.h"
#include "publicfunc.h"
#include "searchbox.h"
#include "sendguard.h"
#include "vjson.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

using Fendal::VSetting;

ProductPriceSetDlg::ProductPriceSetDlg(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProductPriceSetDlg"));
    resize(800, 560);
    auto *columns = new QHBoxLayout(this);
    m_itemModel = new QStandardItemModel(this);
    m_itemList = new QListView(this);
    m_itemList->setObjectName(QStringLiteral("itemList"));
    m_itemList->setModel(m_itemModel);
    m_itemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemList->setFixedWidth(200);
    columns->addWidget(m_itemList);

    auto *editor = new QVBoxLayout;
    columns->addLayout(editor, 1);
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(new QLabel(tr("出厂价："), this));
    m_priceBox = new QLineEdit(this);
    m_priceBox->setObjectName(QStringLiteral("priceBox"));
    priceRow->addWidget(m_priceBox);
    m_unitButtons = new QButtonGroup(this);
    m_unitButtons->setExclusive(true);
    // The number is both the button's id in the group and the unit stored in a record, so
    // showItem() can look a button up by unit and writeBack() can read the unit from checkedId().
    const QList<QPair<int, QString>> units{{0, tr("元/平方")}, {1, tr("元/套")}, {2, tr("元/个")}};
    for (const auto &unit : units) {
        auto *button = new QRadioButton(unit.second, this);
        button->setObjectName(QStringLiteral("unit%1").arg(unit.first));
        m_unitButtons->addButton(button, unit.first);
        priceRow->addWidget(button);
    }
    m_unitButtons->button(0)->setChecked(true);
    editor->addLayout(priceRow);

    auto *coefficientRow = new QHBoxLayout;
    coefficientRow->addWidget(new QLabel(tr("系数："), this));
    m_coefficientBox = new QLineEdit(this);
    m_coefficientBox->setObjectName(QStringLiteral("coefficientBox"));
    coefficientRow->addWidget(m_coefficientBox);
    m_btnCoe = new Button(this);
    m_btnCoe->setObjectName(QStringLiteral("btnCoe"));
    m_btnCoe->setText(tr("统一设置"));
    coefficientRow->addWidget(m_btnCoe);
    coefficientRow->addStretch();
    m_searchBox = new SearchBox(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    coefficientRow->addWidget(m_searchBox);
    editor->addLayout(coefficientRow);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget(scrollArea);
    m_rowLayout = new QVBoxLayout(contents);
    // This stretch must stay the last entry of the layout: loadGradeDone() inserts rows at count()
    // - 1, just above it, which keeps them in client order and pushed to the top.
    m_rowLayout->addStretch();
    scrollArea->setWidget(contents);
    editor->addWidget(scrollArea, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    m_btnSave->setText(tr("保存"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    buttons->addWidget(m_btnSave);
    editor->addLayout(buttons);

    // Created without a parent, so no widget owns it and the destructor has to delete it.
    m_util = new ProductPriceSetDlgUtil;
    // This has to come after setModel(), which gives the view a new selection model; a connection
    // made to an earlier one would never fire for this list.
    connect(m_itemList->selectionModel(), &QItemSelectionModel::currentChanged, this, &ProductPriceSetDlg::doClicked);
    connect(m_priceBox, &QLineEdit::textChanged, this, &ProductPriceSetDlg::doChangePrice);
    connect(m_searchBox, &SearchBox::sSearchText, this, &ProductPriceSetDlg::choose);
    connect(m_btnSave, &Button::clicked, this, &ProductPriceSetDlg::doSave);
    connect(m_btnCoe, &Button::clicked, this, &ProductPriceSetDlg::saveCoe);
    connect(m_util, &ProductPriceSetDlgUtil::sLoadClientCoefficientDone, this, &ProductPriceSetDlg::setupCoefficient);
    connect(m_util, &ProductPriceSetDlgUtil::sLoadAllProductPriceDone, this, &ProductPriceSetDlg::setupProductPrice);
    connect(m_util, &ProductPriceSetDlgUtil::sLoadAllBomPriceDone, this, &ProductPriceSetDlg::setupBomPrice);
    connect(m_util, &ProductPriceSetDlgUtil::sLoadAllColorPriceDone, this, &ProductPriceSetDlg::setupColorPrice);
    connect(m_util, &ProductPriceSetDlgUtil::sDoSaveDone, this, &ProductPriceSetDlg::doSaveDone);
    connect(m_util, &ProductPriceSetDlgUtil::sDoSaveCoeDone, this, &ProductPriceSetDlg::doSaveCoeDone);
}

ProductPriceSetDlg::~ProductPriceSetDlg()
{
    delete m_util;
}

// Names the record field that holds an item's id: "bid" for kind "2", "cid" for "3" and "pid" for
// anything else. It depends on m_kind, so setItems() must set the kind before it reads any record.
QString ProductPriceSetDlg::idKey() const
{
    if (m_kind == QLatin1String("2"))
        return QStringLiteral("bid");
    if (m_kind == QLatin1String("3"))
        return QStringLiteral("cid");
    return QStringLiteral("pid");
}

void ProductPriceSetDlg::setItems(const QString &kind, const QVariantList &records)
{
    m_kind = kind;
    // Cleared before the model, because clear() deletes the items. If the current index changes
    // while that happens, doClicked() sees null and returns instead of writing into a deleted
    // item.
    m_currentItem = nullptr;
    m_itemModel->clear();
    m_itemIds.clear();
    m_gradePrices.clear();
    for (const QVariant &value : records) {
        const QVariantMap record = value.toMap();
        const QString id = record.value(idKey()).toString();
        // The id serves as the label when the record has no "name" key; a name that is present but
        // empty stays empty.
        auto *item = new QStandardItem(record.value(QStringLiteral("name"), id).toString());
        item->setData(record, Qt::UserRole);
        m_itemModel->appendRow(item);
        m_itemIds.append(id);
    }
    // client rows first, then their coefficients, then the grade prices
    connect(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk, this, &ProductPriceSetDlg::loadGradeDone,
            Qt::UniqueConnection);
    // Called after the connect, so the signal is caught even if it is emitted during this call.
    PublicFunc::getInstance()->loadAllClient();
}

void ProductPriceSetDlg::loadGradeDone()
{
    // The rows are rebuilt from scratch on every setup. They are deleted here at once, so no
    // pointer from m_rows may be kept across a call to setItems().
    for (ProductPriceModel *row : qAsConst(m_rows)) {
        m_rowLayout->removeWidget(row);
        delete row;
    }
    m_rows.clear();
    m_clientIds.clear();
    // The connection serves one setup only. Left in place, a client load started elsewhere would
    // rebuild the rows and discard what was typed into them.
    disconnect(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk, this, &ProductPriceSetDlg::loadGradeDone);
    const bool eachClient = VSetting().value(QStringLiteral("set_price_each_client")).toBool();
    const QVariantList clients = PublicFunc::allClients().value(QStringLiteral("clients")).toList();
    for (const QVariant &entry : clients) {
        const QVariantMap client = entry.toMap();
        const QString id = client.value(QStringLiteral("id")).toString();
        // Ids and rows are appended together, so index i means the same client in m_clientIds and
        // m_rows; saveCoe() and doSave() pair them by that index.
        m_clientIds.append(id);
        auto *row = new ProductPriceModel(this);
        row->setClientId(id);
        row->setName(client.value(QStringLiteral("name")).toString());
        m_rowLayout->insertWidget(m_rowLayout->count() - 1, row);
        // Typed client prices are collected only if the setting was on when the row was built;
        // otherwise m_clientPrices receives nothing from it.
        if (eachClient)
            connect(row, &ProductPriceModel::sPriceChanged, this, &ProductPriceSetDlg::doPriceChanged);
        m_rows.append(row);
    }
    // Requested even if there are no clients, since the next steps, up to showing the first item,
    // hang on this answer.
    m_util->loadClientCoefficient();
}

void ProductPriceSetDlg::setupCoefficient(QString reply)
{
    bool ok = false;
    m_coefficients = ::parse(reply, ok).toList();
    m_util->loadAllProductPrice(m_itemIds);
}

// Groups the answer by item id, so three entries with ids 7, 7 and 9 give a list of two under "7"
// and a list of one under "9". `key` names the id field of the kind that was loaded. Afterwards
// the first item is selected.
void ProductPriceSetDlg::setupGradePrices(const QString &reply, const char *key)
{
    bool ok = false;
    m_gradePrices.clear();
    for (const QVariant &entry : ::parse(reply, ok).toList())
        m_gradePrices[entry.toMap().value(QLatin1String(key)).toString()].append(entry);
    if (m_itemModel->rowCount() > 0) {
        m_itemList->setCurrentIndex(m_itemModel->index(0, 0));
        // After setItems() no item is current, so the doClicked() set off by the line above
        // returns without showing anything, and the first item has to be shown here. If an item
        // was already shown, doClicked() has done the work.
        if (!m_currentItem)
            showItem(0);
    }
}

void ProductPriceSetDlg::setupProductPrice(QString reply)
{
    setupGradePrices(reply, "pid");
}

void ProductPriceSetDlg::setupBomPrice(QString reply)
{
    setupGradePrices(reply, "bid");
}

void ProductPriceSetDlg::setupColorPrice(QString reply)
{
    setupGradePrices(reply, "cid");
}

void ProductPriceSetDlg::showItem(int row)
{
    QStandardItem *item = m_itemModel->item(row, 0);
    if (!item)
        return;
    // Set before the fields are filled, so that anything reacting to those changes already finds
    // the new item as the current one.
    m_currentItem = item;
    const QVariantMap record = item->data(Qt::UserRole).toMap();
    // A changed text also fires textChanged, and doChangePrice() then passes the new base price to
    // the client rows.
    m_priceBox->setText(record.value(QStringLiteral("price")).toString());
    const QString unit = record.value(QStringLiteral("unit")).toString();
    // Checked as text because button() returns null for an unknown id. An empty or other unit
    // falls back to 0 for kind "1" and to 1 for the other kinds.
    if (unit == QLatin1String("0") || unit == QLatin1String("1") || unit == QLatin1String("2"))
        m_unitButtons->button(unit.toInt())->setChecked(true);
    else
        m_unitButtons->button(m_kind == QLatin1String("1") ? 0 : 1)->setChecked(true);
    const QString itemId = record.value(idKey()).toString();
    for (ProductPriceModel *priceRow : qAsConst(m_rows)) {
        // Clears what the previous item left behind before the new id and type are set; a client
        // without a coefficient entry gets no setData() call below and would otherwise keep old
        // values.
        priceRow->reset();
        if (m_kind == QLatin1String("2"))
            priceRow->setBid(itemId);
        else if (m_kind == QLatin1String("3"))
            priceRow->setCid(itemId);
        else
            priceRow->setPid(itemId);
        priceRow->setType(m_kind);
    }
    const bool eachClient = VSetting().value(QStringLiteral("set_price_each_client")).toBool();
    for (const QVariant &value : qAsConst(m_coefficients)) {
        // A copy, so the price inserted below belongs to this item alone and does not get into
        // m_coefficients, which is reused for the next item.
        QVariantMap coefficient = value.toMap();
        for (ProductPriceModel *priceRow : qAsConst(m_rows)) {
            if (priceRow->clientId() != coefficient.value(QStringLiteral("client_id")).toString())
                continue;
            if (m_kind == QLatin1String("1") && eachClient) {
                const QString price = ProductPriceSelectDlg::localClientPrice(priceRow->clientId(), itemId);
                // For kind "1" with separate client prices, a locally stored price goes to the row
                // along with the coefficient; an empty one is left out, so the entry stays as it
                // was loaded.
                if (!price.isEmpty())
                    coefficient.insert(QStringLiteral("price"), price);
            }
            priceRow->setData(coefficient);
        }
    }
}

// Needs a current item, which both callers check first. Only "price" and "unit" are replaced; the
// other fields of the record pass through unchanged.
void ProductPriceSetDlg::writeBack()
{
    QVariantMap record = m_currentItem->data(Qt::UserRole).toMap();
    record.insert(QStringLiteral("price"), m_priceBox->text());
    // Anything other than 0 or 2 is stored as "1", including the -1 that checkedId() returns when
    // no button is checked.
    const int unit = m_unitButtons->checkedId();
    record.insert(QStringLiteral("unit"), unit == 0 ? QStringLiteral("0") : unit == 2 ? QStringLiteral("2")
                                                                                     : QStringLiteral("1"));
    m_currentItem->setData(record, Qt::UserRole);
}

void ProductPriceSetDlg::doClicked()
{
    if (!m_currentItem)
        return;
    // The order matters: m_currentItem still points to the item being left and the fields still
    // hold its values, while showItem() replaces both. If the list has no current index, the row
    // is -1, showItem() finds no item and the old one stays current.
    writeBack();
    showItem(m_itemList->currentIndex().row());
}

void ProductPriceSetDlg::doChangePrice(QString text)
{
    ProductPriceModel::setBasePrices(m_rows, text);
}

void ProductPriceSetDlg::doPriceChanged(QString clientId, QString price)
{
    if (!m_currentItem)
        return; // no product shown yet: nothing to price
    const QString productId = m_currentItem->data(Qt::UserRole).toMap().value(QStringLiteral("pid")).toString();
    // Prices are kept as product id, then client id, then price. toMap() returns a copy, so the
    // changed inner map has to be put back. Typing 12 and later 15 for client 3 leaves only 15,
    // because insert() overwrites the key.
    QVariantMap byClient = m_clientPrices.value(productId).toMap();
    byClient.insert(clientId, price);
    m_clientPrices.insert(productId, byClient);
}

void ProductPriceSetDlg::choose(QString text)
{
    ProductPriceModel::showNamesContaining(m_rows, text);
}

void ProductPriceSetDlg::saveCoe()
{
    WarnDlg ask(window());
    ask.setText(tr("确认设置后，之前设置的系数均将被替换，确认？"));
    // The question comes before the send guard, so a refusal returns with the button, the rows and
    // the stored setting untouched.
    if (ask.exec() != 1)
        return;
    if (!SendGuard::begin(m_btnCoe))
        return;
    const QString coe = m_coefficientBox->text();
    VSetting().setValue(QStringLiteral("coe"), coe);
    QVariantList entries;
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rows.at(i)->resetCoefficient();
        if (i < m_clientIds.size())
            entries.append(QVariantMap{{QStringLiteral("coefficient"), coe},
                                       {QStringLiteral("client_id"), m_clientIds.at(i)}});
    }
    // endWith() is reached even with no entries, passing null, so that every successful begin() is
    // paired with an end.
    SendGuard::endWith(m_btnCoe, entries.isEmpty() ? nullptr : m_util->saveCoefficients(entries));
    // showItem() fills the rows from this list, so the loaded entries take the new coefficient
    // too; otherwise selecting another item would bring the old values back.
    for (int i = m_coefficients.size() - 1; i >= 0; --i) {
        QVariantMap record = m_coefficients.at(i).toMap();
        record.insert(QStringLiteral("coefficient"), coe);
        m_coefficients[i] = record;
    }
    if (VSetting().value(QStringLiteral("set_price_each_client")).toBool()) {
        QStringList pids;
        for (int row = 0; row < m_itemModel->rowCount(); ++row)
            pids.append(m_itemModel->item(row)->data(Qt::UserRole).toMap().value(QStringLiteral("pid")).toString());
        m_util->resetClientCoefficient(pids.join(QLatin1Char(',')));
        // Prices typed earlier are dropped, so that a later doSave() does not send them again.
        m_clientPrices.clear();
    }
}

void ProductPriceSetDlg::doSave()
{
    if (m_kind != QLatin1String("1") && m_kind != QLatin1String("2") && m_kind != QLatin1String("3"))
        return;
    // nothing shown yet, or nothing to price: nothing to save
    if (!m_currentItem || m_itemModel->rowCount() == 0)
        return;
    // the answer stores the records sent: the button is off until it comes
    if (!SendGuard::begin(m_btnSave))
        return;
    // Items visited earlier were written back when they were left; the one on screen has not been,
    // so its latest edits would be lost without this call.
    writeBack();
    m_recordsById.clear();
    QVariantList records;
    for (int row = 0; row < m_itemModel->rowCount(); ++row) {
        const QVariantMap record = m_itemModel->item(row)->data(Qt::UserRole).toMap();
        records.append(record);
        // If two records share an id, the later one wins in this map, while the list that is sent
        // keeps both.
        m_recordsById.insert(record.value(idKey()).toString(), record);
    }
    QVariantList coefficients;
    // The index pairs row and client. value() returns an empty string past the end of the list,
    // where at() would assert.
    for (int i = 0; i < m_rows.size(); ++i)
        coefficients.append(QVariantMap{{QStringLiteral("coefficient"), m_rows.at(i)->discountText()},
                                        {QStringLiteral("client_id"), m_clientIds.value(i)}});
    const bool eachClient = VSetting().value(QStringLiteral("set_price_each_client")).toBool();
    // Keeps exactly what is sent, so that doSaveDone() writes those records locally and not edits
    // made while the request was running.
    m_savedRecords = records;
    if (m_kind == QLatin1String("1")) {
        // For products the setting picks one of two forms: prices per client, sent only if some
        // were typed, or a coefficient per client. The factory prices go out in either case.
        if (eachClient) {
            if (!m_clientPrices.isEmpty())
                m_util->saveClientProductPrices(m_clientPrices);
        } else if (!coefficients.isEmpty()) {
            m_util->saveCoefficients(coefficients);
        }
        // The button waits for the factory price reply alone. The coefficients travel as a
        // separate request, answered in doSaveCoeDone(), so one can fail while the other succeeds.
        SendGuard::endWith(m_btnSave, m_util->saveFactoryProductPrices(records));
    } else {
        if (!coefficients.isEmpty())
            m_util->saveCoefficients(coefficients);
        SendGuard::endWith(m_btnSave, m_kind == QLatin1String("2") ? m_util->saveFactoryBomPrices(records)
                                                                   : m_util->saveFactoryColorPrices(records));
    }
}

void ProductPriceSetDlg::doSaveDone(QString reply)
{
    // Any text other than exactly "yes" counts as a failure and is shown to the user. The window
    // stays open with the edits in place, so the save can be tried again.
    if (reply != QLatin1String("yes")) {
        warn(tr("保存出错") + reply);
        return;
    }
    bool stored = true;
    if (m_kind == QLatin1String("1"))
        stored = ProductPriceSetDlgUtil::updateLocalProductPrices(m_savedRecords);
    else if (m_kind == QLatin1String("3"))
        stored = ProductPriceSetDlgUtil::updateLocalColorPrices(m_savedRecords);
    // At this point the service has already accepted the prices and only the local copy failed, so
    // the message says so; the window stays open and sReloadPrice is not emitted.
    if (!stored) {
        warn(tr("保存出错") + tr("本地数据未能更新"));
        return;
    }
    emit sReloadPrice(m_recordsById);
    close();
}

void ProductPriceSetDlg::doSaveCoeDone(QString reply)
{
    // Success stays silent, because closing the window and announcing new prices belong to
    // doSaveDone().
    if (reply != QLatin1String("yes"))
        warn(tr("保存系数出错") + reply);
}

void ProductPriceSetDlg::warn(const QString &text)
{
    WarnDlg::inform(text);
}
