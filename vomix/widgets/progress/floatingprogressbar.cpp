/*
 * Shows a transfer's progress in a parentless bar, centred at the top of the primary screen, and
 * registers itself as the factory for such views when the library loads.
 */
#include "floatingprogressbar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

FloatingProgressBar::FloatingProgressBar()
    : m_bar(new QProgressBar)
{
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(200, 20);
    m_bar->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

FloatingProgressBar::~FloatingProgressBar()
{
    // the transfer may end inside a slot of its own bar's events
    if (m_bar)
        m_bar->deleteLater();
}

QProgressBar *FloatingProgressBar::bar() const
{
    return m_bar;
}

void FloatingProgressBar::setProgress(qint64 done, qint64 total)
{
    // The QPointer turns null if the bar is destroyed elsewhere; progress is then ignored.
    if (!m_bar)
        return;
    m_bar->setMaximum(int(total));
    m_bar->setValue(int(done));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the bar's own width stands in, which gives x = 0.
    const int width = screen ? screen->geometry().width() : m_bar->width();
    m_bar->move((width - m_bar->width()) / 2, 0);
    m_bar->show();
    if (done == total)
        m_bar->hide();
}

void FloatingProgressBar::install()
{
    TransferProgressView::setFactory([]() -> std::unique_ptr<TransferProgressView> {
        // a widget needs a widget application
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<FloatingProgressBar>();
    });
}

namespace {

void installFloatingProgressBar()
{
    FloatingProgressBar::install();
}

} // namespace

// Runs at load time, possibly before the application object exists, so the factory checks for a
// QApplication only when called.
Q_CONSTRUCTOR_FUNCTION(installFloatingProgressBar)
