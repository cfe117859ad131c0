#ifndef ZORAMONSALEDLG_H
#define ZORAMONSALEDLG_H

#include "modaldialog.h"

#include <QString>

class Button;
class QLabel;
class TitleBar;

// The notice that a library product is now on sale in the online door shop,
// with a link to the product's page there.
class ZoramOnSaleDlg : public ModalDialog
{
    Q_OBJECT

public:
    explicit ZoramOnSaleDlg(QWidget *parent = nullptr);

    void setProductId(const QString &id) { m_productId = id; }
    QString productId() const { return m_productId; }

    // The shop's address: the setting "zoram_shop_url", else the built-in one.
    static QString shopUrl();
    static QString defaultShopUrl();

public slots:
    void openUrl();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TitleBar *m_title = nullptr;
    QLabel *m_label = nullptr;
    Button *m_btnOpen = nullptr;
    QString m_productId;
};

#endif // ZORAMONSALEDLG_H
