/*
 * Shows prices in a table, sends edits to the price service and copies them to the local database
 * once the service has answered "yes". Rows come from setProducts or from a parsed reply; each
 * keeps its id in the name cell, and the retail text it started with is remembered by id. Saving
 * reads the table back, keeps the collected changes in a member and leaves the rest to the answer,
 * which stores that same list and signals a reload. User type and the right to set prices are read
 * once on construction and decide which columns show and which cells can be edited. Revealing the
 * cost column is a separate path, guarded by a locally stored password hash.
 */
#include "productpricewidget.h"

#include "button.h"
#include "clientpassworddlg.h"
#include "money.h"
#include "passwordhash.h"
#include "photomanager.h"
#include "productpricewidgetutil.h"
#include "renamedlg.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QNetworkReply>
#include <QScreen>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

using Fendal::VSetting;

ProductPriceWidget::ProductPriceWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProductPriceWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(500, 500);
    setAutoFillBackground(true);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(3, 0, 3, 3);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    verticalLayout->addWidget(m_title);

    m_checkBasicWidget = new QWidget(this);
    m_checkBasicWidget->setObjectName(QStringLiteral("checkBasicWidget"));
    auto *horizontalLayout = new QHBoxLayout(m_checkBasicWidget);
    horizontalLayout->addStretch();
    m_cbxBasic = new QCheckBox(tr("查看成本价"), m_checkBasicWidget);
    m_cbxBasic->setObjectName(QStringLiteral("cbxBasic"));
    horizontalLayout->addWidget(m_cbxBasic);
    m_btnSetPsd = new Button(m_checkBasicWidget);
    m_btnSetPsd->setObjectName(QStringLiteral("btnSetPsd"));
    m_btnSetPsd->setText(tr("设置密码"));
    horizontalLayout->addWidget(m_btnSetPsd);
    verticalLayout->addWidget(m_checkBasicWidget);

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({tr("名称"), tr("成本价"), tr("零售价")});
    verticalLayout->addWidget(m_table);

    auto *horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setSpacing(6);
    horizontalLayout2->setContentsMargins(6, 6, 6, 6);
    horizontalLayout2->addStretch();
    m_btnYes = new Button(this);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnNo = new Button(this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    horizontalLayout2->addWidget(m_btnYes);
    horizontalLayout2->addWidget(m_btnNo);
    verticalLayout->addLayout(horizontalLayout2);

    // Created without a parent, so the destructor has to delete it.
    m_util = new ProductPriceWidgetUtil;
    VSetting setting;
    // Must be known before any row is added: addRow sets the cell flags from it once and does not
    // revisit them.
    m_canSetPrice = setting.value(QStringLiteral("can_set_price")).toBool();

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // 250 is half the fixed side of 500. An available area of 1920 by 1040 puts the corner at
        // 710, 270.
        move(area.width() / 2 - 250, area.height() / 2 - 250);
    }
    m_title->setDialogMode(1);
    // named as the button that opens it, not after the program
    m_title->setTitle(tr("客户价格"));
    m_title->hideHelpButton();
    m_title->hideMinButton();
    m_btnYes->setText(tr("确定"));
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnYes->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                        QStringLiteral(":/images/yes_button_press.png"));
    m_btnNo->setText(tr("取消"));
    m_btnNo->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                       QStringLiteral(":/images/cancel_press.png"));
    m_btnYes->setFixedSize(69, 29);
    m_btnNo->setFixedSize(69, 29);
    m_btnSetPsd->setTextColor(QStringLiteral("blue"));
    m_btnSetPsd->setHoverUnderline();

    // A missing setting reads as 0, which takes the branch for type 0 below.
    m_userType = setting.value(QStringLiteral("user_type")).toInt();
    m_clientId = setting.value(QStringLiteral("client_id")).toString();
    m_noNetwork = setting.value(QStringLiteral("no_network")).toBool();

    m_table->setColumnWidth(0, 200);
    m_table->setColumnWidth(1, 110);
    m_table->setColumnWidth(2, 110);
    // As tall as the row height set in addRow; change the two together or the thumbnails no longer
    // fit their rows.
    m_table->setIconSize(QSize(150, 150));
    // One price column shows at first. Type 0 sees cost and has no use for the reveal row; other
    // types see retail, and the password button stays hidden until the cost column is revealed.
    if (m_userType == 0) {
        m_table->hideColumn(2);
        m_checkBasicWidget->hide();
    } else {
        m_table->hideColumn(1);
        m_btnSetPsd->hide();
    }
    // Without a network neither a save nor a password change can reach the service; viewing still
    // works.
    if (m_noNetwork) {
        m_btnYes->setEnabled(false);
        m_btnSetPsd->setEnabled(false);
    }

    connect(m_btnYes, &Button::clicked, this, &ProductPriceWidget::doSave);
    connect(m_btnNo, &Button::clicked, this, &QWidget::close);
    connect(m_util, &ProductPriceWidgetUtil::sSaveDone, this, &ProductPriceWidget::saveDone);
    connect(m_util, &ProductPriceWidgetUtil::sSaveFailed, this, &ProductPriceWidget::saveFailed);
    connect(m_util, &ProductPriceWidgetUtil::sLoadAllProductDone, this, &ProductPriceWidget::setupAllProduct);
    // Bound to clicked rather than toggled, so setting the box from code would not open the
    // password prompt.
    connect(m_cbxBasic, &QCheckBox::clicked, this, &ProductPriceWidget::checkBasic);
    connect(m_btnSetPsd, &Button::clicked, this, &ProductPriceWidget::setPassword);
}

