/*
 * Sets a row's icon from an image path; unreadable images clear it.
 */
#include "vxabstractitem.h"

#include <QIcon>
#include <QPixmap>

VXAbstractItem::VXAbstractItem() = default;

void VXAbstractItem::loadIcon(const QString &path)
{
    setIcon(QIcon(QPixmap(path)));
}
