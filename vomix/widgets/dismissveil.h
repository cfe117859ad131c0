#ifndef DISMISSVEIL_H
#define DISMISSVEIL_H

#include <QWidget>

// A clear layer over the whole of its parent that holds a small panel: a
// click beside the panel or Escape asks for the panel to go (dismissed),
// as with a popup, and the veil follows its parent's size.
class DismissVeil : public QWidget
{
    Q_OBJECT

public:
    explicit DismissVeil(QWidget *parent);

signals:
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

#endif // DISMISSVEIL_H