ProductPriceWidget::~ProductPriceWidget()
{
    // The password dialog is made with this panel's parent as its own. If there is such a parent,
    // it owns the dialog; the guarded pointer reads null if the dialog has gone already.
    delete m_util;
    // without a parent of its own nobody else would release it
    if (m_passwordDlg && !m_passwordDlg->parent())
        m_passwordDlg->deleteLater();
}

// Appends one row and fills all three cells, hidden column included, because doSave reads each
// cell without a null check. For type 1 the cost cell is locked even when revealed, and the retail
// cell is locked as well without the right to set prices.
void ProductPriceWidget::addRow(const QString &id, const QString &name, const QString &thumbUrl,
                                const QString &fileUrl, const QString &cost, const QString &retail)
{
    Q_UNUSED(fileUrl)
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setRowHeight(row, 150);
    // The icon comes from the cached copy on disk; if that file does not exist, the row simply has
    // no picture.
    auto *nameItem = new QTableWidgetItem(QIcon(PhotoManager::cachePathForUrl(thumbUrl)), name);
    // doSave finds the record through this id, so it must stay on the item in column 0.
    nameItem->setData(Qt::UserRole, id);
    m_table->setItem(row, 0, nameItem);
    auto *costItem = new QTableWidgetItem(cost);
    costItem->setTextAlignment(Qt::AlignCenter);
    if (m_userType == 1)
        costItem->setFlags(Qt::NoItemFlags);
    m_table->setItem(row, 1, costItem);
    auto *retailItem = new QTableWidgetItem(retail);
    retailItem->setTextAlignment(Qt::AlignCenter);
    if (m_userType == 1 && !m_canSetPrice)
        retailItem->setFlags(Qt::NoItemFlags);
    m_table->setItem(row, 2, retailItem);
}

// Replaces the whole table. Retail comes from the passed records, cost from the local product
// table; a product not found there shows an empty cost.
void ProductPriceWidget::setProducts(const QVariantList &products)
{
    m_initialPrices.clear();
    // Goes from the last row up, so a removal does not shift the rows still to be removed.
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    // doSave picks its request by this value and saveDone its store and reload signal, so it has
    // to be set before a save.
    m_kind = QStringLiteral("product");
    if (m_canSetPrice)
        m_table->setEditTriggers(QAbstractItemView::DoubleClicked);
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    for (const QVariant &entry : products) {
        const QVariantMap p = entry.toMap();
        const QString id = p.value(QStringLiteral("id")).toString();
        const QString sale = Money::decimalText(p.value(QStringLiteral("sale_price")));
        QString cost;
        query.prepare(QStringLiteral("select price from product where id = ?"));
        query.addBindValue(id);
        if (query.exec() && query.next())
            cost = Money::decimalText(query.value(0));
        addRow(id, p.value(QStringLiteral("name")).toString(), p.value(QStringLiteral("thumb_url")).toString(),
               p.value(QStringLiteral("file_url")).toString(), cost, sale);
        // Remembers the same text that the cell received. doSave compares strings, so a
        // differently formatted copy would make an untouched price look edited.
        m_initialPrices.insert(id, sale);
    }
}

