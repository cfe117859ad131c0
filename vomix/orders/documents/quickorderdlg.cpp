/*
 * Shows one product with its colour card and area materials as a three-column price sheet, in one
 * of two price views. showQuotation() stores what it is given and draws the customer's prices;
 * showCostDetail() redraws the same stored data with grade prices, so a quotation has to be shown
 * first. Both views clear the old labels through rebuild() and add new ones through addRow(), with
 * prices read from the local database by quickQuery(). The constructor also requests the factory's
 * QQ number, which arrives later in getFactoryQQ().
 */
#include "quickorderdlg.h"

#include "mainwindowutil.h"
#include "passwordhash.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Runs `sql` with `values` bound in order; every row goes to `read`.
template <typename Read>
void quickQuery(const QString &sql, const QVariantList &values, Read read)
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // A statement that cannot be prepared or run reads no row, so the caller's variables keep the
    // values they had.
    if (!query.prepare(sql))
        return;
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return;
    while (query.next())
        read(query);
}

} // namespace

QuickOrderDlg::QuickOrderDlg(const QString &productId, QWidget *parent)
    : QDialog(parent)
    , m_productId(productId)
    , m_title(new QLabel(this))
    , m_grid(new QGridLayout)
    , m_buttons(new QWidget(this))
    , m_btnSwitch(new QPushButton(tr("报价/成本"), m_buttons))
    , m_btnCopy(new QPushButton(tr("复制图片并联系厂家"), m_buttons))
{
    setWindowTitle(tr("快速下单"));
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_buttons->setObjectName(QStringLiteral("widget_buttons"));
    m_btnSwitch->setObjectName(QStringLiteral("btnSwitch"));
    m_btnCopy->setObjectName(QStringLiteral("btnCopy"));
    // Both buttons are children of m_buttons, so hiding that one widget keeps them both out of the
    // copied picture.
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnSwitch);
    buttonRow->addWidget(m_btnCopy);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_title);
    column->addLayout(m_grid);
    column->addStretch();
    column->addWidget(m_buttons);
    resize(420, 320);

    connect(m_btnSwitch, &QPushButton::clicked, this, &QuickOrderDlg::doClicked);
    connect(m_btnCopy, &QPushButton::clicked, this, &QuickOrderDlg::copyToClipboard);

    const QString command = Fendal::VCommand(QStringLiteral("get_factory_qq_with_client"))
                                .add(QStringLiteral("id"), Fendal::VSetting().text(QStringLiteral("id")));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))->getData(command);
    if (reply)
        Fendal::VReply::onFinished(reply, this, &QuickOrderDlg::getFactoryQQ);
}

// An empty price reads as 0, and a unit other than "1" counts as a price per square metre, an
// empty one included. So an empty price with unit "1" gives "0元/套", and "85" with unit "2" gives
// "85元/平方".
QString QuickOrderDlg::priceText(const QString &price, const QString &unit)
{
    return (price.isEmpty() ? QStringLiteral("0") : price)
           + (unit == QLatin1String("1") ? tr("元/套") : tr("元/平方"));
}

void QuickOrderDlg::rebuild(const QString &title)
{
    m_title->setText(title);
    // Deleting a label also takes it out of the grid. The list must be emptied as well, or the
    // next rebuild would delete the same labels again.
    qDeleteAll(m_rows);
    m_rows.clear();
}

void QuickOrderDlg::addRow(int row, const QString &caption, const QString &value, const QString &price)
{
    const QString texts[] = { caption, value, price };
    for (int column = 0; column < 3; ++column) {
        // The label starts without a parent and gets the dialog as its parent from the grid.
        // Labels with empty text are made and recorded too, so rebuild() finds all three of a row.
        auto *label = new QLabel(texts[column]);
        m_grid->addWidget(label, row, column);
        m_rows << label;
    }
}

// Keeps its arguments so that both views can be drawn again later. doClicked() passes the members
// themselves back in, where the assignments change nothing.
void QuickOrderDlg::showQuotation(const QString &product, const QString &colourCard, const QVariantMap &areas)
{
    m_showingCost = false;
    m_product = product;
    m_colourCard = colourCard;
    m_areas = areas;
    rebuild(tr("报价明细"));
    const QString clientId = Fendal::VSetting().text(QStringLiteral("client_id"));

    QString price;
    QString unit;
    quickQuery(QStringLiteral("select sale_price, unit from product where id = ?"), { m_productId },
               [&](QSqlQuery &q) {
                   price = q.value(0).toString();
                   unit = q.value(1).toString();
               });
    // Runs after the list price and overwrites it only when this client has a price row: a
    // sale_price of 120 with a client price of 100 shows 100, and without a client row the 120
    // stays.
    quickQuery(QStringLiteral("select price from client_product_price where pid = ? and client_id = ?"),
               { m_productId, clientId }, [&](QSqlQuery &q) { price = q.value(0).toString(); });
    addRow(0, tr("产品："), m_product, priceText(price, unit));
    addRow(1, tr("色卡："), m_colourCard, QString());

    // Rows 0 and 1 are taken by product and colour card; the areas follow in the map's key order.
    int row = 2;
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it, ++row) {
        const QVariantMap material = it.value().toMap();
        const QString id = material.value(QStringLiteral("id")).toString();
        QString materialPrice;
        QString materialUnit;
        quickQuery(QStringLiteral("select unit, price from bom where id = ?"), { id }, [&](QSqlQuery &q) {
            materialUnit = q.value(0).toString();
            materialPrice = q.value(1).toString();
        });
        quickQuery(QStringLiteral("select sale_price from bom_sale_price where bid = ? and client_id = ?"),
                   { id, clientId }, [&](QSqlQuery &q) { materialPrice = q.value(0).toString(); });
        addRow(row, it.key() + tr("："), material.value(QStringLiteral("name")).toString(),
               priceText(materialPrice, materialUnit));
    }
}

