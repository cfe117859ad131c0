#ifndef ORDERNEWFORMAT_H
#define ORDERNEWFORMAT_H

#include <QPersistentModelIndex>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class MoneyWidget;
class QBoxLayout;
class OrderDetail;
class OrderFormatModel;
class OrderFormatTable;
class OrderTestForm;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QTableWidgetItem;
class Script;
class ShareWidget;
class VariableWidget;

// The editor of one order format: its rows with options and automatic
// values, templates, the finished-size names, the pricing variables and the
// price lines, and a test mode that prices a trial line with all of these as
// they stand, saved or not.
class OrderNewFormat : public QWidget
{
    Q_OBJECT

public:
    explicit OrderNewFormat(QWidget *parent = nullptr);
    ~OrderNewFormat() override;

    // What a kind of script changes in the editor: where its format is
    // saved, whether the save names the account, and whether it has
    // finished-size names and templates (the wood scripts have neither).
    struct Flavour
    {
        QString endpoint;
        QString saveCommand;
        bool withAccount = false;
        bool doorAndTemplates = true;
    };

    void setFormatId(const QString &formatId);
    QString formatId() const { return m_formatId; }
    // A reply holding {"format": [rows], "script_door": {six names}}.
    void loadDataDone(QNetworkReply *reply);
    void fillFormat(const QString &text);

    OrderFormatTable *table() const { return m_table; }
    QWidget *editingArea() const { return m_editArea; }
    QWidget *testArea() const { return m_testArea; }
    OrderTestForm *testForm() const { return m_testForm; }
    VariableWidget *variableWidget() const { return m_variables; }
    MoneyWidget *moneyWidget() const { return m_money; }
    OrderFormatModel *templateDialog() const;
    OrderDetail *optionEditor() const;
    ShareWidget *shareDialog() const;
    Script *lastScript() const;
    QLineEdit *heightName() const { return m_heightName; }
    QLineEdit *heightValue() const { return m_heightValue; }
    QLineEdit *widthName() const { return m_widthName; }
    QLineEdit *widthValue() const { return m_widthValue; }
    QLineEdit *countName() const { return m_countName; }
    QLineEdit *countValue() const { return m_countValue; }
    QLabel *heightResult() const { return m_heightResult; }
    QLabel *widthResult() const { return m_widthResult; }
    QLabel *countResult() const { return m_countResult; }

public slots:
    void doAdd();
    void doInsert();
    void doDelete();
    void doUp();
    void doDown();
    void itemClick(QTableWidgetItem *item);
    void updateMap(const QVariantMap &map);
    void doConfirm();
    void saveAsModel();
    void loadModel();
    void selectModel(const QVariantList &rows);
    void doSaveDoor();
    void doShareForm();
    void doShareVariable();
    void doShareDoor();
    void doShareMoney();
    void testAddOrder();
    void doRunTest();
    void doEditForm();

protected:
    // The panes are made by the caller without a parent; the editor takes them.
    OrderNewFormat(const Flavour &flavour, VariableWidget *variables, MoneyWidget *money, QWidget *parent);
    // The row of buttons under the format table, for a flavour's own.
    QBoxLayout *formatButtonRow() const { return m_formatButtons; }

private:
    void saveDone(QNetworkReply *reply);
    void saveModelDone(QNetworkReply *reply);
    void warn(const QString &text);
    void tell(QWidget *parent, const QString &title, const QString &text);
    void swapRows(int from, int to);
    void openShare(const QString &type);
    QLineEdit *nameInput(const QString &objectName);

    Flavour m_flavour;
    QString m_clientId;
    OrderFormatTable *m_table;
    QBoxLayout *m_formatButtons = nullptr;
    Button *m_saveButton = nullptr;
    Button *m_saveModelButton = nullptr;
    QWidget *m_editArea;
    QWidget *m_testArea;
    OrderTestForm *m_testForm;
    VariableWidget *m_variables;
    MoneyWidget *m_money;
    QLineEdit *m_heightName;
    QLineEdit *m_heightValue;
    QLineEdit *m_widthName;
    QLineEdit *m_widthValue;
    QLineEdit *m_countName;
    QLineEdit *m_countValue;
    QLabel *m_heightResult;
    QLabel *m_widthResult;
    QLabel *m_countResult;

    QString m_formatId;
    QPointer<OrderFormatModel> m_templates;
    QPointer<OrderDetail> m_optionEditor;
    // The value cell the option editor was opened for: its result lands
    // there, or nowhere once the row is gone.
    QPersistentModelIndex m_optionCell;
    QPointer<Script> m_script;
    QPointer<ShareWidget> m_share;
};

#endif // ORDERNEWFORMAT_H
