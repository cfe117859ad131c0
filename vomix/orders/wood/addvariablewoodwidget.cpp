/*
 * Sets up the shared variable dialog with the wood endpoint and its add and edit commands, and
 * gives it its own window name, size and flags.
 */
#include "addvariablewoodwidget.h"

namespace {

AddVariableWidget::Commands woodVariableSaves()
{
    AddVariableWidget::Commands commands;
    commands.endpoint = QStringLiteral("order_wood");
    commands.add = QStringLiteral("add_script_var_wood");
    commands.edit = QStringLiteral("edit_script_var_wood");
    commands.woodKeys = true;
    return commands;
}

} // namespace

AddVariableWoodWidget::AddVariableWoodWidget(QWidget *parent)
    : AddVariableWidget(woodVariableSaves(), parent)
{
    setObjectName(QStringLiteral("AddVariableWoodWidget"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(400, 300);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void AddVariableWoodWidget::setVariable(const QString &id, const QString &name, const QList<ScriptVariableItem> &rows,
                                        const QString &)
{
    // Passing a ScriptVariable selects the base class's overload, which the using-declaration in
    // the header keeps visible beside this one.
    setVariable(ScriptVariable { id, name, rows });
}
