/*
 * Configures the shared format editor for wood pricing scripts and refreshes the local wood tables
 * when it closes. The flavour names the endpoint and save command, and the base class receives a
 * wood variables list and a wood price list. Closing, by button or Escape, sends a request and
 * closes the form without waiting; the answer reaches loadSqlDone later, which hands it to a
 * DataUpdate. A serial ties each answer to its request, so that of several closes the latest one
 * counts.
 */
#include "orderformatwood.h"

#include "backonescape.h"
#include "button.h"
#include "dataupdate.h"
#include "moneywoodwidget.h"
#include "variablewoodwidget.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QBoxLayout>
#include <QNetworkReply>

namespace {

OrderNewFormat::Flavour woodFormatFlavour()
{
    OrderNewFormat::Flavour flavour;
    flavour.endpoint = QStringLiteral("order_wood");
    flavour.saveCommand = QStringLiteral("update_order_format_wood");
    flavour.withAccount = true;
    flavour.doorAndTemplates = false;
    return flavour;
}

Button *woodFormatButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
    button->setFixedSize(64, 29);
    return button;
}

} // namespace

OrderFormatWood::OrderFormatWood(QWidget *parent)
    : OrderNewFormat(woodFormatFlavour(), new VariableWoodWidget, new MoneyWoodWidget, parent)
{
    setObjectName(QStringLiteral("OrderFormatWood"));
    // the variables list leaves its sharing to the editor
    Button *shareVariables = woodFormatButton(QStringLiteral("btnShareVariable"), QStringLiteral("共享变量"), this);
    Button *close = woodFormatButton(QStringLiteral("btnCloseForm"), QStringLiteral("关闭"), this);
    formatButtonRow()->addWidget(shareVariables);
    formatButtonRow()->addWidget(close);
    connect(shareVariables, &Button::clicked, this, &OrderNewFormat::doShareVariable);
    connect(close, &Button::clicked, this, &OrderFormatWood::doClose);
    BackOnEscape::install(this, [this] { doClose(); });
}

OrderFormatWood::~OrderFormatWood() = default;

// The cast is unchecked: it holds because the constructor gives the base a VariableWoodWidget.
// moneyWoodWidget rests on the same rule.
VariableWoodWidget *OrderFormatWood::variableWoodWidget() const
{
    return static_cast<VariableWoodWidget *>(variableWidget());
}

MoneyWoodWidget *OrderFormatWood::moneyWoodWidget() const
{
    return static_cast<MoneyWoodWidget *>(moneyWidget());
}

void OrderFormatWood::doSaveForm()
{
    doConfirm();
}

void OrderFormatWood::doClose()
{
    // Taken before the request goes out and copied into the lambda: after two quick closes the
    // first answer finds a newer serial and is dropped.
    const quint64 serial = m_sqlLoads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order_wood"))
                                   ->getData(Fendal::VCommand(QStringLiteral("load_order_sql")));
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
            if (m_sqlLoads.isLatest(serial))
                loadSqlDone(ended);
        });
    close();
}

void OrderFormatWood::loadSqlDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant data = parse(QString::fromUtf8(reply->readAll()), ok);
    // a failed or broken reply must not take the tables the quotations read
    if (!ok || data.userType() != QMetaType::QVariantMap)
        return;
    // Made for the first usable answer and kept for later ones.
    if (!m_refresher)
        m_refresher = std::make_unique<DataUpdate>();
    m_refresher->setData(data.toMap());
    m_refresher->doReloadOrderData();
}
