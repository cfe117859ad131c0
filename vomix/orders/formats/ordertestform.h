#ifndef ORDERTESTFORM_H
#define ORDERTESTFORM_H

#include "scriptrecords.h"

#include <QList>
#include <QVariantList>
#include <QWidget>

class OrderAttrWidget;
class QSpacerItem;
class QVBoxLayout;
class Script;

// A trial order line for the format being edited: one input per format row,
// priced by an evaluator that holds the editor's unsaved rules.
class OrderTestForm : public QWidget
{
    Q_OBJECT

public:
    explicit OrderTestForm(QWidget *parent = nullptr);

    void buildInputs(const QVariantList &rows);
    void setScriptId(const QString &scriptId) { m_scriptId = scriptId; }
    void setScript(const ScriptData &data);
    void calculate();

    Script *script() const { return m_script; }
    QList<OrderAttrWidget *> inputs() const { return m_inputs; }
    QVBoxLayout *inputLayout() const { return m_layout; }

signals:
    void sRunOk();
    void sRun();
    void sReturn();

private:
    QList<OrderAttrWidget *> m_inputs;
    QVBoxLayout *m_layout;
    QSpacerItem *m_spacer = nullptr;
    Script *m_script;
    QString m_scriptId;
};

#endif // ORDERTESTFORM_H
