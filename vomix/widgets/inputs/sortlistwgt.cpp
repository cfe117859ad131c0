/*
 * Stacks four buttons in a panel that paints itself as a white bubble with an arrow on top and a
 * soft shadow around it. Each button's click is connected straight to one of the panel's signals,
 * so no choice is stored here. The buttons have transparent backgrounds and lie over what
 * paintEvent() draws.
 */
#include "sortlistwgt.h"

#include "button.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

SortListWgt::SortListWgt(QWidget *parent)
    : QFrame(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 8, 0, 8);

    m_price = makeButton(tr("按单价"));
    m_view = makeButton(tr("按热度"));
    m_buy = makeButton(tr("按购买"));
    m_name = makeButton(tr("按名称"));
    m_price->setObjectName(QStringLiteral("btnPrice"));
    m_view->setObjectName(QStringLiteral("btnView"));
    m_buy->setObjectName(QStringLiteral("btnBuy"));
    m_name->setObjectName(QStringLiteral("btnName"));
    m_layout->addWidget(m_price);
    m_layout->addWidget(m_view);
    m_layout->addWidget(m_buy);
    m_layout->addWidget(m_name, 0, Qt::AlignTop);

    connect(m_price, &Button::clicked, this, &SortListWgt::sLoadByPrice);
    connect(m_view, &Button::clicked, this, &SortListWgt::sLoadByView);
    connect(m_buy, &Button::clicked, this, &SortListWgt::sLoadByBuy);
    connect(m_name, &Button::clicked, this, &SortListWgt::sLoadByName);

    setStyleSheet(QStringLiteral("background-color: transparent;"));
}

SortListWgt::~SortListWgt()
{
    // The buttons still paint after the panel's own painting ends.
    m_price->deleteLater();
    m_view->deleteLater();
    m_buy->deleteLater();
    m_name->deleteLater();
    m_layout->deleteLater();
}

Button *SortListWgt::makeButton(const QString &caption)
{
    // Created without a parent; adding it to m_layout makes it a child of the panel.
    auto *button = new Button();
    button->setFixedSize(140, 30);
    button->setStyleSheet(QStringLiteral("border-image: url();background-color: transparent;"));
    button->setText(caption);
    QFont f = button->font();
    f.setPointSize(10);
    button->setFont(f);
    button->setTextColor(127, 127, 127);
    return button;
}

void SortListWgt::paintEvent(QPaintEvent *)
{
    m_arrowWidth = 12;
    m_arrowHeight = 6;
    m_arrowPos = 70;
    m_fill = Qt::white;
    m_radius = 5;
    m_shadow = QColor(0, 0, 0, 100);
    m_shadowWidth = 4;

    const int S = m_shadowWidth;
    const int H = m_arrowHeight;
    const int W = m_arrowWidth;
    const int X = m_arrowPos;
    const int R = m_radius;
    // The body leaves S free on every side for the shadow, and H more at the top for the arrow.
    const QRect body(QPoint(S, H + S), QPoint(width() - S, height() - S));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Each pass draws a larger and fainter outline over the last, so the shadow fades outwards. At
    // i = 3 the body grows by 3 pixels a side and the arrow tip rises from y = 4 to int(4 - 3 *
    // 2.5) = -3.
    for (int i = 0; i < S; ++i) {
        const QRect grown = body.adjusted(-i, -i, i, i);
        QPainterPath path;
        path.addRoundedRect(grown, R + i, R + i);
        QPolygon arrow;
        arrow << QPoint(int((X + S) - (W + i) / 2.0), grown.top())
              << QPoint(int((X + S) + (W + i) / 2.0), grown.top())
              << QPoint(X + S, int(S - i * (2 + double(H) / W)));
        QPainterPath tip;
        tip.addPolygon(arrow);
        path = path.united(tip);
        QColor shade = m_shadow;
        // With alpha 100 the four passes get 100, 50, 30 and 14. At i = 4 the value would reach 0
        // and beyond that go negative, so a shadow wider than 5 needs another formula.
        shade.setAlpha(m_shadow.alpha() - int(50 * qSqrt(i)));
        painter.fillPath(path, shade);
    }

    painter.save();
    QPainterPath bubble;
    bubble.addRoundedRect(body, R, R);
    QPolygon arrow;
    // With the values above, the base runs from x = 68 to 80 at y = 10 and the tip is at (74, 4).
    // Uniting it with the body gives one outline to fill, without a seam.
    arrow << QPoint(X + S - W / 2, H + S) << QPoint(X + S + W / 2, H + S) << QPoint(X + S, S);
    QPainterPath tip;
    tip.addPolygon(arrow);
    bubble = bubble.united(tip);
    painter.fillPath(bubble, m_fill);
    painter.restore();
}
