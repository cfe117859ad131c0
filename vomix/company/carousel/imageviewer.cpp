#include "imageviewer.h"

#include "tvitem.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

ImageViewer::ImageViewer(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void ImageViewer::ShowItem(QSharedPointer<TVItem> item)
{
    m_item = item;
    m_showsNone = !item;
    m_image = item ? QImage(item->file_path) : QImage();
    m_holders.clear();
    if (item) {
        // the connection holds the entry, so it lives while it is shown
        const QMetaObject::Connection connection =
                connect(item.data(), &TVItem::_DownloadPercentChanged, this, [this, item](int) {
                    update();
                    if (item->percent == 100)
                        ShowItem(item);
                });
        m_holders << QSharedPointer<VXTVShow::disconnecter>::create(connection);
    }
    update();
}

QString ImageViewer::progressText() const
{
    // a download that ended without the file never reaches 100: say why
    // instead of a percent that stays where it stopped
    if (m_showsNone)
        return QString();
    if (m_item && m_item->download_failed)
        return m_item->failureText();
    // before the first entry comes, the first load is under way
    return tr("下载进度:") + QString::number(m_item ? m_item->percent : 0) + QLatin1Char('%');
}

void ImageViewer::paintEvent(QPaintEvent *)
{
    // a list without pictures draws nothing, not even a progress
    if (m_showsNone)
        return;
    QPainter painter(this);
    if (m_item && m_item->percent == 100) {
        // the whole picture in its own shape, centred; the page shows around it
        if (m_image.isNull())
            return;
        QSize fitted = m_image.size();
        fitted.scale(size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        return;
    }
    QFont font(QStringLiteral("Times"), 50, 75);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, progressText());
}

void ImageViewer::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape)
        emit _ESCPressed();
}

void ImageViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit _DoubleClicked();
}

void ImageViewer::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(tr("全屏/退出全屏"), this, &ImageViewer::_DoubleClicked);
    menu.exec(event->globalPos());
}
