#ifndef ORDERFORMATWOOD_H
#define ORDERFORMATWOOD_H

#include "loadserial.h"
#include "ordernewformat.h"

#include <memory>

class DataUpdate;
class MoneyWoodWidget;
class VariableWoodWidget;

// The editor of a wood pricing script: its format rows, variables and price
// lines, with the test run of the door-and-window editor. It has no
// finished sizes and no templates, saves to the wood orders for the signed-in
// account, and on closing refills the account's five wood tables from the
// server, so that the next quotation prices with what was just edited.
class OrderFormatWood : public OrderNewFormat
{
    Q_OBJECT

public:
    explicit OrderFormatWood(QWidget *parent = nullptr);
    ~OrderFormatWood() override;

    void setPid(const QString &pid) { setFormatId(pid); }
    QString pid() const { return formatId(); }

    VariableWoodWidget *variableWoodWidget() const;
    MoneyWoodWidget *moneyWoodWidget() const;
    DataUpdate *refresher() const { return m_refresher.get(); }

public slots:
    void doSaveForm();
    void doClose();

private:
    void loadSqlDone(QNetworkReply *reply);

    // made on the first refresh, on this thread
    std::unique_ptr<DataUpdate> m_refresher;
    // each close asks again: an older answer must not write over a newer one
    LoadSerial m_sqlLoads;
};

#endif // ORDERFORMATWOOD_H
