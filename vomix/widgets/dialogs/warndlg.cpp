#include "warndlg.h"

#include "button.h"
#include "titlebar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

namespace {

Button *formButton(const QString &name, const QString &colour, const QString &normal, const QString &pressed,
                   const QString &caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(69, 29);
    QFont f = button->font();
    f.setFamily(QStringLiteral("微软雅黑"));
    f.setPointSize(11);
    button->setFont(f);
    button->setTextColor(colour);
    button->setImages(normal, pressed, pressed);
    button->setText(caption);
    return button;
}

} // namespace

namespace {
// the widest a message box grows before its text wraps
constexpr int kWidestBox = 520;

// between the warning sign and the message: half a line of the message's
// own font, so the sign never touches the first character
int iconGap(const QLabel *content)
{
    return QFontMetrics(content->font()).height() / 2;
}
} // namespace

WarnDlg::WarnDlg(QWidget *parent)
    : ModalDialog(parent)
{
    setObjectName(QStringLiteral("WarnDlg"));
    resize(350, 150);
    setMinimumSize(350, 150);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAutoFillBackground(true);
    setWindowTitle(QStringLiteral("Vomix"));

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    // as wide as the dialog inside its side margins: 350 wide in a dialog
    // of 350 it ran past the right margin, its right end cut off
    m_title->setMinimumHeight(25);
    m_title->setMaximumHeight(25);

    m_lbIcon = new QLabel(this);
    m_lbIcon->setObjectName(QStringLiteral("lbIcon"));
    m_lbIcon->setFixedSize(40, 40);
    m_lbIcon->setStyleSheet(QStringLiteral("image: url(:/images/warning.png);"));

    m_lbContent = new QLabel(this);
    m_lbContent->setObjectName(QStringLiteral("lbContent"));
    m_lbContent->setMinimumHeight(80);
    m_lbContent->setTextFormat(Qt::RichText);
    m_lbContent->setText(tr("<html><head/><body>"
                            "<p align=\"center\"><span style=\" font-size:11pt; color:#9c9c9c;\">这将清除所有本地数据且</span>"
                            "<span style=\" font-size:11pt; color:#ff0000;\">不可恢复</span></p>"
                            "<p align=\"center\"><span style=\" font-size:11pt; color:#9c9c9c;\">是否确认？</span></p>"
                            "</body></html>"));

    m_btnYes = formButton(QStringLiteral("btnYes"), QStringLiteral("white"), QStringLiteral(":/images/yes_button.png"),
                          QStringLiteral(":/images/yes_button_press.png"), tr("确定"), this);
    m_btnNo = formButton(QStringLiteral("btnNo"), QStringLiteral("black"), QStringLiteral(":/images/cancel.png"),
                         QStringLiteral(":/images/cancel_press.png"), tr("取消"), this);

    auto *messageRow = new QHBoxLayout;
    messageRow->setSpacing(iconGap(m_lbContent));
    // the message keeps off the sides, also without its icon
    messageRow->setContentsMargins(12, 0, 12, -1);
    messageRow->addWidget(m_lbIcon);
    messageRow->addWidget(m_lbContent);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(6);
    buttonRow->setSizeConstraint(QLayout::SetFixedSize);
    buttonRow->setContentsMargins(-1, -1, 9, -1);
    buttonRow->addItem(new QSpacerItem(40, 45, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_btnYes);
    buttonRow->addWidget(m_btnNo);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    // the caption bar runs from edge to edge; the rows keep their own margins
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_title);
    column->addLayout(messageRow);
    column->addLayout(buttonRow);

    // No window type: a dialog given a parent lies inside it.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    connect(m_btnYes, &Button::clicked, this, &WarnDlg::agree);
    connect(m_btnNo, &Button::clicked, this, &WarnDlg::disagree);
    setModal(true);
    m_lbContent->setWordWrap(true);
    m_title->setDialogMode(1);
    // one caption for the program's questions and messages; a dialog that
    // is about something else names it
    m_title->setTitle(tr("提示"));
    m_title->hideHelpButton();
    m_title->hideMinButton();
    // Tab walks the answers and the focus ring shows which one Return takes
    for (Button *answer : {m_btnYes, m_btnNo})
        answer->setFocusPolicy(Qt::StrongFocus);
}

void WarnDlg::setText(const QString &text)
{
    m_lbContent->setTextFormat(Qt::PlainText);
    m_lbContent->setText(text);
}

void WarnDlg::setRichText(const QString &html)
{
    m_lbContent->setTextFormat(Qt::RichText);
    m_lbContent->setText(html);
}

void WarnDlg::setTitle(const QString &title)
{
    m_title->setTitle(title);
}

void WarnDlg::hideCancelButton()
{
    m_btnNo->hide();
}

void WarnDlg::hideIcon()
{
    m_lbIcon->hide();
}

void WarnDlg::agree()
{
    accept();
}

void WarnDlg::disagree()
{
    reject();
}

void WarnDlg::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool onNo = m_btnNo->isVisible() && m_btnNo->hasFocus();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Space && (onNo || m_btnYes->hasFocus()))) {
        // the answer holding the keys is the one taken; elsewhere Return agrees
        if (onNo)
            disagree();
        else
            agree();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WarnDlg::fitText()
{
    // a line that a somewhat wider box holds is not broken in two (a
    // failure and its reason); longer ones wrap at a reading width
    ensurePolished();
    m_lbContent->ensurePolished();
    QTextDocument document;
    document.setDefaultFont(m_lbContent->font());
    document.setDocumentMargin(0);
    if (m_lbContent->textFormat() == Qt::PlainText)
        document.setPlainText(m_lbContent->text());
    else
        document.setHtml(m_lbContent->text());
    // the side margins of the box and of its message row, and the icon
    const int around = 24 + (m_lbIcon->isVisibleTo(this) ? m_lbIcon->width() + iconGap(m_lbContent) : 0);
    int widest = kWidestBox;
    if (parentWidget())
        widest = qMin(widest, qMax(width(), parentWidget()->window()->width() - 40));
    const int wanted = qMin(widest, qCeil(document.idealWidth()) + around + 4);
    if (wanted > width())
        resize(wanted, height());
    // a long message (a path, the server's words) makes the box taller
    // instead of being cut at its top and bottom
    QLayout *column = layout();
    column->activate();
    const int needed = column->hasHeightForWidth() ? column->totalHeightForWidth(width())
                                                   : column->totalSizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

void WarnDlg::showEvent(QShowEvent *event)
{
    fitText();
    ModalDialog::showEvent(event);
    // the keys start on 确定, never on the page behind
    m_btnYes->setFocus(Qt::ActiveWindowFocusReason);
}

void WarnDlg::inform(const QString &text, QWidget *parent)
{
    // a caller that names no window means the one in use
    WarnDlg dialog(parent ? parent : windowInUse());
    dialog.setTitle(tr("提示"));
    dialog.setText(text);
    dialog.hideCancelButton();
    dialog.exec();
}
