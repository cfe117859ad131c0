#ifndef ADDVARIABLEWIDGET_H
#define ADDVARIABLEWIDGET_H

#include "scriptrecords.h"
#include "waitcursor.h"

#include <QDialog>
#include <QVariantList>

class Button;
class QLineEdit;
class QNetworkReply;
class QStandardItemModel;
class QTableView;
class TitleBar;

// Adds a pricing variable to a script or edits one: its name and the
// condition rows that give its value.
class AddVariableWidget : public QDialog
{
    Q_OBJECT

public:
    explicit AddVariableWidget(QWidget *parent = nullptr);

    // The saves of a kind of script: the wood scripts have an endpoint and
    // commands of their own, and send the script and the account with both.
    struct Commands
    {
        QString endpoint;
        QString add;
        QString edit;
        bool woodKeys = false;
    };

    void setAddMode();
    void setScriptId(const QString &scriptId) { m_scriptId = scriptId; }
    void clear();
    void setVariable(const ScriptVariable &variable);
    void appendCondition(const QString &condition, const QString &formula);
    QVariantList conditions() const;

    bool isEditMode() const { return m_edit; }
    QString variableId() const { return m_variableId; }
    QString scriptId() const { return m_scriptId; }
    QLineEdit *nameInput() const { return m_nameInput; }
    QTableView *conditionTable() const { return m_tableView; }
    QStandardItemModel *conditionModel() const { return m_model; }
    Button *saveButton() const { return m_btnSave; }

signals:
    void addConditionOk();

public slots:
    void addRow();
    void delRow();
    void doSave();

protected:
    AddVariableWidget(const Commands &commands, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;

private:
    void doSaveDone(QNetworkReply *reply);

    Commands m_commands;
    TitleBar *m_title;
    QLineEdit *m_nameInput;
    QTableView *m_tableView;
    Button *m_btnAdd;
    Button *m_btnDel;
    Button *m_btnSave;
    Button *m_btnClose;
    QString m_variableId;
    QString m_scriptId;
    QString m_clientId;
    QStandardItemModel *m_model;
    bool m_edit = false;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // ADDVARIABLEWIDGET_H
