/*
 * Edits which libraries a client has and which of them it may change, and sends the choice as one
 * command. setLibraries() builds the rows and must run before setSelection(), which ticks boxes
 * that already exist. m_libBoxes and m_rightBoxes run in parallel: the same index in both is one
 * row. confirm() turns the ticked rows into two comma-separated lists in matching order, the form
 * setSelection() reads, and emits libChanged() when the server accepts.
 */
#include "libselect.h"

#include "button.h"
#include "titlebar.h"
#include "warndlg.h"

#include "vcommand.h"
#include "vnetwork.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

LibSelect::LibSelect(QWidget *parent)
    : QDialog(parent)
{
    // The window has no system frame; the TitleBar below takes its place.
    setWindowFlags(Qt::FramelessWindowHint);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 5);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_title->hideMinButton();
    m_title->hideHelpButton();
    main->addWidget(m_title);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // the boxes take the keys, not the area that holds them
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *contents = new QWidget(scroll);
    contents->setStyleSheet(QStringLiteral("background-color: white;"));
    m_layout = new QVBoxLayout(contents);
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setContentsMargins(6, 0, 6, 0);
    m_layout->addStretch();
    scroll->setWidget(contents);
    main->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnYes = new Button(this);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnYes->setText(tr("确定"));
    m_btnYes->setFixedSize(69, 29);
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnYes->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                        QStringLiteral(":/images/yes_button_press.png"));
    m_btnNo = new Button(this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    m_btnNo->setText(tr("取消"));
    m_btnNo->setFixedSize(69, 29);
    m_btnNo->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                       QStringLiteral(":/images/cancel_press.png"));
    buttons->addWidget(m_btnYes);
    buttons->addWidget(m_btnNo);
    main->addLayout(buttons);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.width() / 2, area.height() / 2);
    }

    connect(m_btnYes, &Button::clicked, this, &LibSelect::confirm);
    connect(m_btnNo, &Button::clicked, this, &LibSelect::cancel);
}

void LibSelect::setLibraries(const QMap<QString, QString> &libraries)
{
    // The map is walked in key order, so the rows stand in that order and not in the order of the
    // names.
    for (auto it = libraries.cbegin(); it != libraries.cend(); ++it) {
        // These two get no row, so a box index is not a position in the map.
        if (it.value() == tr("拍照产品") || it.value() == tr("窗户设计"))
            continue;
        auto *row = new QHBoxLayout;
        // Made without a parent: adding the row to m_layout gives both boxes to the contents
        // widget, which then owns them.
        auto *library = new QCheckBox(it.value());
        auto *right = new QCheckBox(tr("可编辑"));
        // Hidden, yet still in use: setSelection() stores the right in its check mark and
        // confirm() sends it from there.
        right->setVisible(false);
        right->setEnabled(false);
        row->addWidget(library);
        row->addWidget(right);
        m_layout->addLayout(row);
        m_libBoxes.append(library);
        m_rightBoxes.append(right);
        connect(library, &QCheckBox::stateChanged, this, &LibSelect::stateChanged);
        connect(right, &QCheckBox::stateChanged, this, &LibSelect::editChange);
    }
    // every library in view: the rows, the title bar and the buttons, up
    // to the screen's height, beyond which the list scrolls
    ensurePolished();
    QWidget *contents = m_layout->parentWidget();
    int height = layout()->contentsMargins().top() + layout()->contentsMargins().bottom()
                 + m_title->sizeHint().height() + contents->sizeHint().height() + m_btnYes->height()
                 + 2 * layout()->spacing() + 4;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        height = qMin(height, screen->availableGeometry().height() * 3 / 4);
    // The floor is 30 pixels for each box and for two rows more: 5 boxes give at least 210.
    setFixedSize(300, qMax(height, (m_libBoxes.size() + 2) * 30));
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored; the focus then stays where the user left it.
void LibSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // each opening starts on the first library, or on 确定 when there is none
    if (!event->spontaneous()) {
        if (!m_libBoxes.isEmpty())
            m_libBoxes.first()->setFocus(Qt::OtherFocusReason);
        else
            m_btnYes->setFocus(Qt::OtherFocusReason);
    }
}

