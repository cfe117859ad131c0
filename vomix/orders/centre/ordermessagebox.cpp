#include "ordermessagebox.h"

#include "focusreturn.h"
#include "focusring.h"
#include "plaintext.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Callers whose ancestor chain ends early pass no parent: the box then
// covers the window the user is looking at.
QWidget *coveredWindow(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// The boxes shown, oldest first: the newest of a window holds its keys.
QList<OrderMessageBox *> &shownBoxes()
{
    static QList<OrderMessageBox *> boxes;
    return boxes;
}

} // namespace

OrderMessageBox::OrderMessageBox(QWidget *parent)
    : QWidget(coveredWindow(parent))
{
    setAttribute(Qt::WA_DeleteOnClose);
    QRect area;
    if (parentWidget()) {
        area = parentWidget()->rect();
    } else {
        setWindowFlags(Qt::FramelessWindowHint);
        QScreen *screen = QGuiApplication::primaryScreen();
        area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    setGeometry(area);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *backdrop = new QLabel(this);
    backdrop->setObjectName(QStringLiteral("messageBackdrop"));
    backdrop->setFixedSize(area.size());
    backdrop->setStyleSheet(QStringLiteral("QLabel#messageBackdrop{background-color: rgba(0, 0, 0, 200);"
                                           " font-size: 18px;}"));
    layout->addWidget(backdrop);

    auto *backdropLayout = new QVBoxLayout(backdrop);
    backdropLayout->addStretch(1);
    auto *card = new QWidget(backdrop);
    card->setObjectName(QStringLiteral("messageCard"));
    card->setFixedWidth(365);
    backdropLayout->addWidget(card, 0, Qt::AlignCenter);
    backdropLayout->addStretch(4);

    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    auto *title = new QWidget(card);
    title->setObjectName(QStringLiteral("messageTitleBar"));
    title->setFixedSize(365, 45);
    title->setStyleSheet(QStringLiteral("QWidget#messageTitleBar{background-color: rgb(255, 68, 0);"
                                        " border-top-left-radius: 3px; border-top-right-radius: 3px;}"));
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setSpacing(10);
    m_titleLabel = new QLabel(tr("物流信息"), title);
    m_titleLabel->setObjectName(QStringLiteral("messageTitle"));
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; font-family: \"微软雅黑\"; font-size: 15px;"));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addStretch();
    m_closeButton = new QPushButton(title);
    m_closeButton->setObjectName(QStringLiteral("messageClose"));
    // the caption's ×, as a window's: Escape does what it does, Tab stays on 确定
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFixedSize(18, 18);
    m_closeButton->setStyleSheet(QStringLiteral("border: none; border-image: url(:/images/order_close_white.png);"));
    titleLayout->addWidget(m_closeButton);
    titleLayout->addSpacing(10);
    cardLayout->addWidget(title);

    auto *body = new QWidget(card);
    body->setObjectName(QStringLiteral("messageBody"));
    body->setFixedHeight(100);
    body->setStyleSheet(QStringLiteral("QWidget#messageBody{background-color: white;}"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 20, 20, 20);
    bodyLayout->setSpacing(20);
    m_textLabel = new QLabel(body);
    m_textLabel->setObjectName(QStringLiteral("messageText"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setWordWrap(true);
    // the text often carries a server's own words: never read as markup
    PlainText::keep(m_textLabel);
    m_textLabel->setStyleSheet(QStringLiteral("color: black; background-color: white;"
                                              " font-family: \"Microsoft YaHei\"; font-size: 14px;"));
    bodyLayout->addWidget(m_textLabel, 1);
    cardLayout->addWidget(body);

    auto *footer = new QWidget(card);
    footer->setObjectName(QStringLiteral("messageFooter"));
    // the button keeps room about it inside the card, for its focus ring too
    footer->setFixedSize(365, 55);
    footer->setStyleSheet(QStringLiteral("QWidget#messageFooter{background-color: white;"
                                         " border-bottom-left-radius: 3px; border-bottom-right-radius: 3px;}"));
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 10, 0, 10);
    footerLayout->addStretch();
    m_okButton = new QPushButton(tr("确定"), footer);
    m_okButton->setObjectName(QStringLiteral("messageOk"));
    m_okButton->setFixedSize(100, 35);
    m_okButton->setStyleSheet(QStringLiteral("background-color: rgb(218, 218, 218); color: black;"
                                             " font-family: \"微软雅黑\"; font-size: 14px; border-radius: 3px;"));
    footerLayout->addWidget(m_okButton, 0, Qt::AlignVCenter);
    footerLayout->addSpacing(20);
    cardLayout->addWidget(footer);

    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_okButton, &QPushButton::clicked, this, &QWidget::close);
}

