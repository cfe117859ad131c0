#ifndef BOMLISTWIDGET_H
#define BOMLISTWIDGET_H

#include <QListWidget>
#include <QPoint>

class QMimeData;

// The part list of the grid-bar designer: a left drag carries the part onto
// the surface as "id;w,h" with its thumbnail fitted into 120 x 100.
class BomListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit BomListWidget(QWidget *parent = nullptr);

    // The drag picture and payload of an item; false when its picture
    // cannot be loaded.
    static bool dragContent(QListWidgetItem *item, QImage *picture, QString *html);

signals:
    void sMouseRelease(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void startPartDrag();

    QPoint m_pressPoint;
};

#endif // BOMLISTWIDGET_H
