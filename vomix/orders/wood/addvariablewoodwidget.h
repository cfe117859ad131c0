#ifndef ADDVARIABLEWOODWIDGET_H
#define ADDVARIABLEWOODWIDGET_H

#include "addvariablewidget.h"

// Adds a variable to a wood pricing script or edits one; the saves go to
// the wood orders and name the script and the signed-in account.
class AddVariableWoodWidget : public AddVariableWidget
{
    Q_OBJECT

public:
    explicit AddVariableWoodWidget(QWidget *parent = nullptr);

    using AddVariableWidget::setVariable;
    // The fourth text is not used.
    void setVariable(const QString &id, const QString &name, const QList<ScriptVariableItem> &rows,
                     const QString &unused = QString());
};

#endif // ADDVARIABLEWOODWIDGET_H
