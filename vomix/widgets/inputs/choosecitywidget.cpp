/*
 * Offers a province, a city and a free text, with the lists fetched over the network. The
 * constructor sends the request, and loadCityDone passes the reply to fillLists, which fills the
 * province box and the map from province to cities. Choosing a province then fills the city box
 * from that map. A city set before the reply is kept in m_pendingCity and applied again once the
 * lists are there.
 */
#include "choosecitywidget.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QNetworkReply>

using Fendal::VNetwork;

ChooseCityWidget::ChooseCityWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChooseCityWidget"));
    resize(312, 20);
    setWindowTitle(QStringLiteral("Form"));

    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_province = new QComboBox(this);
    m_province->setObjectName(QStringLiteral("cbxProvince"));
    m_province->setFixedWidth(100);
    m_city = new QComboBox(this);
    m_city->setObjectName(QStringLiteral("cbxCity"));
    m_city->setMinimumWidth(100);
    m_city->setMaximumWidth(200);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("lineEdit"));
    m_edit->setMinimumWidth(100);
    m_edit->setPlaceholderText(tr("备注"));
    m_layout->addWidget(m_province);
    m_layout->addWidget(m_city);
    m_layout->addWidget(m_edit);

    // Each way on from here has to end in a restore(): in loadCityDone when a reply was obtained,
    // otherwise just below.
    m_waitCursor.start();
    QNetworkReply *reply = nullptr;
    if (VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut")))
        reply = net->getData(QStringLiteral("&cmd=load_all_city"));
    if (reply) {
        Fendal::VReply::onFinished(reply, this, &ChooseCityWidget::loadCityDone);
    } else {
        // Nothing was sent (no session or no endpoint): no reply will ever
        // take the wait cursor away.
        m_waitCursor.restore();
    }

    // activated is sent only for a choice by the user, so setCity can change the province box
    // without provinceChange clearing the city box.
    connect(m_province, qOverload<const QString &>(&QComboBox::activated), this,
            &ChooseCityWidget::provinceChange);
    connect(m_city, qOverload<const QString &>(&QComboBox::activated), this,
            &ChooseCityWidget::cityChange);
    connect(m_edit, &QLineEdit::selectionChanged, this, &ChooseCityWidget::doLineEditPress);
}

ChooseCityWidget::~ChooseCityWidget() = default;

QString ChooseCityWidget::province() const
{
    return m_province->currentText();
}

QString ChooseCityWidget::city() const
{
    return m_city->currentText();
}

QString ChooseCityWidget::addressText() const
{
    return m_edit->text();
}

void ChooseCityWidget::setDetailText(const QString &text)
{
    m_edit->setText(text);
}

// loadFinished is sent even if fillLists could use nothing, so it means that the reply was
// handled, not that the lists are filled.
void ChooseCityWidget::loadCityDone(QNetworkReply *reply)
{
    fillLists(QString::fromUtf8(reply->readAll()));
    m_waitCursor.restore();
    emit loadFinished();
}

void ChooseCityWidget::fillLists(const QString &text)
{
    bool ok = false;
    const QVariant root = parse(text, ok);
    // The empty body of a failed request reads as nothing, not as a list.
    if (!ok || !root.isValid())
        return;
    const QVariantMap map = root.toMap();
    // The id only joins the two parts: a province with id 7 and name P, and the list [A, B] under
    // "7" in citys, become the pairs P-A and P-B. Nothing is cleared first, so a second run would
    // add the provinces again.
    const QVariantList provinces = map.value(QStringLiteral("provinces")).toList();
    const QVariantMap cities = map.value(QStringLiteral("citys")).toMap();

    // The prompt has no cities in the map, so choosing it makes provinceChange emit sAllCity.
    // reset() relies on it being item 0.
    m_province->addItem(tr("所在省"));
    for (const QVariant &entry : provinces) {
        const QVariantMap province = entry.toMap();
        const QString id = province.value(QStringLiteral("id")).toString();
        const QString name = province.value(QStringLiteral("name")).toString();
        for (const QVariant &city : cities.value(id).toList())
            m_cities.insert(name, city.toString());
        m_province->addItem(name);
    }
    setCity(m_pendingCity);
}

void ChooseCityWidget::provinceChange(const QString &province)
{
    m_city->clear();
    // A multi-map gives the most recently added value first.
    const QStringList cities = m_cities.values(province);
    if (cities.isEmpty()) {
        emit sAllCity();
        return;
    }
    // With A, then B loaded, B comes first: it is reported here and is also what the box shows
    // afterwards. Receivers should use the argument, as the city box is still empty during the
    // signal.
    emit sCity(cities.first());
    m_city->addItems(cities);
}

void ChooseCityWidget::cityChange(const QString &city)
{
    emit sCity(city);
}

void ChooseCityWidget::doLineEditPress()
{
    m_edit->clear();
}

// Searches the whole map, in order of province name, so a city listed under two provinces gives
// the first. A null string means not found, which setCity tests for.
QString ChooseCityWidget::provinceOf(const QString &city) const
{
    for (auto it = m_cities.constBegin(); it != m_cities.constEnd(); ++it)
        if (it.value() == city)
            return it.key();
    return QString();
}

// An empty city leaves the boxes alone. While the province is unknown, as before the reply, the
// city is looked up in or added to the city box only. Once it is known, the city box holds just
// this city until the user picks a province.
void ChooseCityWidget::setCity(const QString &city)
{
    m_pendingCity = city;
    if (city.isEmpty())
        return;
    const QString province = provinceOf(city);
    if (province.isNull()) {
        const int at = m_city->findText(city, Qt::MatchExactly);
        if (at >= 0)
            m_city->setCurrentIndex(at);
        else
            m_city->addItem(city);
        return;
    }
    m_province->setCurrentText(province);
    m_city->clear();
    m_city->addItem(city);
}

void ChooseCityWidget::reset()
{
    // Blocked until the function returns, so that code listening to the boxes or the edit does not
    // take the reset for input.
    const QSignalBlocker blockCity(m_city);
    const QSignalBlocker blockProvince(m_province);
    const QSignalBlocker blockEdit(m_edit);
    m_city->clear();
    m_province->setCurrentIndex(0);
    m_edit->clear();
}

void ChooseCityWidget::setInputsEnabled(bool enabled)
{
    m_province->setEnabled(enabled);
    m_city->setEnabled(enabled);
    m_edit->setEnabled(enabled);
}