// Here both prices come from the reply, cost under "basic" and retail under "sale". A reply that
// does not parse or is no list leaves the table and the remembered prices as they were.
void ProductPriceWidget::setupAllProduct(QString reply)
{
    bool ok = false;
    const QVariant parsed = ::parse(reply, ok);
    if (!ok || parsed.type() != QVariant::List)
        return;
    m_initialPrices.clear();
    for (const QVariant &entry : parsed.toList()) {
        const QVariantMap p = entry.toMap();
        const QString id = p.value(QStringLiteral("id")).toString();
        addRow(id, p.value(QStringLiteral("name")).toString(), p.value(QStringLiteral("thumb_url")).toString(),
               p.value(QStringLiteral("file_url")).toString(), Money::decimalText(p.value(QStringLiteral("basic"))),
               Money::decimalText(p.value(QStringLiteral("sale"))));
        m_initialPrices.insert(id, Money::decimalText(p.value(QStringLiteral("sale"))));
    }
}

// Expects a single map rather than a list; anything else is ignored before any state changes.
void ProductPriceWidget::loadProductDone(QString reply)
{
    bool ok = false;
    const QVariant parsed = ::parse(reply, ok);
    if (!ok || parsed.type() != QVariant::Map)
        return;
    const QVariantMap p = parsed.toMap();
    const QString id = p.value(QStringLiteral("id")).toString();
    m_initialPrices.clear();
    addRow(id, p.value(QStringLiteral("name")).toString(), p.value(QStringLiteral("thumb_url")).toString(),
           p.value(QStringLiteral("file_url")).toString(), Money::decimalText(p.value(QStringLiteral("basic"))),
           Money::decimalText(p.value(QStringLiteral("sale"))));
    m_initialPrices.insert(id, Money::decimalText(p.value(QStringLiteral("sale"))));
}

// Collects the rows and sends them; nothing is stored here, as that waits for saveDone. Without
// the right to set prices the button merely closes the panel, and an unknown kind sends nothing.
void ProductPriceWidget::doSave()
{
    if (!m_canSetPrice) {
        close();
        return;
    }
    const bool product = m_kind == QLatin1String("product");
    if (!product && m_kind != QLatin1String("bom") && m_kind != QLatin1String("color"))
        return;
    // Taking the focus away from an open cell editor makes it commit its text. This has to come
    // before the table is read, or the value being typed would be missed.
    m_btnYes->setFocus(Qt::OtherFocusReason);
    // the answer stores the changes sent: no second save may replace them
    if (!SendGuard::begin(m_btnYes))
        return;
    QVariantList changes;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString id = m_table->item(row, 0)->data(Qt::UserRole).toString();
        const QString cost = m_table->item(row, 1)->text();
        const QString retail = m_table->item(row, 2)->text();
        if (product) {
            // The contains test matters because value() gives an empty string for an unknown id:
            // without it, a row with no remembered price and an empty retail cell would pass for
            // unchanged.
            if (m_initialPrices.contains(id) && m_initialPrices.value(id) == retail)
                continue;
            // Overwritten by each collected row, so the last one wins: with retail prices 10 and
            // 12 collected in that order, sPrice later carries 12.
            m_lastPrice = m_userType == 0 ? cost : retail;
            changes.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("basic"), cost},
                                       {QStringLiteral("sale"), retail}});
        } else {
            m_lastPrice = retail;
            changes.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("sale"), retail}});
        }
    }
    // Kept until the answer arrives, since saveDone writes exactly this list to the local
    // database.
    m_changes = changes;
    QNetworkReply *reply = nullptr;
    if (product)
        reply = m_util->savePrices(m_changes, m_clientId);
    else if (m_kind == QLatin1String("bom"))
        reply = m_util->saveBomPrices(m_changes, m_clientId);
    else
        reply = m_util->saveColorPrices(m_changes, m_clientId);
    SendGuard::endWith(m_btnYes, reply);
}

