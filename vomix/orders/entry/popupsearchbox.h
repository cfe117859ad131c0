#ifndef POPUPSEARCHBOX_H
#define POPUPSEARCHBOX_H

#include <QLineEdit>

class SearchPopupView;

// What the search boxes have in common: a line edit that opens its pop-up
// list on click, typing or the arrow keys, filters it by the typed text and
// closes it again on a second click, Return or losing the focus. Loading the
// rows and reading the choice are the subclass's.
class PopupSearchBox : public QLineEdit
{
    Q_OBJECT

public:
    ~PopupSearchBox() override;

signals:
    void clicked();

public slots:
    void showCompleter();
    void confirmCompleter();

protected:
    // Takes `popup`, a window of its own, and deletes it with the box.
    explicit PopupSearchBox(SearchPopupView *popup, QWidget *parent = nullptr);

    SearchPopupView *popupView() const { return m_popup; }
    // Ties typing and Return to the list the first time its rows arrive;
    // false on later loads, which keep the ties they have.
    bool connectPopupOnce();
    // Called by confirmCompleter() on the open list just before it closes.
    virtual void takeCurrent() {}

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    SearchPopupView *m_popup;
    bool m_popupOpen = false;
    bool m_connected = false;
};

#endif // POPUPSEARCHBOX_H
