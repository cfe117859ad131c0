/*
 * Prices a trial order line inside the format editor. buildInputs makes one input per format row,
 * setScript hands the rules to the evaluator, and calculate copies each input's text into it, runs
 * the area and money steps and emits sRunOk. setScriptId has to come before setScript, which
 * writes the stored id over the one in the rules.
 */
#include "ordertestform.h"

#include "money.h"
#include "orderattrwidget.h"
#include "script.h"

#include <QSpacerItem>
#include <QVBoxLayout>

OrderTestForm::OrderTestForm(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_script(new Script(this))
{
}

void OrderTestForm::buildInputs(const QVariantList &rows)
{
    for (OrderAttrWidget *input : qAsConst(m_inputs)) {
        input->close();
        delete input;
    }
    m_inputs.clear();
    if (m_spacer) {
        // The layout has to give up the spacer before the delete, or it would keep a dangling
        // pointer.
        m_layout->removeItem(m_spacer);
        delete m_spacer;
        m_spacer = nullptr;
    }

    int number = 1;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        const QStringList options = map.value(QStringLiteral("combox_list")).toString().split(QLatin1Char(';'));
        const QStringList prices = map.value(QStringLiteral("price_list")).toString().split(QLatin1Char(';'));
        auto *input = new OrderAttrWidget(this, false);
        // Return moves on to the next input
        if (!m_inputs.isEmpty())
            connect(m_inputs.last(), &OrderAttrWidget::returnPressed, input, &OrderAttrWidget::setFocus);
        input->setFixedWidths();
        input->setAttribute(QString(), map.value(QStringLiteral("label")).toString(), options, prices,
                            map.value(QStringLiteral("auto_value")).toString(), number++, QString());
        m_layout->addWidget(input);
        m_inputs << input;
    }
    m_spacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
}

void OrderTestForm::setScript(const ScriptData &data)
{
    ScriptData rules = data;
    rules.scriptId = m_scriptId;
    m_script->setData(rules);
}

void OrderTestForm::calculate()
{
    m_script->clearValues();
    for (OrderAttrWidget *input : qAsConst(m_inputs)) {
        const QString text = input->text();
        const QString name = input->label();
        m_script->setValue(name, text);
        const int at = input->options().indexOf(text);
        const QStringList prices = input->prices();
        // Prices pair with options by position: with options "a;b" and prices "3;5", the text "b"
        // is at 1 and sets the name plus 单价 to "5". Typed text outside the options gives -1, and a
        // short price list has no entry there, so neither sets a price.
        if (at >= 0 && at < prices.size()) {
            qint64 price = 0;
            if (Money::parse(prices.at(at), &price, 6) && price > 0)
                m_script->setValue(name + QStringLiteral("单价"), prices.at(at));
        }
    }
    m_script->calculateArea();
    m_script->calculateMoney();
    emit sRunOk();
}
