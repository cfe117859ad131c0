#ifndef COMPOSITIONFIXTURE_H
#define COMPOSITIONFIXTURE_H

// What the composition editor's tests share: the account database with its
// real tables, pictures in the picture cache, a shown view, area records and
// materials in the catalogue.

#include "bomlogic.h"
#include "localschema.h"
#include "orderscene.h"
#include "orderview.h"
#include "productitem.h"
#include "productpagefixture.h"
#include "testpictures.h"
#include "vdatabase.h"

#include <QColor>
#include <QMap>
#include <QTest>
#include <QVariantMap>

namespace CompositionFixture {

inline void openDatabase(const QString &name)
{
    Fendal::VDataBase::getInstance()->setName(name);
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

// A view of 1000 x 800 showing the cached picture `url` of w x h in one colour.
inline OrderView *showPicture(const QString &url, int w, int h, const QColor &colour = Qt::gray)
{
    ProductPageFixture::cachePicture(url, VomixTest::encodedPicture(w, h, colour));
    auto *view = new OrderView;
    view->resize(1000, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view))
        return view;
    view->loadPicture(QString(), url);
    return view;
}

// A rectangle outline text of fractions.
inline QString box(double l, double t, double r, double b)
{
    return QStringLiteral("%1,%2;%3,%2;%3,%4;%1,%4;t").arg(l).arg(t).arg(r).arg(b);
}

inline QVariantMap record(const QString &name, const QString &outline, int priority = 1,
                          const QString &defaultBid = QString(), const QString &gridWidth = QString())
{
    return {{"id", "5"}, {"select_area", outline}, {"type", "0"}, {"name", name}, {"ellipse", "0"},
            {"horizontal", "0"}, {"vertical", "0"}, {"rotate", "0"}, {"priority", QString::number(priority)},
            {"default_bid", defaultBid}, {"gridWidth", gridWidth}};
}

// Materials of one flat colour each, 64 x 64, cached; `extra` adds keys per id.
inline void setMaterials(const QMap<int, QColor> &colours, const QMap<int, QVariantMap> &extra = {})
{
    QVariantMap catalogue;
    QMap<QString, QString> names;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        const QString url = QStringLiteral("b/m%1.png").arg(it.key());
        ProductPageFixture::cachePicture(url, VomixTest::encodedPicture(64, 64, it.value()));
        QVariantMap r{{"id", it.key()}, {"file_url", url}, {"name", QStringLiteral("m%1").arg(it.key())}};
        for (auto e = extra.value(it.key()).cbegin(); e != extra.value(it.key()).cend(); ++e)
            r.insert(e.key(), e.value());
        catalogue.insert(QString::number(it.key()), r);
        names.insert(QString::number(it.key()), r.value("name").toString());
    }
    BomLogic::setBomMap(catalogue);
    BomLogic::setBomNames(names);
}

inline QList<ProductItem *> named(OrderView *view, const QString &name)
{
    QList<ProductItem *> items;
    for (ProductItem *item : view->orderScene()->materialItems()) {
        if (item->name() == name)
            items << item;
    }
    return items;
}

// Areas render on the pool: true once every area of the view has its picture in.
inline bool rendersDone(OrderView *view)
{
    return QTest::qWaitFor(
        [view]() {
            for (ProductItem *item : view->orderScene()->materialItems()) {
                if (item->isRendering())
                    return false;
            }
            return true;
        },
        10000);
}

} // namespace CompositionFixture

#endif // COMPOSITIONFIXTURE_H
