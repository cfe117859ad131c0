#ifndef VXABSTRACTITEM_H
#define VXABSTRACTITEM_H

#include <QObject>
#include <QStandardItem>
#include <QString>

// A model row that is also an object, so a download can report to the row
// itself: when the row is gone, so is the connection.
class VXAbstractItem : public QObject, public QStandardItem
{
    Q_OBJECT

public:
    VXAbstractItem();

public slots:
    void loadIcon(const QString &path);
};

#endif // VXABSTRACTITEM_H
