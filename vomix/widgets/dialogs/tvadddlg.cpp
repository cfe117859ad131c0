/*
 * Darkens its whole area and paints a pair of buttons with two text lines below them, all by hand
 * and without child widgets. The constructor works out the positions once; painting, the hover
 * cursor and the click test then read the same button rectangles, so what is drawn is also what
 * reacts. A choice leaves as a signal, after the dialog has closed.
 */
#include "tvadddlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

TVAddDlg::TVAddDlg(int w, int h, int g, QWidget *parent)
    : QDialog(parent)
    , m_w(w)
    , m_h(h)
    , m_g(g)
    , m_textWidth(2 * w)
    , m_textHeight(h / 2)
{
    // These flags replace QDialog's own and carry no window type, so a dialog given a parent is
    // laid inside it.
    setWindowFlags(Qt::FramelessWindowHint);
    setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    setAutoFillBackground(true);
    // Without tracking, moves arrive only while a mouse button is held, and the cursor would not
    // change on a plain hover.
    setMouseTracking(true);
    // laid over its window as a child: it takes the keys so Escape closes it
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("background:transparent"));

    // size() must already be the screen area set above, since the positions are centred in it.
    // Only the corners are taken from the result; the sizes stored below have to match those
    // layoutFor() uses.
    const Geometry geo = layoutFor(size(), w, h, g);
    m_x1 = geo.firstButton.x();
    m_y1 = geo.firstButton.y();
    m_x2 = geo.secondButton.x();
    m_y2 = geo.secondButton.y();
    m_tx1 = geo.firstText.x();
    m_ty1 = geo.firstText.y();
    m_tx2 = geo.secondText.x();
    m_ty2 = geo.secondText.y();
    m_buttonWidth = w;
    m_buttonHeight = h;
    m_textBoxWidth = m_textWidth;
    m_textBoxHeight = m_textHeight;
}

TVAddDlg::Geometry TVAddDlg::layoutFor(const QSize &area, int w, int h, int g)
{
    // On 1920 x 1080 with w 200, h 60, g 20: x is 860, the buttons start at 430 and 510, the texts
    // at 590 and 630. The texts share the buttons' left edge but are twice as wide.
    const int x = (area.width() - w) / 2;
    const int y1 = (area.height() - 2 * (h + g + h / 2)) / 2;
    const int y2 = y1 + h + g;
    const int t1 = y2 + h + g;
    const int t2 = t1 + h / 2 + g / 2;
    return {QRect(x, y1, w, h), QRect(x, y2, w, h), QRect(x, t1, 2 * w, h / 2),
            QRect(x, t2, 2 * w, h / 2)};
}

QStringList TVAddDlg::formatLines()
{
    // paintEvent() reads entries 0 and 1, so the list must keep at least two.
    return {tr("支持图片格式：jpg、jpeg、png、gif、bmp"), tr("支持视频格式：wmv、avi、mkv、rmvb、mp4、mpg、3gp")};
}

QRect TVAddDlg::firstButtonRect() const
{
    return QRect(m_x1, m_y1, m_buttonWidth, m_buttonHeight);
}

QRect TVAddDlg::secondButtonRect() const
{
    return QRect(m_x2, m_y2, m_buttonWidth, m_buttonHeight);
}

void TVAddDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.save();
    painter.setPen(Qt::NoPen);
    // Painted first, as it would otherwise dim the buttons too.
    painter.fillRect(rect(), QColor(0, 0, 0, 200));
    painter.restore();

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#FE4500")));
    painter.drawRoundedRect(firstButtonRect(), 5, 5);
    painter.setBrush(QColor(QStringLiteral("#339AFE")));
    painter.drawRoundedRect(secondButtonRect(), 5, 5);
    painter.restore();

    painter.save();
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Microsoft YaHei"), 16));
    painter.drawText(firstButtonRect(), Qt::AlignCenter, tr("本地添加"));
    painter.drawText(secondButtonRect(), Qt::AlignCenter, tr("画册绑定"));
    painter.restore();

    painter.save();
    painter.setBrush(Qt::transparent);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.setFont(QFont(QStringLiteral("Microsoft YaHei"), 12));
    const QStringList lines = formatLines();
    painter.drawText(QRect(m_tx1, m_ty1, m_textBoxWidth, m_textBoxHeight), Qt::AlignLeft, lines.at(0));
    painter.drawText(QRect(m_tx2, m_ty2, m_textBoxWidth, m_textBoxHeight), Qt::AlignLeft, lines.at(1));
    painter.restore();
}

void TVAddDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void TVAddDlg::keyPressEvent(QKeyEvent *event)
{
    // a child dialog is no window: QDialog leaves its Escape alone
    if (event->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TVAddDlg::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->pos();
    if (firstButtonRect().contains(at) || secondButtonRect().contains(at))
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void TVAddDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Closing a visible QDialog goes through reject(), also when a button was hit: the signals
    // tell the choice, not the result code. A left click beside both buttons closes without a
    // signal.
    close();
    const QPoint at = event->pos();
    if (firstButtonRect().contains(at)) {
        setCursor(Qt::ClosedHandCursor);
        emit sLocalClicked();
    } else if (secondButtonRect().contains(at)) {
        setCursor(Qt::ClosedHandCursor);
        emit sAlbumClicked();
    }
}
