#ifndef ADDNEWSTITLEBAR_H
#define ADDNEWSTITLEBAR_H

#include <QPoint>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// The orange strip of the news entry dialog: caption, close button, and a
// drag that moves the dialog.
class AddNewsTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit AddNewsTitleBar(QWidget *parent = nullptr);

    QPushButton *closeButton() const { return closeBtn; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void doClose();

private:
    std::optional<QPoint> m_dragStart;
    QLabel *label = nullptr;
    QPushButton *closeBtn = nullptr;
};

#endif // ADDNEWSTITLEBAR_H
