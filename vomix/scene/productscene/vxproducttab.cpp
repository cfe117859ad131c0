/*
 * Builds a tab without a QObject parent; its type is fixed here.
 */
#include "vxproducttab.h"

VXProductTab::VXProductTab(int type)
    : QObject(nullptr), m_type(type)
{
}
