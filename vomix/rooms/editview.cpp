#include "editview.h"

#include "boundingitem.h"
#include "editscene.h"
#include "lineitem.h"
#include "outlinetext.h"
#include "rect.h"

#include <QGraphicsPixmapItem>
#include <QLineF>
#include <QScrollBar>
#include <QTimeLine>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {

bool sameEditPoint(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) <= 1e-12 && qAbs(a.y() - b.y()) <= 1e-12;
}

// Closed, and every side of the kind asked for.
bool isClosedOfKind(const EditScene::Lines &lines, bool red)
{
    if (lines.isEmpty() || !sameEditPoint(lines.first()->startPoint(), lines.last()->endPoint()))
        return false;
    for (LineItem *line : lines) {
        if (line->isRed() != red)
            return false;
    }
    return true;
}

QList<QPointF> sideStarts(const EditScene::Lines &lines)
{
    QList<QPointF> points;
    for (LineItem *line : lines)
        points << line->startPoint();
    return points;
}

} // namespace

EditView::EditView(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new EditScene(this))
{
    QGraphicsView::setScene(m_scene);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, true);
    connect(m_scene, &EditScene::saddRect, this, &EditView::saddRect);
    connect(m_scene, &EditScene::saddLine, this, &EditView::saddLine);
    connect(m_scene, &EditScene::sdeleteLine, this, &EditView::sdeleteLine);
    connect(m_scene, &EditScene::sdeleteRect, this, &EditView::sdeleteRect);
    connect(m_scene, &EditScene::sredo, this, &EditView::sredo);
    connect(m_scene, &EditScene::sundo, this, &EditView::sundo);
    setStyleSheet(QStringLiteral("background-color:black;"));
}

EditView::~EditView() = default;

bool EditView::isDrawing() const
{
    return m_scene->isDrawing();
}

void EditView::setImage(const QImage &image)
{
    m_scene->resetState();
    m_scene->clear();
    m_picture = nullptr;
    m_scene->setSceneRect(0, 0, image.width(), image.height());

    const double vw = width();
    const double vh = height();
    double fit = 1;
    if (image.width() > 0 && image.height() > 0 && vw > 0 && vh > 0)
        fit = image.width() / vw > image.height() / vh ? vw / image.width() : vh / image.height();
    fit *= 0.99;
    m_fitScale = fit;
    m_touchScale = float(fit);

    m_rotation = 0;
    QTransform transform;
    transform.rotate(m_rotation);
    transform.scale(fit, fit);
    setTransform(transform);
    m_scene->setViewScale(float(fit));

    m_picture = m_scene->addPixmap(QPixmap::fromImage(image));
    m_wheelZoom = 1.0f;
}

void EditView::setTool(int mode, bool on)
{
    m_scene->setMode(on ? mode : EditScene::NoTool);
}

void EditView::setRectangleTool(bool on) { setTool(EditScene::RectangleTool, on); }
void EditView::setPolygonTool(bool on) { setTool(EditScene::PolygonTool, on); }
void EditView::setQuadrangleTool(bool on) { setTool(EditScene::QuadrangleTool, on); }
void EditView::setShelterTool(bool on) { setTool(EditScene::ShelterTool, on); }
void EditView::setModifyTool(bool on) { setTool(EditScene::ModifyTool, on); }

void EditView::setAreas(const QList<QList<QPointF>> &regions, const QStringList &names,
                        const QList<QList<QPointF>> &shelters, const QList<QList<QPointF>> &frames)
{
    m_scene->loadAreas(regions, names, shelters, frames);
}

QString EditView::outlineOf(const QList<QPointF> &points) const
{
    QPointF origin;
    QSizeF size(1, 1);
    if (m_picture) {
        const QRectF bounds = m_picture->boundingRect();
        size = QSizeF(int(bounds.width()), int(bounds.height()));
        origin = QPointF(float(m_picture->scenePos().x()), float(m_picture->scenePos().y()));
    }
    return OutlineText::polygonText(points, origin, size, OutlineText::Compact);
}

