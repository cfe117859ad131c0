/*
 * Paints one picture, scaled to the widget with its proportions kept, on a frameless surface sized
 * to the primary screen. setImage only loads and asks for a repaint; paintEvent scales from the
 * loaded original each time, so a resize costs no quality. The back button and the escape callback
 * both end in close.
 */
#include "dlgorderimage.h"

#include "backonescape.h"
#include "button.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QSpacerItem>

DlgOrderImage::DlgOrderImage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DlgOrderImage"));
    resize(700, 500);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);

    // No layout manages this strip, so it stays in the top left corner over the painted picture.
    auto *layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(0, 0, 189, 31);
    auto *horizontalLayout = new QHBoxLayout(layoutWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_btnBack = new Button(layoutWidget);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    horizontalLayout->addWidget(m_btnBack);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    m_btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                         QStringLiteral(":images/retreat_press.png"));
    m_btnBack->setFixedSize(40, 40);
    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    BackOnEscape::install(this, [this] { close(); });
}

void DlgOrderImage::setImage(const QString &filePath)
{
    // After a failed load the pixmap is null, so paintEvent draws nothing and the previous picture
    // does not stay on show.
    if (!m_picture.load(filePath))
        m_picture = QPixmap();
    update();
}

void DlgOrderImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    // Small pictures are enlarged too: 800x400 in a 1920x1040 widget becomes 1920x960, drawn at x
    // 0 and y 40.
    const QPixmap fitted = m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    QPainter painter(this);
    painter.drawPixmap((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted);
}
