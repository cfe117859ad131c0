/*
 * Joins the crop scene and the photo item into a zoomable view. showPicture gives the same picture
 * to both: the photo item paints it, the scene cuts from it. The frame's path goes from the scene
 * straight to the photo item, while new-frame and save signals are passed on outwards. One scale
 * drives the view's transform and is also sent to the scene, so that the frame's dots keep their
 * size on screen.
 */
#include "cropview.h"

#include "cropitem.h"
#include "croppixmapitem.h"
#include "cropscene.h"
#include "outlinedetector.h"
#include "waitcursor.h"

#include <QDebug>
#include <QPainter>
#include <QWheelEvent>

CropView::CropView(QWidget *parent)
    : QGraphicsView(parent)
{
    // Without a border the viewport fills the widget, scroll bars aside, so the fit in showPicture
    // can measure the widget itself.
    setFrameStyle(0);
    m_scene = new CropScene(this);
    m_pixmapItem = new CropPixmapItem;
    // addItem makes the scene the owner of the photo item.
    m_scene->addItem(m_pixmapItem);
    setScene(m_scene);

    connect(m_scene, &CropScene::sNewItem, this, &CropView::sNewItem);
    connect(m_scene, &CropScene::sSave, this, &CropView::sSave);
    connect(m_scene, &CropScene::sChangePath, m_pixmapItem, &CropPixmapItem::changePath);
}

void CropView::showPicture(const QString &path)
{
    // Reset before the file is checked, so the progress overlay ends even if the picture cannot be
    // read.
    m_progress = 0.0f;
    const QImage picture(path);
    if (picture.isNull())
        return;

    const double w = picture.width();
    const double h = picture.height();
    // The tighter side decides: a 2000 x 1000 photo in a 1000 x 800 view has ratios 2 and 1.25, so
    // the width gives 0.5. The factor 0.9 below leaves a margin, making it 0.45.
    m_fitScale = w / width() > h / height() ? width() / w : height() / h;
    m_fitScale *= 0.9;
    m_viewScale = m_fitScale;
    applyZoom();

    m_pixmapItem->setPicture(QPixmap::fromImage(picture));
    m_scene->setSceneRect(0, 0, w, h);
    m_scene->setSourceImage(picture);
    m_scene->setViewScale(float(m_viewScale));
    viewport()->update();
}

void CropView::applyZoom()
{
    setTransform(QTransform::fromScale(m_viewScale, m_viewScale));
}

QImage CropView::cutOut() const
{
    return m_scene->cutOut();
}

void CropView::keepCutArea()
{
    // Both steps are needed: the shading lives in the photo item, and removing the frame emits no
    // path change that would clear it.
    m_pixmapItem->keepCutPath();
    m_scene->removeCropItem();
}

void CropView::clearCutArea()
{
    m_pixmapItem->clearCutPath();
    m_scene->removeCropItem();
    viewport()->update();
}

void CropView::wheelEvent(QWheelEvent *event)
{
    // The floor of 0.1 keeps the scale positive; the frame divides by it for its dot size and grab
    // radius.
    if (event->angleDelta().y() > 0)
        m_viewScale += 0.1;
    else
        m_viewScale = qMax(0.1, m_viewScale - 0.1);
    applyZoom();
    m_scene->setViewScale(float(m_viewScale));
    event->accept();
}

void CropView::addCropItem()
{
    const QPixmap photo = m_pixmapItem->picture();
    if (photo.isNull())
        return;
    WaitCursor wait;
    const QList<QList<QPointF>> outlines = detectProductOutlines(photo.toImage());
    wait.restore();
    qDebug() << "product outlines:" << outlines;
    qDebug() << "corner candidates:" << lastCornerCandidates;
}

void CropView::changePath(const QPainterPath &path)
{
    m_path = path;
    m_hasPath = true;
}

void CropView::paintEvent(QPaintEvent *event)
{
    // The scene first: painted after it, the overlay shades the photo that
    // is being replaced instead of disappearing under it.
    QGraphicsView::paintEvent(event);
    if (m_progress > 0.0f && m_progress < 1.0f) {
        const double shownW = m_pixmapItem->boundingRect().width() * m_viewScale;
        const double shownH = m_pixmapItem->boundingRect().height() * m_viewScale;
        const int left = int((viewport()->width() - shownW) * 0.5);
        const int top = int((viewport()->height() - shownH) * 0.5);

        QPainter painter(viewport());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(97, 97, 97, 75));
        // The shade covers the share still to come, from the top. A photo shown 450 high from y =
        // 175 is shaded over 225 rows at half way, 175 to 399; the -1 is there because QRect
        // includes its bottom right point.
        painter.drawRect(QRect(QPoint(left, top),
                               QPoint(int(shownW) + left - 1, int((1.0 - m_progress) * shownH) + top - 1)));
        painter.setPen(Qt::red);
        QRect label(0, 0, 40, 40);
        label.moveCenter(QPoint(viewport()->width() / 2, viewport()->height() / 2));
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter,
                         QString::number(int(m_progress * 100)) + QLatin1Char('%'));
    }
}