QString EditView::frameText() const
{
    QString text;
    for (BoundingItem *frame : m_scene->frames()) {
        if (frame)
            text += outlineOf(frame->points());
    }
    return text;
}

QVariantList EditView::regionsForSave() const
{
    const QStringList frames = frameText().split(QLatin1Char('t'));
    int nextFrame = 0;
    QVariantList regions;
    for (const EditScene::Lines &polygon : m_scene->closedPolygons()) {
        if (!isClosedOfKind(polygon, true))
            continue;
        const QString outline = outlineOf(sideStarts(polygon));
        const QString frame = nextFrame < frames.size() ? frames.at(nextFrame++) + QLatin1Char('t') : QString();
        if (outline.isEmpty())
            continue; // no picture to measure it against: nothing to write
        QVariantMap area;
        area.insert(QStringLiteral("area"), outline);
        if (!frame.isEmpty())
            area.insert(QStringLiteral("bounding"), frame);
        area.insert(QStringLiteral("name"), polygon.last()->name());
        regions << area;
    }
    for (Rect *rect : m_scene->rects()) {
        const QPointF a = rect->startPoint();
        const QPointF b = rect->endPoint();
        const QString outline = outlineOf({a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())});
        if (outline.isEmpty())
            continue;
        QVariantMap area;
        area.insert(QStringLiteral("area"), outline);
        area.insert(QStringLiteral("bounding"), outline);
        area.insert(QStringLiteral("name"), rect->name());
        regions << area;
    }
    return regions;
}

QString EditView::shelterText() const
{
    QString text;
    for (const EditScene::Lines &polygon : m_scene->closedPolygons()) {
        if (isClosedOfKind(polygon, false))
            text += outlineOf(sideStarts(polygon));
    }
    return text;
}

// --- zoom and pan -----------------------------------------------------------

void EditView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y() / 8 / 15;
    m_pendingSteps += steps;
    if (m_pendingSteps * steps < 0)
        m_pendingSteps = steps;

    auto *timeLine = new QTimeLine(350, this);
    timeLine->setUpdateInterval(20);
    connect(timeLine, &QTimeLine::valueChanged, this, &EditView::scalingTime);
    connect(timeLine, &QTimeLine::finished, this, &EditView::animFinished);
    timeLine->start();
    event->accept();
}

void EditView::scalingTime(qreal)
{
    const float factor = 1.0f + m_pendingSteps / 300.0f;
    m_wheelZoom *= factor;
    if (m_wheelZoom > 0.2f && m_wheelZoom < 3.0f)
        scale(factor, factor);
    else
        m_wheelZoom /= factor;
}

void EditView::animFinished()
{
    if (m_pendingSteps > 0)
        m_pendingSteps -= 1;
    else
        m_pendingSteps += 1;
    if (QObject *timeLine = sender())
        timeLine->deleteLater();
}

void EditView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    viewport()->update();
}

bool EditView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
        if (event->type() == QEvent::TouchBegin) {
            if (points.size() == 1)
                m_lastTouchPoint = points.first().pos();
        } else if (points.size() == 2) {
            const QTouchEvent::TouchPoint &a = points.first();
            const QTouchEvent::TouchPoint &b = points.last();
            const qreal start = QLineF(a.startPos(), b.startPos()).length();
            qreal ratio = start > 0 ? QLineF(a.pos(), b.pos()).length() / start : 1;
            if (touch->touchPointStates() & Qt::TouchPointReleased) {
                m_touchScale *= float(ratio);
                ratio = 1;
            }
            setTransform(QTransform::fromScale(m_touchScale * ratio, m_touchScale * ratio));
        } else if (points.size() == 1) {
            const QPointF d = points.first().pos() - m_lastTouchPoint;
            verticalScrollBar()->setValue(int(verticalScrollBar()->value() - d.y()));
            horizontalScrollBar()->setValue(int(horizontalScrollBar()->value() - d.x()));
            m_lastTouchPoint = points.first().pos();
        }
        event->accept();
        return true;
    }
    default:
        return QGraphicsView::viewportEvent(event);
    }
}
