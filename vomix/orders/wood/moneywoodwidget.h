#ifndef MONEYWOODWIDGET_H
#define MONEYWOODWIDGET_H

#include "moneywidget.h"

// The area rule and price lines of a wood pricing script, saved to the wood
// orders for the signed-in account.
class MoneyWoodWidget : public MoneyWidget
{
    Q_OBJECT

public:
    explicit MoneyWoodWidget(QWidget *parent = nullptr);

    ScriptArea areaRule() const { return areaBase(); }
    void appendLine(const QString &name, const QString &price, const QString &quantity, const QString &printCondition)
    {
        appendPriceLine(name, price, quantity, printCondition);
    }
    // Money lines of a test run (name, quantity, price, money); where two
    // share a name, the last one shows.
    void showTestResult(const QList<ScriptLine> &results, const QVariantMap &values)
    {
        showTestResults(results, values);
    }
};

#endif // MONEYWOODWIDGET_H
