#ifndef TIPCELL_H
#define TIPCELL_H

#include <QTableWidgetItem>

// A table cell whose tooltip is its own text, whatever it is set to later:
// a name or list cut short by its column is read whole there.
class TipCell : public QTableWidgetItem
{
public:
    explicit TipCell(const QString &text, int type = Type);

    QVariant data(int role) const override;
};

#endif // TIPCELL_H
