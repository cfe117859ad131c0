#ifndef VXABSTRACTCONTROLLER_H
#define VXABSTRACTCONTROLLER_H

#include <QObject>

// Common base of the TV show controllers.
class VXAbstractController : public QObject
{
    Q_OBJECT

public:
    explicit VXAbstractController(QObject *parent = nullptr);
};

#endif // VXABSTRACTCONTROLLER_H
