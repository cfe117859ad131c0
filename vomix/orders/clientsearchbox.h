/*
 * Declares a line edit with a pop-up list of its own, where typing, arrow keys and mouse presses
 * bring up the list and a pick is announced with sSelected.
 */
#ifndef CLIENTSEARCHBOX_H
#define CLIENTSEARCHBOX_H

#include <QLineEdit>

class ClientPopupView;
class QNetworkReply;

// Picks one of the factory's recent clients (dealers) by any part of the
// name.
class ClientSearchBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClientSearchBox(QWidget *parent = nullptr);
    ~ClientSearchBox() override;


    // The client's "cid" in the list's current row, empty when there is none.
    QString currentColumn1Text() const;
    QString currentColumn2Text() const;

    ClientPopupView *popup() const { return m_popup; }

signals:
    void clicked();
    void sSelected(const QString &uid, const QString &username);
    void sSelectedCategory(const QString &category);

public slots:
    void showCompleter();
    void confirmCompleter();
    void fillInfo(const QString &uid, const QString &cid, const QString &username);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void loadCustomersDone(QNetworkReply *reply);

    ClientPopupView *m_popup;
    // Changed by mouse presses alone, not when the list hides by itself.
    bool m_popupOpen = false;
    // Set by the first reply, so that later ones do not connect again.
    bool m_connected = false;
};

#endif // CLIENTSEARCHBOX_H
