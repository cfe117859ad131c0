#ifndef VARIABLEWIDGET_H
#define VARIABLEWIDGET_H

#include "loadserial.h"
#include "scriptrecords.h"
#include "waitcursor.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class AddVariableWidget;
class Button;
class QNetworkReply;
class QTableWidget;

// The pricing variables of one script: name, the value of the last test
// run, and cells to edit and delete; rows move up and down and their order
// is saved on request.
class VariableWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VariableWidget(QWidget *parent = nullptr);
    ~VariableWidget() override;

    // Where a kind of script keeps its variables: the wood scripts have
    // an endpoint and commands of their own and name their account.
    struct Commands
    {
        QString endpoint;
        QString load;
        QString remove;
        QString sort;
        // the load also sends "&cid=" with the signed-in account
        bool withAccount = false;
        // how many levels above the list the editor dialog hangs
        int editorLevels = 5;
        bool shareButton = true;
    };

    void loadData(const QString &scriptId);
    void fillVariables(const QString &text);
    QList<ScriptVariable> variables() const { return m_variables; }
    void setTestValues(const QVariantMap &values);
    void editVariable(int row);
    void deleteVariable(int row);
    void reorderVariables();

    QString scriptId() const { return m_scriptId; }
    QTableWidget *table() const { return m_table; }
    AddVariableWidget *addDialog() const;
    static QString conditionSummary(const ScriptVariable &variable);

signals:
    void sShareClicked();

public slots:
    void addCondition();
    void reLoadData();
    void doClicked(int row, int column);
    void doUp();
    void doDown();
    void doSaveSort();

protected:
    VariableWidget(const Commands &commands, QWidget *parent);
    virtual AddVariableWidget *createAddDialog(QWidget *owner);

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);
    void saveDone(QNetworkReply *reply);
    void appendVariableRow(const ScriptVariable &variable);
    void ensureAddDialog();
    ScriptVariable variableNamed(const QString &name) const;
    void swapRows(int from, int to);

    Commands m_commands;
    QTableWidget *m_table;
    QString m_scriptId;
    QPointer<AddVariableWidget> m_addDialog;
    QList<ScriptVariable> m_variables;
    Button *m_btnSaveSort = nullptr;
    // only the newest load fills the list
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // VARIABLEWIDGET_H
