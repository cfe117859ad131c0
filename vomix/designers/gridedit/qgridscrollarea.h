#ifndef QGRIDSCROLLAREA_H
#define QGRIDSCROLLAREA_H

#include <QScrollArea>
#include <QSize>

// The scroll area around the grid-bar surface: the wheel zooms the surface
// itself by resizing it, instead of scrolling.
class QGridScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit QGridScrollArea(QWidget *parent = nullptr);

    QSize lastWidgetSize() const { return m_widgetSize; }

    // Zooming out stops once the surface's shorter side would drop below
    // this, so the design always stays in sight.
    static constexpr int SmallestSide = 60;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QSize zoomedSize(int notches) const;

    QSize m_widgetSize{-1, -1};
    // The size the zoom counts from and the notches away from it: every
    // size is computed from these, so a notch in and one out come back to
    // the same size.
    QSize m_zoomBase;
    QSize m_zoomed;
    int m_notches = 0;
};

#endif // QGRIDSCROLLAREA_H
