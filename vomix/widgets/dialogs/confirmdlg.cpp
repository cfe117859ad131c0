/*
 * Puts a yes/no question on a card and turns clicks and keys into the dialog's result. The
 * constructor stacks the title strip, the question and the button row into one card and centres it
 * with expanding spacers. The buttons and the answer keys end in agree() or disagree(), which
 * finish the dialog through accept() and reject(). A close request goes another way: closeEvent()
 * sets the flag that isClosed() reports. The setters change only captions, colours and flags, so
 * they leave these paths as they are.
 */
#include "confirmdlg.h"

#include "button.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The selectors match the object names given in the constructor, so a widget renamed there loses
// its look without any error. The text is read with fromLatin1() and has to stay plain ASCII.
const char *const styleSheetText =
        "*{font-family:\"Microsoft YaHei\";font-size:14px;}\n"
        "#ConfirmDlg{background-color:rgba(0,0,0,200);}\n"
        "#titleWidget{background-color:#FE4500;border-top-left-radius:5px;border-top-right-radius:5px;}\n"
        "#mainWidget,#buttonWidget{background-color:white;}\n"
        "#buttonWidget{border-bottom-left-radius:5px;border-bottom-right-radius:5px;}\n"
        "#mainWidget{padding-top:20px;}\n"
        "#btnClose{background-image:url(\":images/product_close.png\");background-repeat:no-repeat;"
        "background-position:center;}\n"
        "#lbName{font-size:16px;font-weight:bold;}\n"
        "#lblTitle{color:white;}\n"
        "#btnYes,#btnNo{border-radius:5px;padding-left:30px;}\n"
        "#btnYes{background-color:#FE4500;}\n"
        "#btnNo{background-color:#D9D9D9;}";

// The name is what the style sheet selects by. With the size fixed, the expanding spacers take up
// the spare room and the panel keeps its measure.
QWidget *fixedWidget(const QString &name, int w, int h, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setFixedSize(w, h);
    return widget;
}

// `parent` owns the button. An empty caption suits a button that shows only a picture from the
// style sheet, as btnClose does.
Button *formButton(const QString &name, int w, int h, const QString &caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(w, h);
    button->setText(caption);
    return button;
}

} // namespace

