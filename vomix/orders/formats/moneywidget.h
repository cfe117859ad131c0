#ifndef MONEYWIDGET_H
#define MONEYWIDGET_H

#include "scriptrecords.h"
#include "waitcursor.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

class Button;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QTableWidget;

// The price lines of one script (name, price and quantity formulas, print
// condition) with its area base, and the money each line made in the last
// test run.
class MoneyWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MoneyWidget(QWidget *parent = nullptr);

    // The save of a kind of script: the wood scripts have an endpoint and a
    // command of their own, name their account, and show the last evaluated
    // line of a name where two share it.
    struct Commands
    {
        QString endpoint;
        QString save;
        bool withAccount = false;
        bool lastResultWins = false;
    };

    void setScriptId(const QString &scriptId) { m_scriptId = scriptId; }
    QString scriptId() const { return m_scriptId; }

    void appendPriceLine(const QString &name, const QString &price, const QString &quantity,
                         const QString &printCondition);
    void fillPriceLines(const QString &text);
    // A reply of the shape {"area": {...}, "money": [...]} from whoever asked.
    void loadDataDone(QNetworkReply *reply);
    ScriptArea areaBase() const;
    QList<ScriptLine> priceLines() const;
    void setTestMode(bool on);
    bool testMode() const { return m_testMode; }
    void resizeColumns();
    // Evaluated lines as the evaluator gives them: name, quantity, price, money, priority.
    void showTestResults(const QList<ScriptLine> &lines, const QVariantMap &values);

    QTableWidget *table() const { return m_table; }
    QLineEdit *areaInput() const { return m_area; }
    QLineEdit *minAreaInput() const { return m_minArea; }
    QLineEdit *areaPriceInput() const { return m_areaPrice; }
    QLabel *areaResult() const { return m_areaResult; }
    QLabel *minAreaResult() const { return m_minAreaResult; }
    QLabel *areaPriceResult() const { return m_areaPriceResult; }

signals:
    void sShareClicked();

public slots:
    void addRow();
    void delRow();
    void doUp();
    void doDown();
    void doSave();

protected:
    MoneyWidget(const Commands &commands, QWidget *parent);

private:
    void saveDone(QNetworkReply *reply);
    void swapRows(int from, int to);

    Commands m_commands;
    QString m_clientId;
    Button *m_btnSave = nullptr;
    QTableWidget *m_table;
    QLineEdit *m_area;
    QLineEdit *m_minArea;
    QLineEdit *m_areaPrice;
    QLabel *m_areaResult;
    QLabel *m_minAreaResult;
    QLabel *m_areaPriceResult;
    QString m_scriptId;
    bool m_testMode = false;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // MONEYWIDGET_H
