#ifndef OPTIONTABLEVIEW_H
#define OPTIONTABLEVIEW_H

#include <QTableView>

// The option list of the options pop-up. Focus changes leave the view as it
// is: the pop-up closes on its own terms, not when the list loses focus.
class OptionTableView : public QTableView
{
    Q_OBJECT

public:
    explicit OptionTableView(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

#endif // OPTIONTABLEVIEW_H