OrderMessageBox::~OrderMessageBox()
{
    shownBoxes().removeAll(this);
}

void OrderMessageBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_holding)
        return;
    m_holding = true;
    shownBoxes().append(this);
    QWidget *before = window()->focusWidget();
    if (before && before != this && !isAncestorOf(before))
        m_focusBefore = before;
    // an application filter: the keys go to the widget that has the focus,
    // which may be any widget of the covered window
    qApp->installEventFilter(this);
    if (isWindow())
        activateWindow();
    m_okButton->setFocus(Qt::OtherFocusReason);
}

void OrderMessageBox::hideEvent(QHideEvent *event)
{
    letGo();
    QWidget::hideEvent(event);
}

void OrderMessageBox::letGo()
{
    if (!m_holding)
        return;
    m_holding = false;
    shownBoxes().removeAll(this);
    qApp->removeEventFilter(this);
    // the keys go back to where they were, not to whatever follows the box
    QWidget *before = m_focusBefore;
    m_focusBefore.clear();
    FocusReturn::giveBack(this, before);
}

// The box takes the keys sent anywhere in its window, except those of a
// box shown later over it and of a dialog laid in the window meanwhile.
bool OrderMessageBox::holdsKeysOf(QWidget *widget) const
{
    if (!isVisible() || widget->window() != window())
        return false;
    for (QWidget *w = widget; w && w != window(); w = w->parentWidget()) {
        if (w == this)
            break;
        if (qobject_cast<QDialog *>(w) && !w->isAncestorOf(this))
            return false;
    }
    const QList<OrderMessageBox *> &boxes = shownBoxes();
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it) {
        if ((*it)->isVisible() && (*it)->window() == window())
            return *it == this;
    }
    return false;
}

bool OrderMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !holdsKeysOf(widget))
        return false;
    const bool inside = widget == this || isAncestorOf(widget);
    if (type == QEvent::ShortcutOverride) {
        // no shortcut of the window fires under the box: the key comes as a
        // key press, handled below
        event->accept();
        return true;
    }
    if (type == QEvent::KeyRelease)
        return !inside;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // only a press that begins on the box is its 确定: the Return that
        // brought it still travels up from the field it was pressed in (a
        // line edit passes it on), and its auto-repeat follows
        if (inside && !keyEvent->isAutoRepeat()) {
            close();
        } else if (!inside) {
            m_okButton->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // 确定 is its one stop: the keys stay on it and show there as after
        // any Tab; a focus it already holds sends no focus event, so it is
        // taken and given again
        const bool back = key == Qt::Key_Backtab
                || static_cast<QKeyEvent *>(event)->modifiers().testFlag(Qt::ShiftModifier);
        FocusRing::tabTaken();
        if (m_okButton->hasFocus())
            m_okButton->clearFocus();
        m_okButton->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    if (!inside) {
        m_okButton->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void OrderMessageBox::setTitle(QString title)
{
    m_titleLabel->setText(title);
}

void OrderMessageBox::setText(QString text)
{
    m_textLabel->setText(text);
}
