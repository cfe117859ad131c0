#ifndef FOCUSMARK_H
#define FOCUSMARK_H

#include <QColor>
#include <QWidget>

// The ring FocusRing lays over a window around the widget with the keyboard
// focus: a line in the program's accent colour edged in white on both sides,
// so it shows on light pages and dark ones alike. It lets every click through and never
// takes the focus.
class FocusMark : public QWidget
{
    Q_OBJECT

public:
    explicit FocusMark(QWidget *window);

    // How far the ring reaches beyond the widget it surrounds.
    static constexpr int Margin = 4;
    static QColor accent();

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // FOCUSMARK_H
