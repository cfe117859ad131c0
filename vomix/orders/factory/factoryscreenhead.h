#ifndef FACTORYSCREENHEAD_H
#define FACTORYSCREENHEAD_H

#include <QString>

class Button;
class QHBoxLayout;
class QLabel;
class QWidget;

// The strip under the title bar of the factory's full-screen order screens:
// the head picture, the back button and the white caption. The caller ends
// the row (a stretch, or more labels first). Escape in the screen presses
// the back button.
struct FactoryScreenHead
{
    QWidget *strip = nullptr;
    QHBoxLayout *row = nullptr;
    Button *back = nullptr;
    QLabel *caption = nullptr;
};

FactoryScreenHead makeFactoryScreenHead(QWidget *parent, const QString &caption);

#endif // FACTORYSCREENHEAD_H
