/*
 * Passes category loads and search texts to one product list and its clicks on to the owner.
 */
#include "productshowwidget.h"

#include "dataprocesser.h"
#include "productinfo.h"
#include "productlistview.h"

ProductShowWidget::ProductShowWidget(QWidget *parent)
    : QWidget(parent)
{
    m_productView = new ProductListView(this);
    connect(m_productView, &ProductListView::sProclicked, this, &ProductShowWidget::sProclicked);
}

ProductShowWidget::~ProductShowWidget()
{
    // The worker is created without a parent, so it is deleted here; it is still null when no
    // category was loaded, which delete accepts.
    delete m_worker;
}

void ProductShowWidget::loadProduct(const QString &cid)
{
    if (!m_worker)
        m_worker = new DataProcesser(m_productView);
    m_worker->request(cid);
}

void ProductShowWidget::showProduct()
{
    m_productView->show();
}

void ProductShowWidget::doSearch(const QString &text)
{
    m_productView->filter(text);
}
