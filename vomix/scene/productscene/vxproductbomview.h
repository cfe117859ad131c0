#ifndef VXPRODUCTBOMVIEW_H
#define VXPRODUCTBOMVIEW_H

#include "vxbaseview.h"

// The list of one BOM area tab of the product page.
class VXProductBomView : public VXBaseView
{
    Q_OBJECT

public:
    explicit VXProductBomView(QWidget *parent = nullptr);
};

#endif // VXPRODUCTBOMVIEW_H
