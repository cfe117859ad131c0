#ifndef DLGLINEEND_H
#define DLGLINEEND_H

#include <QDialog>

class QLabel;
class QRadioButton;

// Chooses how the two ends of a horizontal or vertical bar are cut: four
// pictured cuts per end, codes 0 to 3.
class DlgLineEnd : public QDialog
{
    Q_OBJECT

public:
    explicit DlgLineEnd(QWidget *parent = nullptr);

    void setup(bool horizontal, int end1, int end2);
    int end1() const;
    int end2() const;

private:
    QLabel *m_lblEnd1 = nullptr;
    QLabel *m_lblEnd2 = nullptr;
    QRadioButton *m_end1[4] = {};
    QRadioButton *m_end2[4] = {};
    QLabel *m_pic1[4] = {};
    QLabel *m_pic2[4] = {};
};

#endif // DLGLINEEND_H
