/*
 * Builds a column of label buttons in a scroll area and paints the bubble behind it by hand, with
 * a pointer on its top edge. setLabels can be called again: it replaces the label buttons but
 * keeps the one for all styles, then colours the current style anew. A click goes through byStyle,
 * which emits the name and closes the frame. doDisplay is separate: it sends the display state to
 * the server and emits sDisplay once the answer is "yes".
 */
#include "labelselect.h"

#include "button.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QHBoxLayout>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QtMath>

namespace {
const int LabelButtonHeight = 25;
const int LabelBubbleExtra = 40;
} // namespace

LabelSelect::LabelSelect(QWidget *parent)
    : QFrame(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setFixedWidth(140);
    setMaximumHeight(700);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setStyleSheet(QStringLiteral("background-color: transparent;"));

    m_spacer = new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    // No parent yet: setLabels gives this widget to the scroll area, which then owns it.
    m_inner = new QWidget;
    m_column = new QVBoxLayout(m_inner);
    m_column->setSpacing(6);
    m_column->setContentsMargins(10, 3, 10, 3);

    auto *row = new QHBoxLayout(this);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setStyleSheet(QStringLiteral("background-color: transparent; border: no border;"));
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    row->addWidget(m_scrollArea);
}

LabelSelect::~LabelSelect()
{
    // before the first labels the spacer and the column are nobody's
    if (m_column->indexOf(m_spacer) < 0)
        delete m_spacer;
    // Last, as deleting the inner widget takes m_column with it, which the check above still
    // reads.
    if (!m_inner->parent())
        delete m_inner;
}

void LabelSelect::setLabels(const QVariantList &labels)
{
    // the labels of an earlier call, and the spacer below them, make way:
    // the spacer is one item the layout owns, in it once
    m_column->removeItem(m_spacer);
    for (Button *old : qAsConst(m_buttons)) {
        m_column->removeWidget(old);
        // Hidden now, since deletion waits for the event loop and the old button would stay
        // visible among the new ones.
        old->hide();
        old->deleteLater(); // it may be the sender of the call
    }
    m_buttons.clear();
    auto makeButton = [this](const QString &text, const QString &id) {
        auto *button = new Button(m_inner);
        button->setFixedSize(100, LabelButtonHeight);
        button->setTextColor(127, 127, 127);
        button->setFont(QFont(tr("微软雅黑"), 10));
        button->setStyleSheet(QStringLiteral("border-image: url(:/)"));
        button->setText(text);
        button->setId(id);
        connect(button, &Button::clicked, this, &LabelSelect::byStyle);
        m_column->addWidget(button, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        return button;
    };
    // without a way back to every style a chosen one could never be left
    if (!m_allButton)
        m_allButton = makeButton(tr("全部"), QString());
    for (const QVariant &entry : labels) {
        const QVariantMap label = entry.toMap();
        m_buttons.append(makeButton(label.value(QStringLiteral("name")).toString(),
                                    label.value(QStringLiteral("id")).toString()));
    }
    // The buttons were made in the plain grey, so the chosen one is coloured again; a current
    // style missing from the new labels leaves none marked.
    setCurrentStyle(m_current);
    // Three labels and the button for all styles make n = 4, and the height is 3 + 100 + 3 + 18 +
    // 40 = 164 pixels.
    const int n = m_buttons.size() + 1;
    const QMargins margins = m_column->contentsMargins();
    const int height = margins.top() + n * LabelButtonHeight + margins.bottom()
                       + m_column->spacing() * (n - 1) + LabelBubbleExtra;
    setFixedHeight(qMin(height, maximumHeight()));
    m_column->addItem(m_spacer);
    // The first call hands the widget over; given the same widget again, Qt returns at once.
    m_scrollArea->setWidget(m_inner);
}

void LabelSelect::byStyle()
{
    if (auto *button = qobject_cast<Button *>(sender()))
        emit sByStyle(button == m_allButton ? QString() : button->text());
    close();
}

void LabelSelect::setCurrentStyle(const QString &name)
{
    m_current = name;
    const QString chosen = QStringLiteral("#FF4400");
    const QString other = QStringLiteral("#7F7F7F");
    if (m_allButton)
        m_allButton->setTextColor(name.isEmpty() ? chosen : other);
    for (Button *button : qAsConst(m_buttons))
        button->setTextColor(!name.isEmpty() && button->text() == name ? chosen : other);
}

void LabelSelect::doDisplay(int state)
{
    // Set before the answer, so displayState() tells the state last asked for, not one the server
    // has confirmed.
    m_displayState = state;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("label"))
                               ->getData(QStringLiteral("&cmd=show_label&is_display=%1").arg(state));
    // an idempotent "set to this value" with no button of its own: no send
    // guard; the answer reports the state it was sent with
    Fendal::VReply::onFinished(reply, this, [this, state](QNetworkReply *ended) { displayDone(ended, state); });
}

void LabelSelect::displayDone(QNetworkReply *reply, int state)
{
    if (QString::fromUtf8(reply->readAll()) == QLatin1String("yes"))
        emit sDisplay(state);
}

void LabelSelect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF frame = rect();
    // Pointer centre: 70 + 12 / 2 = 76 from the left.
    const qreal tipX = m_pointerPosition + m_pointerWidth / 2.0;

    // Four shadow layers from the body's outline outwards, with insets 4, 3, 2, 1 and alpha 100,
    // 50, 29, 13. Layer 0 has the body's own rectangle; the opaque body painted last covers the
    // middle of them all.
    for (int i = 0; i < m_shadowWidth; ++i) {
        const qreal inset = m_shadowWidth - i;
        const qreal top = 10 - i;
        QPainterPath path;
        path.addRoundedRect(QRectF(frame.left() + inset, frame.top() + top,
                                   frame.width() - 2 * inset, frame.height() - top - inset),
                            m_radius + i, m_radius + i);
        const qreal half = (m_pointerWidth + i) / 2.0;
        QPainterPath pointer;
        pointer.moveTo(tipX - half, frame.top() + top);
        pointer.lineTo(tipX + half, frame.top() + top);
        pointer.lineTo(tipX, frame.top() + top - (m_pointerHeight + 1.5 * i));
        pointer.closeSubpath();
        QColor shade = m_shadowColor;
        shade.setAlpha(int(100 - 50 * qSqrt(i)));
        // One united path, so the translucent shade leaves no seam or darker patch where pointer
        // and rectangle meet.
        painter.fillPath(path.united(pointer), shade);
    }

    QPainterPath body;
    body.addRoundedRect(QRectF(frame.left() + 4, frame.top() + 10, frame.width() - 8, frame.height() - 14),
                        m_radius, m_radius);
    QPainterPath pointer;
    pointer.moveTo(tipX - m_pointerWidth / 2.0, 10);
    pointer.lineTo(tipX + m_pointerWidth / 2.0, 10);
    pointer.lineTo(tipX, 10 - m_pointerHeight);
    pointer.closeSubpath();
    painter.fillPath(body.united(pointer), m_bodyColor);
}
