/*
 * Shows one report picture in a scrolling label and keeps the pixmap itself as the source for both
 * export and print. Export goes through OrderDocumentOutput, printing through the print plugin
 * with a painter callback, and a failure to write or to load the plugin is told to the user.
 */
#include "orderreportwidget.h"

#include "orderdocumentoutput.h"
#include "pageprinter.h"
#include "warndlg.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

OrderReportWidget::OrderReportWidget(QWidget *parent)
    : QWidget(parent)
    , m_view(new QLabel(this))
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_view);
    m_view->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(this);
    column->addWidget(scroll);
}

void OrderReportWidget::setReportPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_view->setPixmap(picture);
}

QString OrderReportWidget::exportFolder()
{
    return OrderDocumentOutput::exportFolder();
}

void OrderReportWidget::doExport()
{
    QString path;
    const QString written = OrderDocumentOutput::exportPicture(m_picture, &path);
    if (written.isEmpty()) {
        WarnDlg::inform(tr("导出失败，无法写入文件：") + QDir::toNativeSeparators(path));
        return;
    }
    // Set only after a successful write, so a failed export keeps the earlier path.
    m_lastExport = written;
}

void OrderReportWidget::paintOnPage(QPainter &painter, const QImage &image)
{
    // Read before the viewport is narrowed. The window then maps image pixels onto it: a 1000x2000
    // image on a 3000x3000 page is scaled to 1500x3000, at the page's top left.
    const QRect rect = painter.viewport();
    QSize size = image.size();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    painter.setViewport(rect.x(), rect.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
}

void OrderReportWidget::doPrint()
{
    QString error;
    PagePrinter *printer = PagePrinter::instance(&error);
    if (!printer) {
        WarnDlg::inform(tr("无法打印：") + error);
        return;
    }
    const QImage image = m_picture.toImage();
    // The lambda holds a reference to the local image, so it must not be called after this method
    // returns.
    printer->print(this, 1, [&image](QPainter &painter, int) { paintOnPage(painter, image); });
}
