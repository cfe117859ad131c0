/*
 * Keeps one process-wide factory and builds views from it; create() returns null until
 * setFactory() has stored one.
 */
#include "transferprogressview.h"

namespace {

TransferProgressView::Factory &storedFactory()
{
    static TransferProgressView::Factory factory;
    return factory;
}

} // namespace

void TransferProgressView::setFactory(Factory factory)
{
    storedFactory() = std::move(factory);
}

std::unique_ptr<TransferProgressView> TransferProgressView::create()
{
    const Factory &factory = storedFactory();
    return factory ? factory() : nullptr;
}
