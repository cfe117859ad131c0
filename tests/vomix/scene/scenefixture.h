#ifndef SCENEFIXTURE_H
#define SCENEFIXTURE_H

// The product the scene tests stand in their scene: product 17, "door",
// with the given picture, added and made the scene's active product.

#include "vxproductitem.h"
#include "vxproductscene.h"

#include <QPixmap>

namespace SceneFixture {

inline VXProductItem *addDoor(VXProductScene *scene, const QPixmap &picture)
{
    auto *product = new VXProductItem;
    product->setPixmap(picture);
    product->setProductData("17", "door");
    scene->addItem(product);
    scene->activeProductItem(product);
    return product;
}

// A plain red door picture of 100 x 200.
inline QPixmap redDoorPicture()
{
    QPixmap picture(100, 200);
    picture.fill(Qt::red);
    return picture;
}

} // namespace SceneFixture

#endif // SCENEFIXTURE_H
