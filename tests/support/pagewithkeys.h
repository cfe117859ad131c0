#ifndef PAGEWITHKEYS_H
#define PAGEWITHKEYS_H

#include <QWidget>

class QLineEdit;

namespace VomixTest {

// A page as the program lays its views, overlays and dialogs over one: an
// 800x600 window whose field holds the keys before anything shows over it,
// so a view that does not take the keys leaves them in the field.
class PageWithKeys
{
public:
    PageWithKeys();

    // Shows the page and waits until its field has the keys; false when
    // they never came.
    bool showWithKeys();

    // Lays `view`, a child of the window, over the page as the program
    // shows it, waits until it has the keys and presses Escape where they
    // are; false when it never took them.
    bool escapeFrom(QWidget *view);

    QWidget *window() { return &m_window; }
    QLineEdit *field() const { return m_field; }

private:
    QWidget m_window;
    QLineEdit *m_field;
};

} // namespace VomixTest

#endif // PAGEWITHKEYS_H
