#ifndef OPTIONWIDGETINTABLEVIEWDELEGATE_H
#define OPTIONWIDGETINTABLEVIEWDELEGATE_H

#include <QStyledItemDelegate>

// Paints an option row: its picture over the whole cell, the option's name
// in the first column and "暂无图片" where an option has no picture.
class OptionWidgetInTableViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit OptionWidgetInTableViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // OPTIONWIDGETINTABLEVIEWDELEGATE_H
