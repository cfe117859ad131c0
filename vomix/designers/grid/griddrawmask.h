#ifndef GRIDDRAWMASK_H
#define GRIDDRAWMASK_H

#include "griddrawpolygon.h"

// An area the bars must not cover (the product's shelter area).
class GridDrawMask : public GridDrawPolygon
{
public:
    GridDrawMask();

    int typeEx() const override { return 4; }
    int menuCommands(int canvasWidth, int canvasHeight, QList<int> &codes) override;
    void registerPriority(QMap<int, QString> &names) override;
    QVariantMap editProperties(QWidget *parent) override;
};

#endif // GRIDDRAWMASK_H
