#ifndef ALBUMPRODUCTPICKER_H
#define ALBUMPRODUCTPICKER_H

#include <QObject>

#include <functional>

class QWidget;
struct ProductInfo;

// The product chooser the album scene binds hot areas with. The chooser
// itself lives in a higher area, so the main window installs a factory
// that makes it (AlbumScene::setProductPickerFactory) and hands it back
// behind this face.
class AlbumProductPicker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Refills the product list (no filter) and reloads the current catalogue.
    virtual void refill() = 0;
    virtual void showPicker() = 0;
    virtual void closePicker() = 0;

signals:
    void productChosen(ProductInfo *product);
};

// Makes a picker for the given parent widget (may be null); the scene owns
// the object it returns.
using AlbumProductPickerFactory = std::function<AlbumProductPicker *(QWidget *parent)>;

#endif // ALBUMPRODUCTPICKER_H
