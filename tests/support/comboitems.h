#ifndef COMBOITEMS_H
#define COMBOITEMS_H

#include <QComboBox>
#include <QStringList>

namespace VomixTest {

// The texts of a combo box's entries, top to bottom.
inline QStringList comboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The data of a combo box's entries as text, top to bottom.
inline QStringList comboData(const QComboBox *box)
{
    QStringList data;
    for (int i = 0; i < box->count(); ++i)
        data << box->itemData(i).toString();
    return data;
}

} // namespace VomixTest

#endif // COMBOITEMS_H
