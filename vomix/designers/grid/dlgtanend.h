#ifndef DLGTANEND_H
#define DLGTANEND_H

#include <QDialog>

class QLabel;
class QRadioButton;

// Chooses the slant direction of a slanted bar and how its two ends are
// cut: eight pictured combinations.
class DlgTanEnd : public QDialog
{
    Q_OBJECT

public:
    explicit DlgTanEnd(QWidget *parent = nullptr);

    void setup(int direction, int ends);
    int direction() const;
    int ends() const;

private:
    int checkedIndex() const;

    QRadioButton *m_buttons[8] = {};
    QLabel *m_pictures[8] = {};
};

#endif // DLGTANEND_H
