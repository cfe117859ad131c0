/*
 * Asks for one line of text, such as a name or a password, and accepts it only once it passes the
 * checks. The caller sets the caption, label, start text and checks, runs the dialog and then
 * reads text(). The yes button and Return both lead through agree(), which refuses a name on the
 * list or one the caller's check turns down, and keeps the dialog open. The constructor builds a
 * panel centred by stretching space on all sides.
 */
#include "renamedlg.h"

#include "button.h"
#include "titlebar.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The # selectors match the object names set in the constructor, the dialog's own included: a
// widget renamed there loses its style without any error.
const char *const styleSheetText =
        "*{font-family:\"Microsoft YaHei\";font-size:14px;}\n"
        "#RenameDlg{background-color:rgba(0,0,0,200);}\n"
        "#inputWidget,#buttonWidget{background-color:white;}\n"
        "#buttonWidget{border-bottom-left-radius:5px;border-bottom-right-radius:5px;}\n"
        "#btnYes,#btnNo{border-radius:5px;padding-left:30px;}\n"
        "#btnYes{background-color:#FE4500;}\n"
        "#btnNo{background-color:#D9D9D9;}\n"
        "#lnInput{border:2px solid #F0F0F0;border-radius:5px;}";

QWidget *stripWidget(const QString &name, int minimumHeight, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    widget->setMinimumHeight(minimumHeight);
    widget->setMaximumWidth(400);
    return widget;
}

Button *formButton(const QString &name, int w, int h, const QString &caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(w, h);
    button->setText(caption);
    return button;
}

} // namespace

RenameDlg::RenameDlg(QWidget *parent)
    : FullWindowDialog(parent)
{
    setObjectName(QStringLiteral("RenameDlg"));
    resize(597, 445);
    setStyleSheet(QString::fromLatin1(styleSheetText));

    auto *mainWidget = new QWidget(this);
    mainWidget->setObjectName(QStringLiteral("mainWidget"));
    // The fixed policy keeps the panel at the width it asks for, so the stretching spacers on its
    // left and right take up the rest and centre it.
    mainWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // the program's caption bar over the panel: its title, and a × that
    // closes the dialog as 取消 does (and Escape); it answers to the dialog
    // though it lies in the panel
    m_caption = new TitleBar(this);
    m_caption->setObjectName(QStringLiteral("title"));
    m_caption->setDialogMode(1);
    m_caption->hideHelpButton();
    m_caption->hideMinButton();

    QWidget *inputWidget = stripWidget(QStringLiteral("inputWidget"), 50, mainWidget);
    m_lbName = new QLabel(inputWidget);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lnInput = new QLineEdit(inputWidget);
    m_lnInput->setObjectName(QStringLiteral("lnInput"));
    m_lnInput->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_lnInput->setFixedSize(170, 30);
    m_lnInput->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *inputRow = new QHBoxLayout(inputWidget);
    inputRow->setSpacing(0);
    inputRow->setContentsMargins(0, 0, 0, 0);
    inputRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inputRow->addWidget(m_lbName);
    inputRow->addWidget(m_lnInput);
    inputRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    QWidget *buttonWidget = stripWidget(QStringLiteral("buttonWidget"), 70, mainWidget);
    m_btnYes = formButton(QStringLiteral("btnYes"), 100, 35, tr("确 定"), buttonWidget);
    m_btnNo = formButton(QStringLiteral("btnNo"), 100, 35, tr("取 消"), buttonWidget);
    auto *buttonRow = new QHBoxLayout(buttonWidget);
    buttonRow->setSpacing(20);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_btnYes, 0, Qt::AlignCenter);
    buttonRow->addWidget(m_btnNo, 0, Qt::AlignCenter);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *column = new QVBoxLayout(mainWidget);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(m_caption);
    column->addWidget(inputWidget);
    column->addWidget(buttonWidget);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(125, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(mainWidget);
    row->addItem(new QSpacerItem(124, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    setAutoFillBackground(true);
    // This makes the dialog modal even when it is opened with show() instead of exec().
    setModal(true);
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnNo->setTextColor(QStringLiteral("black"));
    connect(m_btnYes, &Button::clicked, this, &RenameDlg::agree);
    connect(m_btnNo, &Button::clicked, this, &RenameDlg::disagree);
    // the caption bar names the window after the factory; the window keeps its own
    setWindowTitle(QStringLiteral("Vomix"));
    m_lnInput->setFocus();
}

void RenameDlg::setTitle(const QString &title)
{
    m_caption->setTitle(title);
}

void RenameDlg::setLabelText(const QString &text)
{
    m_lbName->setText(text);
}

// Replaces the earlier list. The match in agree() is exact, case included: with Sofa on the list,
// Sofa is refused while sofa goes on to the name check. A current name left on the list is refused
// too, even unchanged.
void RenameDlg::setExistingNames(const QStringList &names)
{
    m_existingNames = names;
}

// The check gets the typed text and returns the message to show, or an empty string to let it
// pass. Without a check only the list counts.
void RenameDlg::setNameCheck(const NameCheck &check)
{
    m_nameCheck = check;
}

// Only the display is masked; text() still returns what was typed.
void RenameDlg::setPasswordMode()
{
    m_lnInput->setEchoMode(QLineEdit::Password);
}

QString RenameDlg::text() const
{
    return m_lnInput->text();
}

void RenameDlg::setText(const QString &text)
{
    m_lnInput->setText(text);
}

// The list is asked first, so the caller's check is not run for a name that is on it. A refusal
// returns without accept(), leaving the text in place to be corrected.
void RenameDlg::agree()
{
    QString refusal;
    if (m_existingNames.contains(m_lnInput->text()))
        refusal = tr("此名称已存在!");
    else if (m_nameCheck)
        refusal = m_nameCheck(m_lnInput->text());
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, tr("提示"), refusal);
        return;
    }
    accept();
}

void RenameDlg::disagree()
{
    reject();
}

void RenameDlg::keyPressEvent(QKeyEvent *event)
{
    // Return takes the name through the check of agree(); Escape cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        agree();
        // Passing the key on as well could let QDialog press a default button on top of agree().
        return;
    }
    FullWindowDialog::keyPressEvent(event);
}

void RenameDlg::showEvent(QShowEvent *event)
{
    FullWindowDialog::showEvent(event);
    // Repeated at each showing, because a dialog shown again could otherwise start with the focus
    // on a button used last time.
    m_lnInput->setFocus();
}

// Rounded outer corners; the mask only depends on the size.
void RenameDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A new bitmap holds undefined pixels, hence the fill. color0 hides a pixel and color1 keeps
    // it; hidden parts take no mouse clicks either.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(rect(), 7, 7);
    // The painter has to let go of the bitmap before setMask() uses it.
    painter.end();
    setMask(mask);
}
