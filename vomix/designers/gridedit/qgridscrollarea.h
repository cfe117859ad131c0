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

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QSize m_widgetSize{-1, -1};
};

#endif // QGRIDSCROLLAREA_H
