/*
 * Finds options by walking the list and returns pointers into it, which hold only until the list
 * is changed or destroyed.
 */
#include "orderattributeinfo.h"

const OrderOptionInfo *OrderAttributeInfo::shownOption() const
{
    for (const OrderOptionInfo &option : options)
        if (option.selected)
            return &option;
    return options.isEmpty() ? nullptr : &options.first();
}

const OrderOptionInfo *OrderAttributeInfo::optionWithText(const QString &text) const
{
    for (const OrderOptionInfo &option : options)
        if (option.text == text)
            return &option;
    return nullptr;
}
