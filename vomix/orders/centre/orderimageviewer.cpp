/*
 * Shows one picture file in a frameless window that fills the primary screen's free area, with a
 * back button laid over the picture. The caller creates the window, hands showImage() a path and
 * shows the window.
 */
#include "orderimageviewer.h"

#include "fullview.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

OrderImageViewer::OrderImageViewer(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The back button's close() also frees the viewer, so it has to be created with new and left
    // alone once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(area);

    m_view = new FullView(this);
    m_view->setObjectName(QStringLiteral("orderImageView"));
    m_view->setFixedSize(area.size());
    m_view->setBackgroundBrush(Qt::black);
    setCentralWidget(m_view);

    m_backButton = new QPushButton(this);
    m_backButton->setObjectName(QStringLiteral("orderImageBack"));
    m_backButton->setFixedSize(60, 60);
    m_backButton->setStyleSheet(QStringLiteral(
            "QPushButton{border: none; background: transparent; border-image: url(:/images/product_back_new.png);}"));
    m_backButton->move(25, 25);
    m_backButton->raise();
    connect(m_backButton, &QPushButton::clicked, this, &OrderImageViewer::onBackClicked);
}

void OrderImageViewer::showImage(const QString &filePath)
{
    m_view->setPixmap(QPixmap(filePath));
}

void OrderImageViewer::onBackClicked(bool)
{
    close();
}
