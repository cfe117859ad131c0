#ifndef ALBUMPRODUCTPICKERADAPTER_H
#define ALBUMPRODUCTPICKERADAPTER_H

#include "albumproductpicker.h"

#include <QPointer>

#include "productshowwidgetex.h"

// The library's product picker behind the face the album scene binds hot
// areas with; the main window installs the factory that makes it.
class AlbumProductPickerAdapter : public AlbumProductPicker
{
    Q_OBJECT

public:
    explicit AlbumProductPickerAdapter(QWidget *parent);
    ~AlbumProductPickerAdapter() override;

    void refill() override;
    void showPicker() override;
    void closePicker() override;

    ProductShowWidgetEx *picker() const { return m_picker; }

private:
    QPointer<ProductShowWidgetEx> m_picker;
};

#endif // ALBUMPRODUCTPICKERADAPTER_H