void LibSelect::keyPressEvent(QKeyEvent *event)
{
    // Return on a box gives 确定, as a press on it would
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, so that one is masked out; with
    // Shift or Ctrl held the key goes on to QDialog.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // a key typed while the change was sent comes after it: the form
        // is shut by then and sends nothing more
        if (isVisible() && m_btnYes->isEnabled())
            confirm();
        // Stops here even when nothing was confirmed, so that QDialog does not use the key to
        // press a default button.
        return;
    }
    QDialog::keyPressEvent(event);
}

// Libraries are matched by name, rights by the position of that name: "A,B" with "0,1" ticks both
// and makes only B editable.
void LibSelect::setSelection(const QString &libs, const QString &rights)
{
    const QStringList libParts = libs.split(QLatin1Char(','));
    const QStringList rightParts = rights.split(QLatin1Char(','));
    // With fewer rights than names no right is applied: "A,B" with "1" leaves both uneditable. The
    // check also keeps rightParts.at(position) in range, since position is below libParts.size().
    const bool rightsApply = rightParts.size() >= libParts.size();
    for (int i = 0; i < m_libBoxes.size(); ++i) {
        const int position = libParts.indexOf(m_libBoxes.at(i)->text());
        // A changed tick runs stateChanged(), as a click would, and so enables or disables the
        // right box of the row.
        m_libBoxes.at(i)->setChecked(position >= 0);
        const bool editable = rightsApply && position >= 0 && rightParts.at(position).toInt() != 0;
        m_rightBoxes.at(i)->setChecked(editable);
    }
}

void LibSelect::confirm()
{
    if (!m_changed) {
        close();
        return;
    }
    QStringList libs;
    QStringList rights;
    bool anyRight = false;
    for (int i = 0; i < m_libBoxes.size(); ++i) {
        if (!m_libBoxes.at(i)->isChecked())
            continue;
        // Both lists grow together and only for ticked rows: A editable, B unticked and C merely
        // ticked give "A,C" and "1,0".
        libs << m_libBoxes.at(i)->text();
        const bool editable = m_rightBoxes.at(i)->isChecked();
        rights << (editable ? QStringLiteral("1") : QStringLiteral("0"));
        anyRight = anyRight || editable;
    }
    if (anyRight) {
        WarnDlg warning(parentWidget());
        warning.setText(tr("开通此权限的账号用户可自由在厂家账号中添加删除修改厂家的产品信息，请慎重选择！"));
        // Refusing the warning does not stop the save: the libraries are still sent, with each
        // right set to 0.
        if (warning.exec() != QDialog::Accepted) {
            for (QString &right : rights)
                right = QStringLiteral("0");
        }
    }
    const QString libText = libs.join(QLatin1Char(','));
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("change_client_lib"))
                                                   .add(QStringLiteral("libs"), libText)
                                                   .add(QStringLiteral("id"), m_clientId)
                                                   .add(QStringLiteral("right"), rights.join(QLatin1Char(','))),
                                           false);
    // Only the exact text "yes" counts as saved; another reply, an empty one included, is shown
    // after the error words.
    if (reply == QLatin1String("yes")) {
        emit libChanged(libText);
    } else {
        WarnDlg failure(window());
        failure.setText(tr("保存出错:") + reply);
        failure.exec();
    }
    // Closes after a failure as well, so a retry means opening the form again.
    close();
}

void LibSelect::cancel()
{
    close();
}

void LibSelect::stateChanged(int)
{
    boxChanged(sender());
}

// The index sent with sEdit is the row, the same as in m_libBoxes. sender() is set only while a
// signal is being handled, so a direct call would give -1.
void LibSelect::editChange(int state)
{
    emit sEdit(m_rightBoxes.indexOf(qobject_cast<QCheckBox *>(sender())), state);
    boxChanged(sender());
}

// A right box is not in m_libBoxes, so it yields -1 and only sets the flag. For a library box, the
// right box is enabled to match its tick. Unticking leaves the mark in the right box, but
// confirm() skips unticked rows, so that right is not sent.
void LibSelect::boxChanged(QObject *box)
{
    m_changed = true;
    const int index = m_libBoxes.indexOf(qobject_cast<QCheckBox *>(box));
    if (index >= 0)
        m_rightBoxes.at(index)->setEnabled(m_libBoxes.at(index)->isChecked());
}
