/*
 * Keeps a retail price box and a coefficient box in step around one base price held in cents. A
 * change in either box recomputes the other, with both signals cut during the write so that the
 * two do not chase each other. The base price has to be set before a record is loaded, because a
 * loaded price is turned into a coefficient with it. The type decides which id goes into the
 * exported map and whether price changes are reported.
 */
#include "productpricemodel.h"

#include "money.h"
#include "plaintext.h"
#include "vsetting.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using Fendal::VSetting;

namespace {

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    return label;
}

} // namespace

ProductPriceModel::ProductPriceModel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProductPriceModel"));
    resize(408, 32);
    setMinimumHeight(32);
    setMaximumHeight(32);
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto *horizontalLayout = new QHBoxLayout;
    gridLayout->addLayout(horizontalLayout, 0, 0);

    m_lbName = rowLabel(QString(), this);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setFixedWidth(90);
    m_lbName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout->addWidget(m_lbName);
    QLabel *label = rowLabel(tr("零售价"), this);
    label->setFixedHeight(25);
    horizontalLayout->addWidget(label);
    horizontalLayout->addSpacing(20);
    m_letPrice = new QLineEdit(this);
    m_letPrice->setObjectName(QStringLiteral("letPrice"));
    m_letPrice->setFixedSize(100, 25);
    horizontalLayout->addWidget(m_letPrice);
    QLabel *label2 = rowLabel(tr("元"), this);
    label2->setFixedWidth(30);
    horizontalLayout->addWidget(label2);
    m_letDiscount = new QLineEdit(this);
    m_letDiscount->setObjectName(QStringLiteral("letDiscount"));
    m_letDiscount->setMinimumSize(55, 25);
    horizontalLayout->addWidget(m_letDiscount);
    m_label3 = rowLabel(tr("系数"), this);
    m_label3->setFixedWidth(30);
    horizontalLayout->addWidget(m_label3);

    VSetting setting;
    m_defaultCoefficient = setting.value(QStringLiteral("coe")).toString();
    if (m_defaultCoefficient.isEmpty())
        m_defaultCoefficient = QStringLiteral("1.5");
    connectBoxes();
    auto *validator = new QDoubleValidator(this);
    // The validator limits typing only. Coefficients written with setText are not checked, so a
    // price below the base price can still show a value under 1.
    validator->setBottom(1);
    m_letDiscount->setValidator(validator);
    // The coefficient is hidden, not switched off: it is still computed and still returned by
    // discountText and toMap.
    if (setting.value(QStringLiteral("set_price_each_client")).toBool()) {
        m_letDiscount->hide();
        m_label3->hide();
    }
}

// Call this only after disconnectBoxes or once at construction, since a second connection would
// run each slot twice per change.
void ProductPriceModel::connectBoxes()
{
    connect(m_letDiscount, &QLineEdit::textChanged, this, &ProductPriceModel::doChangeDiscount);
    connect(m_letPrice, &QLineEdit::textChanged, this, &ProductPriceModel::doChangedPrice);
}

void ProductPriceModel::disconnectBoxes()
{
    disconnect(m_letDiscount, &QLineEdit::textChanged, this, &ProductPriceModel::doChangeDiscount);
    disconnect(m_letPrice, &QLineEdit::textChanged, this, &ProductPriceModel::doChangedPrice);
}

void ProductPriceModel::doChangeDiscount(QString text)
{
    Q_UNUSED(text)
    const double coefficient = m_letDiscount->text().toDouble();
    // Written as a negation so that NaN is turned away too. Empty or unreadable text converts to 0
    // and leaves the price box as it is.
    if (!(coefficient > 0))
        return;
    // a base price that is no amount prices nothing: the box shows none
    QString shown;
    if (m_baseCents) {
        qint64 price = 0;
        if (!Money::timesText(*m_baseCents, m_letDiscount->text(), &price))
            return;
        // the box proposes whole yuan, rounded once from the exact product
        shown = Money::wholeText(price);
    }
    // With the signals left on, the rounded price would overwrite the coefficient. A base of 3.33
    // at 1.5 gives 4.995, shown as 5, and 5 / 3.33 would turn the 1.5 into 1.5015. It also means
    // that a price derived from the coefficient is not reported through sPriceChanged.
    disconnectBoxes();
    m_letPrice->setText(shown);
    connectBoxes();
}

