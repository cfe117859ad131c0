/*
 * Configures the shared money form with the wood endpoint and save command, and has the last of
 * several equal results win.
 */
#include "moneywoodwidget.h"

namespace {

MoneyWidget::Commands woodMoneyCommands()
{
    MoneyWidget::Commands commands;
    commands.endpoint = QStringLiteral("order_wood");
    commands.save = QStringLiteral("save_script_money_wood");
    commands.withAccount = true;
    commands.lastResultWins = true;
    return commands;
}

} // namespace

MoneyWoodWidget::MoneyWoodWidget(QWidget *parent)
    : MoneyWidget(woodMoneyCommands(), parent)
{
    setObjectName(QStringLiteral("MoneyWoodWidget"));
}
