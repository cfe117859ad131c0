/*
 * Shows a report picture in a scroll area and can write it to a JPEG file or print it.
 * setReportPicture has to come first, because export and print both work from the pixmap kept in
 * m_picture rather than from the label.
 */
#include "orderreportwidget.h"

#include "folderopener.h"
#include "vpaths.h"
#include "warndlg.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QVBoxLayout>

OrderReportWidget::OrderReportWidget(QWidget *parent)
    : QWidget(parent)
    , m_view(new QLabel(this))
{
    auto *scroll = new QScrollArea(this);
    // Lets the label grow to the viewport, so a small picture is centred in it.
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
    return Fendal::VPaths::dataDir() + QStringLiteral("/photo/ordergroupphoto");
}

void OrderReportWidget::doExport()
{
    const QString folder = exportFolder();
    // QPixmap::save does not create missing folders.
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd-hh-mm-ss"));
    // a second export within the same second gets a number rather than
    // replacing the first
    QString path = Fendal::VPaths::childPath(folder, stamp + QStringLiteral(".jpg"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = Fendal::VPaths::childPath(folder, stamp + QStringLiteral("-%1.jpg").arg(n));
    if (!m_picture.save(path)) {
        WarnDlg::inform(tr("导出失败，无法写入文件：") + QDir::toNativeSeparators(path));
        return;
    }
    m_lastExport = path;
    FolderOpener::showInFileManager(path);
}

// Fits the whole image on the page without distortion. An image of 2000×1000 on a 1000×1000
// viewport gets a viewport of 1000×500 at the top left; the window then maps image pixels onto it,
// so drawing at 0,0 in image size fills exactly that area.
void OrderReportWidget::paintOnPage(QPainter &painter, const QImage &image)
{
    const QRect rect = painter.viewport();
    QSize size = image.size();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    painter.setViewport(rect.x(), rect.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
}

void OrderReportWidget::doPrint()
{
    const QImage image = m_picture.toImage();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Opened after the dialog, so it uses the printer and page settings chosen there.
    QPainter painter(&printer);
    paintOnPage(painter, image);
}
