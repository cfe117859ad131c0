/*
 * Declares the grid item with type code 1, which replaces the flat item's painting, dragging,
 * menu, set and rotation handling with its own. It adds quarter turns and straightening, and these
 * take the canvas size along with them.
 */
#ifndef GRIDDRAWRECT_H
#define GRIDDRAWRECT_H

#include "griddrawflat.h"

// A glass pane, or a part picture fitted into four corners, mirrored and
// turned by quarter turns.
class GridDrawRect : public GridDrawFlat
{
public:
    int typeEx() const override { return 1; }
    void paint(QPainter *painter, const QRect &canvas, bool useSaved) override;
    int menuCommands(int canvasWidth, int canvasHeight, QList<int> &codes) override;
    void drag(int handle, const QPointF &delta, const QSize &canvas) override;
    GridDraw *toGridItem() override;
    int askSetsIndex() override;
    void setSetsIndex(int index) override;
    void applySets(const QList<int> &partIds) override;
    void rotate(int degrees, int canvasWidth, int canvasHeight) override;

    bool isUpright(int canvasWidth, int canvasHeight) const;
    void quarterTurn(int canvasWidth, int canvasHeight);
    void straighten(int canvasWidth, int canvasHeight);
    QImage pictureImage() const;
    QString partName() const;
    // A part id of zero or less counts as no part, so the default of an unset number reads as
    // empty.
    bool hasPart() const { return m_bomId > 0; }

    static void clearPictureCache();
};

#endif // GRIDDRAWRECT_H