ConfirmDlg::ConfirmDlg(QWidget *parent)
    : FullWindowDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmDlg"));
    // Replaces the size the base constructor took over. A dialog lying inside a visible parent
    // gets the parent's size back in setVisible().
    resize(618, 392);
    setStyleSheet(QString::fromLatin1(styleSheetText));
    setWindowTitle(QStringLiteral("Vomix"));

    m_mainFrame = new QFrame(this);
    m_mainFrame->setObjectName(QStringLiteral("mainFrame"));
    m_mainFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_mainFrame->setFixedWidth(460);
    m_mainFrame->setMinimumHeight(0);
    m_mainFrame->setMaximumHeight(200);

    QWidget *titleWidget = fixedWidget(QStringLiteral("titleWidget"), 460, 50, m_mainFrame);
    m_lblTitle = new QLabel(titleWidget);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setMinimumWidth(100);
    m_btnClose = formButton(QStringLiteral("btnClose"), 24, 24, QString(), titleWidget);
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(10, 5, 10, 5);
    titleRow->addWidget(m_lblTitle);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleRow->addWidget(m_btnClose);

    // The question has 320 pixels to wrap in: 460 less two margins of 30 and two spacers of 40.
    QWidget *mainWidget = fixedWidget(QStringLiteral("mainWidget"), 460, 60, m_mainFrame);
    m_lbName = new QLabel(mainWidget);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setAlignment(Qt::AlignCenter);
    m_lbName->setWordWrap(true);
    auto *questionRow = new QHBoxLayout(mainWidget);
    questionRow->setSpacing(0);
    questionRow->setContentsMargins(30, 0, 30, 0);
    questionRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    questionRow->addWidget(m_lbName);
    questionRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto *frameColumn = new QVBoxLayout(m_mainFrame);
    frameColumn->setSpacing(0);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    frameColumn->addWidget(titleWidget);
    frameColumn->addWidget(mainWidget);

    // A child of the dialog, not of m_mainFrame: the outer column sets it right below the frame
    // with no spacing, so the two look like one card, 50 + 60 + 90 = 200 pixels high.
    QWidget *buttonWidget = fixedWidget(QStringLiteral("buttonWidget"), 460, 90, this);
    m_btnYes = formButton(QStringLiteral("btnYes"), 100, 35, tr("确 定"), buttonWidget);
    m_btnNo = formButton(QStringLiteral("btnNo"), 100, 35, tr("取 消"), buttonWidget);
    auto *buttonRow = new QHBoxLayout(buttonWidget);
    buttonRow->setSpacing(20);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // Equal spacers on both sides keep the buttons centred, also when only one of them is left
    // showing.
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_btnYes);
    buttonRow->addWidget(m_btnNo);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Made without a parent, as addLayout() below hands it to the row, and its widgets end up as
    // children of the dialog.
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(m_mainFrame);
    column->addWidget(buttonWidget);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(75, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(column);
    row->addItem(new QSpacerItem(75, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // A given parent keeps the dialog inside it at its size, dimming what
    // lies beneath (FullWindowDialog).
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnNo->setTextColor(QStringLiteral("black"));
    setText(tr("删除后，该操作将无法恢复，确认？"));
    m_closed = false;
    connect(m_btnYes, &Button::clicked, this, &ConfirmDlg::agree);
    connect(m_btnNo, &Button::clicked, this, &ConfirmDlg::disagree);
    // The × gives the same result as 取 消, unlike a close request from the window system, which
    // comes in through closeEvent().
    connect(m_btnClose, &Button::clicked, this, &ConfirmDlg::disagree);
    setModal(true);

    // Tab walks the answers and the focus ring shows which one Return takes;
    // the card casts no shadow: the dimmed window around it sets it off, and
    // a shadow of the title half alone showed as a dark strip at its side
    for (Button *answer : {m_btnYes, m_btnNo})
        answer->setFocusPolicy(Qt::StrongFocus);
    // Escape and 取 消 do what the × does: Tab stops at the answers only
    m_btnClose->setFocusPolicy(Qt::NoFocus);
}

// Runs at each showing, so a dialog used again starts on 确 定 even if 取 消 had the focus last.
void ConfirmDlg::showEvent(QShowEvent *event)
{
    FullWindowDialog::showEvent(event);
    // the keys start on 确 定, the answer Return gives
    m_btnYes->setFocus(Qt::ActiveWindowFocusReason);
}

void ConfirmDlg::setTitle(const QString &title)
{
    m_lblTitle->setText(title);
}

void ConfirmDlg::setText(const QString &text)
{
    m_lbName->setText(text);
}

// `colour` is anything a style sheet takes after "color:", such as "red" or "#FE4500". The label's
// own sheet adds to the dialog's, so the bold 16 pixel font stays.
void ConfirmDlg::setTextColor(const QString &colour)
{
    m_lbName->setStyleSheet(QStringLiteral("color:") + colour);
}

// Only the captions change: the first button still agrees and the second still rejects, whatever
// they say.
void ConfirmDlg::setButtonTexts(const QString &yes, const QString &no)
{
    m_btnYes->setText(yes);
    m_btnNo->setText(no);
}

// Qt hides a widget whose window flags change, so this belongs before the dialog is shown. The
// flags given here replace the earlier set instead of adding to it.
void ConfirmDlg::setStaysOnTop()
{
    // Taken before the flags change, as that can move or resize the window.
    const QRect keep = geometry();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowStaysOnTopHint);
    setGeometry(keep);
}

// Removes the button only: Escape and the × still reject. A hidden button cannot hold the focus,
// so Return then agrees.
void ConfirmDlg::hideCancelButton()
{
    m_btnNo->hide();
}

void ConfirmDlg::agree()
{
    accept();
}

void ConfirmDlg::disagree()
{
    reject();
}

// Return and Enter agree unless 取 消 has the focus; Space counts only while one of the two answers
// has it. With the focus on 取 消 all three keys reject.
void ConfirmDlg::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool onNo = m_btnNo->hasFocus();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Space && (onNo || m_btnYes->hasFocus()))) {
        // the answer holding the keys is the one taken; elsewhere Return agrees
        if (onNo)
            disagree();
        else
            agree();
        return;
    }
    // QDialog turns Escape into reject(), so that key must keep getting here.
    QDialog::keyPressEvent(event);
}

// The event arrives accepted, so the dialog hides although QDialog's handler, which would call
// reject(), is not run.
void ConfirmDlg::closeEvent(QCloseEvent *event)
{
    // Hides without rejecting: exec() keeps the 0 every run starts with.
    Q_UNUSED(event)
    m_closed = true;
}
