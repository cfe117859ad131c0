/*
 * Adds nothing to VXBaseView but a constructor handing on the parent.
 */
#include "vxproductbomview.h"

VXProductBomView::VXProductBomView(QWidget *parent)
    : VXBaseView(parent)
{
}
