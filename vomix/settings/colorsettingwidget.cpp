/*
 * Shows one check box, fills it from the setting generate_color, stores it there again and gives
 * its state out as a map.
 */
#include "colorsettingwidget.h"

#include "vsetting.h"

#include <QCheckBox>
#include <QVBoxLayout>

ColorSettingWidget::ColorSettingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorSettingWidget"));
    m_ckbColor = new QCheckBox(tr("自动生成色卡"), this);
    m_ckbColor->setObjectName(QStringLiteral("ckbColor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->addWidget(m_ckbColor);
    column->addStretch();
}

void ColorSettingWidget::loadSettings()
{
    m_ckbColor->setChecked(Fendal::VSetting().value(QStringLiteral("generate_color")).toBool());
}

void ColorSettingWidget::saveSettings()
{
    // Stored as a Qt::CheckState number, 2 when checked and 0 when not; loadSettings reads it with
    // toBool, which turns 2 into true.
    Fendal::VSetting().setValue(QStringLiteral("generate_color"), int(m_ckbColor->checkState()));
}

QVariantMap ColorSettingWidget::settingsMap() const
{
    return {{QStringLiteral("isCheck"), m_ckbColor->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}};
}
