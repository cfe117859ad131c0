/*
 * Passes the parent on to QObject and adds nothing more.
 */
#include "vxabstractcontroller.h"

VXAbstractController::VXAbstractController(QObject *parent)
    : QObject(parent)
{
}
