#include "titlebar.h"

#include "button.h"
#include "confirmdlg.h"
#include "dlgabout.h"
#include "editionconfig.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QScreen>

namespace {

Button *windowButton(const QString &name, int w, const QString &normal, const QString &hover,
                     const QString &pressed, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(w, 20);
    button->setImages(normal, hover, pressed);
    // window chrome, like a system frame's buttons: Tab walks the window's
    // own fields and buttons (in a dialog Escape does what the close does)
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent)
    , m_parentWindow(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(49, 47, 48));
    setPalette(pal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    const EditionConfig *edition = EditionConfig::instance();
    m_lblTitle = new QLabel(tr("<font family = 微软雅黑 color=gray> ") + edition->name() + tr("omix ")
                            + edition->version() + QStringLiteral("</font>"),
                            this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    fitHeight();

    m_btnMin = windowButton(QStringLiteral("btnMin"), 25, QStringLiteral(":images/min_exit.png"),
                            QStringLiteral(":images/min_exit.png"), QStringLiteral(":images/min_enter.png"), this);
    m_btnClose = windowButton(QStringLiteral("btnClose"), 40, QStringLiteral(":images/close_exit.png"),
                              QStringLiteral(":images/close_exit.png"),
                              QStringLiteral(":images/close_enter.png"), this);
    m_btnHelp = windowButton(QStringLiteral("btnHelp"), 25, QStringLiteral(":/images/help.png"),
                             QStringLiteral(":/images/help_press.png"),
                             QStringLiteral(":/images/help_press.png"), this);
    if (edition->name() != QLatin1String("V"))
        m_btnHelp->hide();

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(m_btnHelp);
    m_buttonRow->addWidget(m_btnMin);
    m_buttonRow->addWidget(m_btnClose);
    m_buttonRow->addSpacing(5);

    auto *strip = new QHBoxLayout(this);
    strip->addSpacing(5);
    strip->addWidget(m_lblTitle);
    strip->addStretch();
    strip->addLayout(m_buttonRow);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    connect(m_btnMin, &Button::clicked, this, &TitleBar::minimized);
    connect(m_btnClose, &Button::clicked, this, &TitleBar::closeWindows);
    connect(m_btnHelp, &Button::clicked, this, &TitleBar::doHelp);

    // Key events reach the parent only when no field inside took them, so
    // an open completer or an editor keeps its own Escape.
    if (m_parentWindow)
        m_parentWindow->installEventFilter(this);
}

void TitleBar::setTitle(const QString &title)
{
    m_lblTitle->setText(QStringLiteral("<font color= white>") + title.toHtmlEscaped() + QStringLiteral("</font>"));
    fitHeight();
}

void TitleBar::fitHeight()
{
    // at least as high as the window buttons, and as the title's line in the
    // font its window's style gives it, so no caption is cut at the bottom
    m_lblTitle->ensurePolished();
    setFixedHeight(qMax(22, m_lblTitle->sizeHint().height() + 4));
}

void TitleBar::showEvent(QShowEvent *event)
{
    // a window that folds its caption bar away (height 0) keeps it so
    if (maximumHeight() != 0)
        fitHeight();
    QWidget::showEvent(event);
}

bool TitleBar::leavesOnEscape() const
{
    return m_dialogMode != 0 && maximumHeight() != 0 && m_btnClose->isVisibleTo(m_parentWindow)
            && m_btnClose->isEnabled();
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_parentWindow || !leavesOnEscape())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Show && !m_parentWindow->isWindow()
        && !qobject_cast<QDialog *>(m_parentWindow)) {
        // A window gets the keys as it is activated, and a dialog inside a
        // window gives them to its first field itself; a panel over another
        // window has to take them, unless a field of its own already has them
        QWidget *focus = QApplication::focusWidget();
        if (focus != m_parentWindow && !m_parentWindow->isAncestorOf(focus))
            m_parentWindow->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            key->accept();
            // the close button's own path, so a window that asks before
            // closing asks here too; the parent may be gone afterwards
            closeWindows();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString TitleBar::title() const
{
    return m_lblTitle->text();
}

void TitleBar::setDialogMode(int mode)
{
    m_dialogMode = mode;
    const Fendal::VSetting settings;
    const bool dealer = settings.value(QStringLiteral("user_type")).toInt() == 1;
    m_parentWindow->setWindowTitle(
            settings.value(dealer ? QStringLiteral("brand") : QStringLiteral("factory_name")).toString());
}

void TitleBar::hideButtons()
{
    m_btnMin->hide();
    m_btnClose->hide();
}

void TitleBar::hideHelpButton()
{
    m_btnHelp->hide();
}

void TitleBar::hideMinButton()
{
    m_btnMin->hide();
}

void TitleBar::minimized()
{
    QWidget *top = this;
    while (top->parentWidget())
        top = top->parentWidget();
    top->showMinimized();
}

void TitleBar::doHelp()
{
    DlgAbout about(window());
    about.exec();
}

void TitleBar::closeWindows()
{
    if (m_dialogMode != 0) {
        emit sCloseParent();
        m_parentWindow->close();
        return;
    }

    UploadThread *uploads = UploadThread::getInstance();
    ConfirmDlg question(m_parentWindow);
    question.setTitle(tr("确认关闭"));
    if (uploads->taskCount() == 0) {
        question.setText(tr("是否关闭程序？"));
        if (question.exec() == QDialog::Accepted)
            QCoreApplication::quit();
        return;
    }

    question.setText(tr("还有图片正在上传,关闭程序会导致图片上传失败,是否关闭程序?"));
    if (question.exec() != QDialog::Accepted)
        return;
    const QString uid = Fendal::VSetting().value(QStringLiteral("uid")).toString();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("main-dolmu"))
            ->getData(QStringLiteral("?r=user/is_offline&uid=") + Fendal::VCommand::encodeValue(uid));
    // Nobody reads the answer; the reply only has to go away. The program
    // quits right after it: nothing to guard.
    if (reply)
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QApplication::closeAllWindows();
    uploads->cancelAll();
}

bool TitleBar::parentFillsScreen() const
{
    if (!m_parentWindow->isWindow())
        return false;
    if (m_parentWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return true;
    const QScreen *screen = m_parentWindow->screen();
    return screen && m_parentWindow->frameGeometry().contains(screen->availableGeometry());
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (m_movesEmbedded || m_parentWindow->isWindow())
        && !parentFillsScreen())
        m_dragOrigin = event->globalPos();
    event->ignore();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // a window of a fixed size has no other size to switch to
    if (event->button() != Qt::LeftButton || !m_parentWindow->isWindow()
        || m_parentWindow->minimumSize() == m_parentWindow->maximumSize()) {
        event->ignore();
        return;
    }
    m_dragOrigin.reset();
    if (m_parentWindow->windowState() & Qt::WindowMaximized)
        m_parentWindow->showNormal();
    else
        m_parentWindow->showMaximized();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragOrigin) {
        m_parentWindow->move(m_parentWindow->pos() + event->globalPos() - *m_dragOrigin);
        m_dragOrigin = event->globalPos();
    }
    event->ignore();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOrigin.reset();
    event->ignore();
}
