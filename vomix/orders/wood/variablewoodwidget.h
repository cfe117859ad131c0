#ifndef VARIABLEWOODWIDGET_H
#define VARIABLEWOODWIDGET_H

#include "variablewidget.h"

// The variables of a wood pricing script, kept by the wood orders for the
// signed-in account; its editor is the wood variable dialog.
class VariableWoodWidget : public VariableWidget
{
    Q_OBJECT

public:
    explicit VariableWoodWidget(QWidget *parent = nullptr);

protected:
    AddVariableWidget *createAddDialog(QWidget *owner) override;
};

#endif // VARIABLEWOODWIDGET_H
