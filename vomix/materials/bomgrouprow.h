#ifndef BOMGROUPROW_H
#define BOMGROUPROW_H

#include <QString>

class BomLabelEx;
class Button;
class QCheckBox;
class QLineEdit;

// One group of the extended material group editor: what was loaded for it
// and its widgets, which belong to the editor's rows layout.
struct BomGroupRow
{
    QString loadedBids;
    QString loadedGroup;
    QString loadedColourId;
    QString loadedColourName;
    int row = 0;
    QLineEdit *nameEdit = nullptr;
    Button *colorBtn = nullptr;
    Button *slotButtons[4] = {};
    Button *swaps[3] = {};
    // box 2s is the horizontal flag of slot s, box 2s + 1 the vertical one
    QCheckBox *boxes[8] = {};
    BomLabelEx *editor = nullptr;
};

#endif // BOMGROUPROW_H