// Only the exact text "yes" counts as success. The order is then: announce the price, close, store
// locally, signal the reload, tell the user.
void ProductPriceWidget::saveDone(QString reply)
{
    if (reply != QLatin1String("yes")) {
        // the service kept the old prices, and so does this computer; the
        // panel stays open with what was typed
        saveFailed(ReplyFailure::reason(reply));
        return;
    }
    emit sPrice(m_lastPrice);
    close();
    const QString cid = VSetting().value(QStringLiteral("client_id")).toString();
    QString error;
    // The service already has the new prices at this point. If the local store fails, the user
    // sees the error and no reload is signalled.
    if (!ProductPriceWidgetUtil::storePrices(m_kind, m_changes, cid, &error)) {
        warn(tr("保存出错：") + error);
        return;
    }
    // Signalled after the local store, so a listener that reads the local prices finds the new
    // ones.
    if (m_kind == QLatin1String("product"))
        emit sReloadProduct();
    else if (m_kind == QLatin1String("bom"))
        emit sReloadBom();
    else
        emit sReloadColor();
    // the list behind shows the new prices; say that they are kept. Over
    // the whole window: the strip the panel lies in would cut it off.
    WarnDlg notice(noticeParent());
    notice.setTitle(tr("提示"));
    notice.setText(tr("价格已保存"));
    notice.hideIcon();
    notice.hideCancelButton();
    notice.exec();
}

// Reached from the util's failure signal and from saveDone on a refusal. It leaves table and panel
// untouched, so the user can try again.
void ProductPriceWidget::saveFailed(const QString &reason)
{
    warn(tr("保存出错：") + reason);
}

// The password button goes with the column: the password can be set only while the costs are on
// view.
void ProductPriceWidget::showCost(bool shown)
{
    m_table->setColumnHidden(1, !shown);
    m_btnSetPsd->setVisible(shown);
}

// Hiding needs no password. Showing asks for one only if a hash is stored, and the setting is read
// afresh each time, so a password set a moment ago already applies.
void ProductPriceWidget::checkBasic(bool checked)
{
    if (!checked) {
        showCost(false);
        return;
    }
    const QString stored = VSetting().value(QStringLiteral("price_password")).toString();
    if (stored.isEmpty()) {
        showCost(true);
        return;
    }
    RenameDlg prompt(parentWidget());
    prompt.setPasswordMode();
    prompt.setTitle(tr("提示"));
    prompt.setLabelText(tr("请输入密码："));
    // Any result other than 1 ends here without a password check or a message.
    if (prompt.exec() != 1)
        return;
    if (PasswordHash::verify(stored, prompt.text()))
        showCost(true);
    else
        warn(tr("密码错误"));
}

// The dialog is made on first use and then reused. The connection sits inside that branch so that
// it is made once; repeated on each call, one entered password would run doSetPassWord several
// times.
void ProductPriceWidget::setPassword()
{
    if (!m_passwordDlg) {
        m_passwordDlg = new ClientPasswordDlg(parentWidget());
        connect(m_passwordDlg, &ClientPasswordDlg::sPassword, this, &ProductPriceWidget::doSetPassWord);
    }
    // Refreshed before each showing, because the dialog outlives a password change.
    m_passwordDlg->updateOldPasswordRow();
    m_passwordDlg->exec();
}

// The service must accept the password first; the local hash changes only on "yes", so a refusal
// leaves the previous one in force. The stored value is what checkBasic later hands to
// PasswordHash::verify.
void ProductPriceWidget::doSetPassWord(QString password)
{
    const QString reply = m_util->setPricePassword(password, m_clientId);
    if (reply == QLatin1String("yes"))
        VSetting().setValue(QStringLiteral("price_password"), PasswordHash::make(password));
    else
        warn(tr("设置密码错误！"));
}

// Null for a panel without a parent, which leaves the message without a parent window as well.
QWidget *ProductPriceWidget::noticeParent() const
{
    return parentWidget() ? parentWidget()->window() : nullptr;
}

// Parented to the surrounding window and not to this panel, so it can still be shown after
// saveDone has closed the panel.
void ProductPriceWidget::warn(const QString &text)
{
    WarnDlg::inform(text, noticeParent());
}
