#ifndef TOOLBARBUTTON_H
#define TOOLBARBUTTON_H

#include <QPushButton>

class QPropertyAnimation;

// A button of the main window's module row that rises by 20 pixels while
// the mouse is over it. A move never starts while the opposite one runs.
class ToolBarButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ToolBarButton(QWidget *parent = nullptr);
    ~ToolBarButton() override;

    bool isRaised() const { return m_raised; }

public slots:
    void commitTranslation();
    void withdrawTranslation();
    void commitScaling();
    void withdrawScaling();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPropertyAnimation *m_rise = nullptr;
    QPropertyAnimation *m_sink = nullptr;
    int m_dx = 0;
    int m_dy = -20;
    bool m_raised = false;
    bool m_hovered = false;
};

#endif // TOOLBARBUTTON_H
