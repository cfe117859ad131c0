/*
 * Declares a page widget that creates its own reply helper and turns the text signalled by it into
 * cards.
 */
#ifndef STOREMANAGEWDT_H
#define STOREMANAGEWDT_H

#include <QWidget>

class QVBoxLayout;
class StoreDisplayWdt;
class StoreManageWdtUtil;

// The list of the dealers' stores: one card per store record.
class StoreManageWdt : public QWidget
{
    Q_OBJECT

public:
    explicit StoreManageWdt(QWidget *parent = nullptr);

    QList<StoreDisplayWdt *> cards() const;
    StoreManageWdtUtil *util() const { return m_util; }

public slots:
    void doMyStore();
    void doSearch(QString text);
    void loadDataDone(QString reply);

private:
    // Parent of the cards; cards() searches its direct children, so a card placed deeper would be
    // missed.
    QWidget *m_container = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    StoreManageWdtUtil *m_util = nullptr;
};

#endif // STOREMANAGEWDT_H
