/*
 * Declares a dialog that callers fill through its setters and that hands its result back through
 * the sStoreInfo signal, not through a return value. Some setters only remember a text for later
 * use, while others are implemented outside the header. Confirming and picking a picture are
 * private slots, so other classes take part only through the setters, the getters and the signal.
 */
#ifndef STOREEDITDLG_H
#define STOREEDITDLG_H

#include <QDialog>
#include <QVariantMap>

class Button;
class ChooseCityWidget;
class QLabel;
class QLineEdit;
class TitleBar;

// Registers a dealer's store with the store service: the member's data, the
// shop picture, and the store record handed back on success.
class StoreEditDlg : public QDialog
{
    Q_OBJECT

public:
    explicit StoreEditDlg(QWidget *parent = nullptr);

    void reset();
    void setMemberName(const QString &name);
    void setAddress(const QString &address);
    void setStoreName(const QString &name);
    void setCity(const QString &city);
    void setHasControl(bool control);
    void showStoreImage(const QString &storeId);
    void setPhone(const QString &phone) { m_phone = phone; }
    void setPassword(const QString &password) { m_password = password; }
    void setBrand(const QString &brands) { m_brands = brands; }
    void showPhone(const QString &text);
    QString storeName() const;
    QString address() const;
    QString picturePath() const { return m_picturePath; }
    // A picture chosen with the upload button.
    void setPicturePath(const QString &path);

signals:
    // The map travels by value, so a receiver keeps its own copy whatever happens to the dialog
    // afterwards.
    void sStoreInfo(QVariantMap map);

private slots:
    void doConfirm();
    void uploadImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The picture path and city come in together with the reply, separate from m_picturePath,
    // which setPicturePath may replace in the meantime.
    void saveDone(const QString &reply, const QString &picturePath, const QString &city);

    TitleBar *m_title = nullptr;
    QLabel *m_lbImage = nullptr;
    Button *m_btnUpload = nullptr;
    QLineEdit *m_lnStoreName = nullptr;
    QLineEdit *m_lnCustomer = nullptr;
    ChooseCityWidget *m_wdtCity = nullptr;
    QLineEdit *m_lnAddress = nullptr;
    QLineEdit *m_lnPrePhone = nullptr;
    QLineEdit *m_lnPhone = nullptr;
    Button *m_btnConfirm = nullptr;
    Button *m_btnCancel = nullptr;

    // The inline setters of phone, password and brands store the text and nothing else, so calling
    // them on a visible dialog refreshes no widget.
    QString m_phone;
    QString m_password;
    QString m_brands;
    QString m_storeId;
    QString m_picturePath;
    bool m_hasControl = false;
};

#endif // STOREEDITDLG_H
