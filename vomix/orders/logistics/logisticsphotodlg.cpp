/*
 * Shows one picture in a frameless window and passes the work on: setPhoto and the two turn
 * buttons go straight to the LogisticsPhotoView, which holds scale and angle. The window itself
 * adds the title bar, the button row, closing and the painted border.
 */
#include "logisticsphotodlg.h"

#include "backonescape.h"
#include "button.h"
#include "logisticsphotoview.h"
#include "titlebar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

LogisticsPhotoDlg::LogisticsPhotoDlg(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 0, 3, 3);
    outer->setSpacing(0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    outer->addWidget(m_title);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    // The selector names this object, so the white background does not spread to the buttons
    // inside the bar.
    bar->setStyleSheet(QStringLiteral("QWidget#widget{background-color: rgb(255, 255, 255)};"));
    auto *row = new QHBoxLayout(bar);
    row->addStretch();
    // Buttons join the row in the order of the calls, after the stretch, which keeps them at the
    // right.
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new Button(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setMinimumWidth(50);
        b->setTextColor(QStringLiteral("blue"));
        b->setHoverUnderline();
        row->addWidget(b);
        return b;
    };
    m_btnLeft = button("btnLeft", QStringLiteral("左旋"));
    m_btnRight = button("btnRight", QStringLiteral("右旋"));
    m_btnClose = button("btnClose", QStringLiteral("关闭"));
    outer->addWidget(bar);

    auto *viewLayout = new QVBoxLayout;
    m_view = new LogisticsPhotoView(this);
    viewLayout->addWidget(m_view);
    outer->addLayout(viewLayout, 1);

    connect(m_btnLeft, &Button::clicked, m_view, &LogisticsPhotoView::turnLeft);
    connect(m_btnRight, &Button::clicked, m_view, &LogisticsPhotoView::turnRight);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    BackOnEscape::install(this, [this] { close(); });
    // Without a primary screen the window keeps its default geometry.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

void LogisticsPhotoDlg::setPhoto(const QPixmap &pixmap)
{
    m_view->setPhoto(pixmap);
}

void LogisticsPhotoDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // A 5 pixel pen is centred on the outline, so about half its width falls inside the window,
    // within the 3 pixel margins that the layout leaves at the left, right and bottom.
    QPen pen(QColor(65, 65, 65));
    pen.setWidth(5);
    painter.setPen(pen);
    painter.drawRect(rect());
}
