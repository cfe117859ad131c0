/*
 * Turns a left-button drag on a row into a Qt drag. The press stores its point, the move measures
 * from it, and past the platform's drag distance the current item's picture and payload are built
 * and the drag runs. A right-button release is passed on as a signal.
 */
#include "bomlistwidget.h"

#include "griddraw.h"

#include <QApplication>
#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

BomListWidget::BomListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setAcceptDrops(true);
}

bool BomListWidget::dragContent(QListWidgetItem *item, QImage *picture, QString *html)
{
    if (!item)
        return false;
    const QVariantMap row = item->data(Qt::UserRole).toMap();
    const QImage image(partPictureFile(row.value(QStringLiteral("thumb_url")).toString()));
    // A part without a loadable picture has no size to fit: no drag.
    if (image.width() <= 0 || image.height() <= 0)
        return false;
    const int w = image.width();
    const int h = image.height();
    QSize size;
    // Cross-multiplied test of w / h against 120 / 100: 300 x 300 gives 30000 < 36000 and becomes
    // 100 x 100, while 400 x 200 gives 40000 against 24000 and becomes 120 x 60.
    if (w * 100 < h * 120)
        size = QSize(w * 100 / h, 100);
    else
        size = QSize(120, h * 120 / w);
    // Integer division can bring the short side to 0: 1 x 200 gives a width of 100 / 200 = 0.
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    *picture = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    *html = row.value(QStringLiteral("id")).toString() + QLatin1Char(';') + QString::number(size.width())
        + QLatin1Char(',') + QString::number(size.height());
    return true;
}

void BomListWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPoint = event->pos();
    QListWidget::mousePressEvent(event);
}

void BomListWidget::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->pos() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
        startPartDrag();
    QListWidget::mouseMoveEvent(event);
}

void BomListWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit sMouseRelease(event->pos());
}

void BomListWidget::startPartDrag()
{
    QListWidgetItem *item = currentItem();
    if (!item || !indexFromItem(item).isValid())
        return;
    QImage picture;
    QString html;
    if (!dragContent(item, &picture, &html))
        return;
    // The drag takes ownership of the mime data.
    auto *mime = new QMimeData;
    mime->setHtml(html);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(picture));
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    drag->exec(Qt::MoveAction);
}
