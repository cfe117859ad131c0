/*
 * Shows store records as a scrolling column of cards. The helper m_util signals the text of a
 * reply, loadDataDone parses it, and each entry becomes a card below m_container, which is also
 * where cards() finds them again, so no separate list has to be kept.
 */
#include "storemanagewdt.h"

#include "storedisplaywdt.h"
#include "storemanagewdtutil.h"
#include "vjson.h"

#include <QScrollArea>
#include <QVBoxLayout>

StoreManageWdt::StoreManageWdt(QWidget *parent)
    : QWidget(parent)
    , m_util(new StoreManageWdtUtil(this))
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_container = new QWidget(scroll);
    m_container->setObjectName(QStringLiteral("cardContainer"));
    m_cardLayout = new QVBoxLayout(m_container);
    scroll->setWidget(m_container);
    auto *column = new QVBoxLayout(this);
    column->addWidget(scroll);
    connect(m_util, &StoreManageWdtUtil::sLoadDataDone, this, &StoreManageWdt::loadDataDone);
}

QList<StoreDisplayWdt *> StoreManageWdt::cards() const
{
    return m_container->findChildren<StoreDisplayWdt *>(QString(), Qt::FindDirectChildrenOnly);
}

void StoreManageWdt::doMyStore()
{
}

void StoreManageWdt::doSearch(QString text)
{
    Q_UNUSED(text)
}

void StoreManageWdt::loadDataDone(QString reply)
{
    bool ok = false;
    const QVariant parsed = parse(reply, ok);
    // A reply that does not parse leaves the cards as they are.
    if (!ok)
        return;
    const QVariantMap stores = parsed.toMap();
    // The map is walked in ascending order of its text keys, so "10" is placed before "2".
    for (auto it = stores.cbegin(); it != stores.cend(); ++it) {
        auto *card = new StoreDisplayWdt(m_container);
        card->loadStore(it.value().toMap());
        m_cardLayout->addWidget(card);
    }
}
