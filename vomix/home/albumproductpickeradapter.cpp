/*
 * Wraps a ProductShowWidgetEx for the album scene: the widget is made hidden, refilled and shown
 * on request, and its clicks go out as productChosen. A QPointer holds it, so the calls do nothing
 * once it has been deleted elsewhere.
 */
#include "albumproductpickeradapter.h"

#include "productinfo.h"
#include "productshowwidgetex.h"

AlbumProductPickerAdapter::AlbumProductPickerAdapter(QWidget *parent)
    : m_picker(new ProductShowWidgetEx(parent))
{
    m_picker->move(0, -10);
    m_picker->hide();
    connect(m_picker.data(), &ProductShowWidgetEx::sProclicked, this,
            [this](ProductInfo *info, bool) { emit productChosen(info); });
}

AlbumProductPickerAdapter::~AlbumProductPickerAdapter()
{
    // a picker without a parent window goes with the scene
    if (m_picker && !m_picker->parentWidget())
        delete m_picker;
}

void AlbumProductPickerAdapter::refill()
{
    if (!m_picker)
        return;
    m_picker->fillProducts(QString(), QString());
    // Runs after the fill, so it works on the new cells.
    m_picker->doCurrentCellClicked();
}

void AlbumProductPickerAdapter::showPicker()
{
    if (m_picker) {
        m_picker->show();
        m_picker->raise();
    }
}

void AlbumProductPickerAdapter::closePicker()
{
    if (m_picker)
        m_picker->close();
}