// Returns before the sheet is touched when the password is cancelled or wrong, so the quotation
// stays on screen and m_showingCost stays false. An empty price_password setting skips the
// question.
void QuickOrderDlg::showCostDetail()
{
    const QString stored = Fendal::VSetting().text(QStringLiteral("price_password"));
    if (!stored.isEmpty()) {
        RenameDlg ask(parentWidget());
        ask.setPasswordMode();
        ask.setTitle(tr("提示"));
        ask.setLabelText(tr("请输入密码："));
        if (ask.exec() != QDialog::Accepted)
            return;
        // the setting keeps a salted hash, never the password itself
        if (!PasswordHash::verify(stored, ask.text())) {
            WarnDlg wrong(parentWidget());
            wrong.setText(tr("密码错误"));
            wrong.exec();
            return;
        }
    }
    m_showingCost = true;
    rebuild(tr("成本明细"));
    const QString grade = PublicFunc::getInstance()->clientGradeId();

    QString price;
    QString unit;
    quickQuery(QStringLiteral("select unit from product where id = ?"), { m_productId },
               [&](QSqlQuery &q) { unit = q.value(0).toString(); });
    // The cost comes only from the price row of the clientGradeId() grade, with no list price to
    // fall back on: without such a row the sheet shows 0.
    quickQuery(QStringLiteral("select price from product_price where pid = ? and grade_id = ?"), { m_productId, grade },
               [&](QSqlQuery &q) { price = q.value(0).toString(); });
    addRow(0, tr("产品："), m_product, priceText(price, unit));
    addRow(1, tr("色卡："), m_colourCard, QString());

    int row = 2;
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it, ++row) {
        const QVariantMap material = it.value().toMap();
        const QString id = material.value(QStringLiteral("id")).toString();
        QString materialPrice;
        QString materialUnit;
        quickQuery(QStringLiteral("select price from bom_price_grade where bid = ? and grade_id = ?"), { id, grade },
                   [&](QSqlQuery &q) { materialPrice = q.value(0).toString(); });
        quickQuery(QStringLiteral("select unit from bom where id = ?"), { id },
                   [&](QSqlQuery &q) { materialUnit = q.value(0).toString(); });
        addRow(row, it.key() + tr("："), material.value(QStringLiteral("name")).toString(),
               priceText(materialPrice, materialUnit));
    }
}

void QuickOrderDlg::doClicked()
{
    // showCostDetail() sets the flag itself, so after a refused password the next press asks
    // again. Going back to the quotation asks nothing.
    if (!m_showingCost)
        showCostDetail();
    else
        showQuotation(m_product, m_colourCard, m_areas);
}

void QuickOrderDlg::copyToClipboard()
{
    // The buttons must be hidden before grab(), which draws the dialog as it stands. The picture
    // holds whichever view is shown, quotation or cost.
    m_buttons->hide();
    const QPixmap picture = grab();
    QGuiApplication::clipboard()->setPixmap(picture, QClipboard::Clipboard);
    m_buttons->show();
    openFactoryChat();
}

void QuickOrderDlg::openFactoryChat()
{
    if (m_factoryQq.isEmpty()) {
        WarnDlg warn(window());
        warn.setTitle(tr("提示"));
        warn.setText(tr("厂家QQ号未设置！"));
        warn.exec();
        return;
    }
    QDesktopServices::openUrl(QUrl(MainWindowUtil::qqChatUrl(Fendal::VSetting().text(QStringLiteral("factory_qq")))));
    close();
}

void QuickOrderDlg::getFactoryQQ(QNetworkReply *reply)
{
    m_factoryQq = QString::fromUtf8(reply->readAll());
    if (m_factoryQq.isEmpty()) {
        WarnDlg warn(window());
        warn.setTitle(tr("提示"));
        warn.setText(tr("厂家QQ号为空，请联系厂家，设置QQ号！"));
        warn.exec();
    }
}
