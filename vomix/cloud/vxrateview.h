/*
 * Declares the star row. The score lives in m_score and the buttons only mirror it, so a button
 * checked from outside through buttons() leaves score() unchanged.
 */
#ifndef VXRATEVIEW_H
#define VXRATEVIEW_H

#include <QList>
#include <QWidget>

class QPushButton;

// Five star buttons showing a score of 0 to 5; clickable while editable.
class VXRateView : public QWidget
{
    Q_OBJECT

public:
    explicit VXRateView(QWidget *parent = nullptr);

    int score() const { return m_score; }
    void setScore(int n);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    QList<QPushButton *> buttons() const { return m_buttons; }

public slots:
    void btnClicked();

private:
    void initButtons();

    // In order from the left: the position in this list is what turns a click into a score.
    QList<QPushButton *> m_buttons;
    int m_score = 0;
    bool m_editable = true;
};

#endif // VXRATEVIEW_H