void ProductPriceModel::doChangedPrice(QString text)
{
    // the coefficient to four places, from the exact amounts; none when the
    // price or the base price is no amount
    QString shown;
    qint64 price = 0;
    // A base price of zero or less cannot be divided by, so the coefficient is shown as 1.
    // Otherwise it is price x 10000 / base, read with four decimal places: 3000 cents on a base of
    // 2000 gives 15000, which is 1.5.
    if (m_baseCents && *m_baseCents <= 0)
        shown = Money::toText(10000, 4);
    else if (m_baseCents && Money::parse(text, &price))
        shown = Money::toText(Money::share(price, 10000, *m_baseCents), 4);
    disconnectBoxes();
    m_letDiscount->setText(shown);
    if (m_type == QLatin1String("1"))
        emit sPriceChanged(m_clientId, text);
    connectBoxes();
}

void ProductPriceModel::setBasePrice(const QString &text)
{
    qint64 cents = 0;
    m_baseCents = Money::parse(text, &cents) ? std::optional<qint64>(cents) : std::nullopt;
    if (m_letDiscount->text().isEmpty())
        m_letDiscount->setText(m_defaultCoefficient);
    // Called directly because a coefficient that was already in the box fires no signal, yet its
    // price has to follow the new base.
    doChangeDiscount(m_letDiscount->text());
}

void ProductPriceModel::reset()
{
    // The price goes first: clearing it can make doChangedPrice rewrite the coefficient box, which
    // would undo a default written earlier.
    m_letPrice->clear();
    m_letDiscount->setText(m_defaultCoefficient);
    m_data.clear();
}

void ProductPriceModel::resetCoefficient()
{
    m_defaultCoefficient = VSetting().value(QStringLiteral("coe")).toString();
    m_letDiscount->setText(m_defaultCoefficient);
}

// A price in the record wins over its coefficient, which is then worked out from the base price by
// doChangedPrice. Without a price the coefficient fills the box and yields the price; a missing,
// unreadable or practically zero one is replaced by the default.
void ProductPriceModel::setData(const QVariantMap &record)
{
    m_data = record;
    const QString price = record.value(QStringLiteral("price")).toString();
    if (!price.isEmpty()) {
        m_letPrice->setText(price);
        return;
    }
    const QString coefficient = record.value(QStringLiteral("coefficient")).toString();
    m_letDiscount->setText(coefficient.toDouble() < 0.000001 ? m_defaultCoefficient : coefficient);
    m_letDiscount->setCursorPosition(1);
}

// Builds on the record last given to setData, so its other keys are kept while the ones set here
// are overwritten. A type other than the three below adds no item id. The client's id is stored
// under "grade_id".
QVariantMap ProductPriceModel::toMap()
{
    if (m_type == QLatin1String("1"))
        m_data.insert(QStringLiteral("pid"), m_pid);
    else if (m_type == QLatin1String("2"))
        m_data.insert(QStringLiteral("bid"), m_bid);
    else if (m_type == QLatin1String("3"))
        m_data.insert(QStringLiteral("cid"), m_cid);
    m_data.insert(QStringLiteral("grade_id"), m_clientId);
    m_data.insert(QStringLiteral("price"), m_letPrice->text());
    m_data.insert(QStringLiteral("discount"), m_letDiscount->text());
    return m_data;
}

QString ProductPriceModel::discountText() const
{
    return m_letDiscount->text();
}

QString ProductPriceModel::priceText() const
{
    return m_letPrice->text();
}

void ProductPriceModel::setName(const QString &name)
{
    m_name = name;
    PlainText::show(m_lbName, name);
}

void ProductPriceModel::setBasePrices(const QList<ProductPriceModel *> &rows, const QString &text)
{
    for (ProductPriceModel *row : rows)
        row->setBasePrice(text);
}

void ProductPriceModel::showNamesContaining(const QList<ProductPriceModel *> &rows, const QString &text)
{
    for (ProductPriceModel *row : rows) {
        if (text.isEmpty())
            row->show();
        else if (!row->name().contains(text))
            row->hide();
    }
}
