#ifndef STOREDISPLAYWDT_H
#define STOREDISPLAYWDT_H

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class Button;
class ChooseCityWidget;
class QLabel;
class StoreDisplayWdtUtil;
class StoreEditDlg;

// The card of one dealer's store: its data, online and offline, and its
// page in the online door shop.
class StoreDisplayWdt : public QWidget
{
    Q_OBJECT

public:
    explicit StoreDisplayWdt(QWidget *parent = nullptr);
    ~StoreDisplayWdt() override;

    void loadStore(const QVariantMap &record);
    bool isOnline() const { return m_online; }
    bool hasControl() const { return m_hasControl; }
    QString storeId() const { return m_storeId; }
    StoreEditDlg *editDialog() const;
    // The store's page: the shop's address, "/store/index/id/" and the id.
    QString storeUrl() const;

public slots:
    void doOpen();
    void doClose();
    void storeOpen(QVariantMap info);
    void openUrl();
    void updateDone(QString reply);
    // The answer to a state change: the card takes the state asked ("0"
    // offline, "1" online) only once the service said "yes".
    void updateDoneFor(QString reply, QVariant askedState);
    void modifyDone(QString reply);
    void goodsOnsaleDone(QString reply);

private:
    // False when a change of the state is still on its way: nothing sent.
    bool setStoreState(const QString &state, bool hasControl);
    void showOnline(bool online);
    void showLabel(QLabel *label, const QString &text);
    static void warn(const QString &title, const QString &text);

    QLabel *m_lbStoreName = nullptr;
    QLabel *m_lbImage = nullptr;
    QLabel *m_lbCustomer = nullptr;
    ChooseCityWidget *m_wdtCity = nullptr;
    QLabel *m_lbAddress = nullptr;
    QLabel *m_lbPhone = nullptr;
    Button *m_btnOpen = nullptr;
    Button *m_btnOpenUrl = nullptr;
    QPointer<StoreEditDlg> m_dialog;
    StoreDisplayWdtUtil *m_util = nullptr;

    QString m_storeId;
    QString m_thumbUrl;
    QString m_fileUrl;
    QString m_clientId;
    QString m_phone;
    QString m_password;
    QString m_brand;
    QStringList m_libraries;
    bool m_online = false;
    bool m_hasControl = false;
};

#endif // STOREDISPLAYWDT_H
