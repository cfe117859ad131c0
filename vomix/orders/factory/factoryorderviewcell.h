#ifndef FACTORYORDERVIEWCELL_H
#define FACTORYORDERVIEWCELL_H

#include <QWidget>

class Button;
class FactoryOrderGroup;
class QCheckBox;
class QFrame;
class QLabel;

// One line of the factory's order-group list: the group's facts in fixed
// columns, the release toggle on the spot and every other click passed to
// the manager. The bound record belongs to the manager.
class FactoryOrderViewCell : public QWidget
{
    Q_OBJECT

public:
    // When the columns' widgets are made: a list of thousands of cells makes
    // them only for the few it shows.
    enum class Widgets { Now, WhenShown };

    explicit FactoryOrderViewCell(QWidget *parent = nullptr, Widgets widgets = Widgets::Now);

    void setVisible(bool visible) override;
    bool hasWidgets() const { return m_content != nullptr; }

    void setOrderGroup(FactoryOrderGroup *group);
    void refresh();
    void setStatusColour();

    QString groupId() const;
    FactoryOrderGroup *orderGroup() const { return m_group; }
    bool isChecked() const;

    bool matchesKey(const QString &key) const;
    QString columnText(int column) const;

    // What a column sorts by: amounts by value, dates by the full day and time.
    struct SortKey
    {
        bool numeric = false;
        qint64 value = 0;
        QString text;
        bool operator<(const SortKey &other) const;
    };
    SortKey sortKey(int column) const;
    // An amount as the list shows it: rounded once to one decimal.
    static QString oneDecimalText(const QString &amount);

    // W (desktop width less the fixed columns) and Q = W / 4 for a desktop
    // this wide; never below 0, so a narrow screen gets no negative widths.
    static int flexibleWidth(int desktopWidth);
    static QString statusStyle(const QString &status);

signals:
    void sClicked();
    void sClickedCustomer(const QString &customerId, const QString &customerName);
    void sPayMoney();
    void sDeliveryClicked();
    void sSendTimeClicked();

public slots:
    void doClickedCustomer();
    void doPassOrderGroup();
    void showPayDlg();
    void showDeliverySetting();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeWidgets();
    void showGroup();
    // What column `column` shows for the group, as its widget would say it.
    QString groupText(int column) const;
    void showPassState();
    void showDelivery();
    // Sends the release or its withdrawal; true on "yes".
    bool sendPass(const QString &command);

    FactoryOrderGroup *m_group = nullptr;
    QWidget *m_content = nullptr;
    QCheckBox *m_checkBox = nullptr;
    Button *m_lblCustomer = nullptr;
    QLabel *m_lblCode = nullptr;
    QLabel *m_lblAddress = nullptr;
    QLabel *m_lblMoney = nullptr;
    Button *m_lblPayMoney = nullptr;
    QLabel *m_lblLeftMoney = nullptr;
    Button *m_btnPass = nullptr;
    QLabel *m_lblCreateTime = nullptr;
    Button *m_lblSendTime = nullptr;
    Button *m_lblDelivery = nullptr;
    QFrame *m_lineColor = nullptr;
    QLabel *m_lblStatus = nullptr;
    QLabel *m_lblNote = nullptr;
    QWidget *m_widgetNew = nullptr;
    Button *m_btnDetail = nullptr;
};

#endif // FACTORYORDERVIEWCELL_H
