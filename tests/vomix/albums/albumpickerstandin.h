#ifndef ALBUMPICKERSTANDIN_H
#define ALBUMPICKERSTANDIN_H

// A product picker for the album scene tests: counts what the scene asks
// of it and hands a product back on request.

#include "albumproductpicker.h"
#include "productinfo.h"

#include <QWidget>

class AlbumPickerStandIn : public AlbumProductPicker
{
public:
    explicit AlbumPickerStandIn(QWidget *parent)
        : m_parentWidget(parent)
    {
    }

    void refill() override { ++refills; }
    void showPicker() override
    {
        ++shows;
        shown = true;
    }
    void closePicker() override { shown = false; }

    void choose(const QString &id, const QString &name)
    {
        ProductInfo info;
        info.id = id;
        info.name = name;
        emit productChosen(&info);
    }

    QWidget *parentWidget() const { return m_parentWidget; }

    int refills = 0;
    int shows = 0;
    bool shown = false;

    static AlbumProductPickerFactory factory(AlbumPickerStandIn **last)
    {
        return [last](QWidget *parent) {
            auto *picker = new AlbumPickerStandIn(parent);
            *last = picker;
            return picker;
        };
    }

private:
    QWidget *m_parentWidget = nullptr;
};

#endif // ALBUMPICKERSTANDIN_H
