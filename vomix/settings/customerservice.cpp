/*
 * Shows one text field, fills it from the setting factory_qq, stores it there again and gives its
 * text out as a map.
 */
#include "customerservice.h"

#include "vsetting.h"

#include <QFormLayout>
#include <QLineEdit>

CustomerService::CustomerService(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomerService"));
    m_lnQQ = new QLineEdit(this);
    m_lnQQ->setObjectName(QStringLiteral("lnQQ"));
    m_lnQQ->setMinimumSize(300, 35);
    auto *form = new QFormLayout(this);
    form->setContentsMargins(30, 30, 30, 30);
    form->addRow(tr("厂家QQ"), m_lnQQ);
}

void CustomerService::loadSettings()
{
    m_lnQQ->setText(Fendal::VSetting().value(QStringLiteral("factory_qq")).toString());
}

void CustomerService::saveSettings()
{
    // Stored without a check, so an emptied field empties the setting as well.
    Fendal::VSetting().setValue(QStringLiteral("factory_qq"), m_lnQQ->text());
}

QVariantMap CustomerService::settingsMap() const
{
    return {{QStringLiteral("factoryQQ"), m_lnQQ->text()}};
}
