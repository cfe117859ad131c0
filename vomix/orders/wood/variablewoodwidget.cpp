#include "variablewoodwidget.h"

#include "addvariablewoodwidget.h"

namespace {

VariableWidget::Commands woodVariableCommands()
{
    VariableWidget::Commands commands;
    commands.endpoint = QStringLiteral("order_wood");
    commands.load = QStringLiteral("load_script_var_wood");
    commands.remove = QStringLiteral("del_script_var_wood");
    commands.sort = QStringLiteral("update_var_sort_wood");
    commands.withAccount = true;
    // the dialog hangs on the list's grandparent
    commands.editorLevels = 2;
    // the format editor shares the variables from a button of its own
    commands.shareButton = false;
    return commands;
}

} // namespace

VariableWoodWidget::VariableWoodWidget(QWidget *parent)
    : VariableWidget(woodVariableCommands(), parent)
{
    setObjectName(QStringLiteral("VariableWoodWidget"));
}

AddVariableWidget *VariableWoodWidget::createAddDialog(QWidget *owner)
{
    return new AddVariableWoodWidget(owner);
}
