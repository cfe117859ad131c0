#ifndef SHOWFULLVIEW_H
#define SHOWFULLVIEW_H

#include <QWidget>

class Button;
class FullView;

// A window over the available screen area showing one picture in a
// FullView, with back and quit buttons, previous and next arrows and, in the
// TV edition, zoom buttons. Owners answer the arrows with the neighbouring
// picture.
class ShowFullView : public QWidget
{
    Q_OBJECT

public:
    explicit ShowFullView(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    void setArrowsVisible(bool previous, bool next);

    FullView *fullView() const { return m_view; }

signals:
    void sPreClick();
    void sNextClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FullView *m_view = nullptr;
    Button *preButton = nullptr;
    Button *nextButton = nullptr;
    Button *backButton = nullptr;
    Button *quitButton = nullptr;
    Button *largerButton = nullptr;
    Button *smallerButton = nullptr;
};

#endif // SHOWFULLVIEW_H
