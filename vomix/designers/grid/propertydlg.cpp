/*
 * Builds a modal dialog for a name, a display mode, two flips and a rotation in quarter turns. The
 * caller fills it through the setters and reads the choice back through the getters. The angle is
 * held as a count from 0 to 3 that setAngle and setRotate keep in range and showAngle puts on a
 * button. Changes of mode, flip and rotation are also passed on while the dialog is open, so
 * setters that change a value trigger them too.
 */
#include "propertydlg.h"

#include "button.h"
#include "combobox.h"
#include "titlebar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QLabel *formLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // The font size comes from this span, which is why the label is set to rich text.
    label->setText(QStringLiteral("<span style=\"font-size:11pt;\">%1</span>").arg(text));
    return label;
}

Button *textButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setAlignment(Qt::AlignCenter);
    return button;
}

} // namespace

PropertyDlg::PropertyDlg(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("PropertyDlg"));
    setWindowTitle(QStringLiteral("Vomix"));
    setModal(true);
    setAutoFillBackground(true);
    resize(326, 160);
    // The height is fixed, while the width of 326 is a starting size.
    setFixedHeight(160);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(3, 0, 3, 3);

    // The window is frameless, so this bar stands in for the system's title bar.
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("属性"));
    m_title->setFixedHeight(25);
    m_title->setDialogMode(1);
    layout->addWidget(m_title);

    auto *grid = new QGridLayout;
    QLabel *nameLabel = formLabel(tr("名称："), this);
    nameLabel->setObjectName(QStringLiteral("lbName"));
    nameLabel->setMinimumHeight(30);
    nameLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(nameLabel, 0, 0);
    m_name = new comboBox(this);
    m_name->setObjectName(QStringLiteral("lnName"));
    // The completer works on the combo box's own model, so names added to the list later are
    // suggested as well.
    m_name->setCompleter(new QCompleter(m_name->model(), m_name));
    grid->addWidget(m_name, 0, 1);
    QLabel *typeLabel = formLabel(tr("显示方式："), this);
    typeLabel->setObjectName(QStringLiteral("lbType"));
    grid->addWidget(typeLabel, 1, 0);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cbType"));
    m_type->setDuplicatesEnabled(false);
    m_type->setMinimumHeight(30);
    // The position in this list is the value that type() returns and setType() takes. Reordering
    // the entries would change the meaning of values already in use; new ones belong at the end.
    m_type->addItems({ tr("自动伸缩"), tr("自动裁剪"), tr("按比例绘制"), tr("等高缩放"), tr("等宽缩放") });
    grid->addWidget(m_type, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 2);
    layout->addLayout(grid);

    auto *flips = new QHBoxLayout;
    // A margin of -1 leaves the top and bottom to the widget style.
    flips->setContentsMargins(3, -1, 3, -1);
    QLabel *flipLabel = formLabel(tr("图片翻转："), this);
    flipLabel->setObjectName(QStringLiteral("label"));
    flipLabel->setFixedHeight(30);
    flips->addWidget(flipLabel);
    m_horizontal = new QCheckBox(tr("水平"), this);
    m_horizontal->setObjectName(QStringLiteral("ckbHorizontal"));
    m_vertical = new QCheckBox(tr("垂直"), this);
    m_vertical->setObjectName(QStringLiteral("ckbVertical"));
    flips->addWidget(m_horizontal);
    flips->addWidget(m_vertical);
    m_right = textButton(QStringLiteral("btnRight"), tr("旋转"), this);
    m_right->setTextColors(QStringLiteral("blue"), QStringLiteral("gray"), QStringLiteral("blue"));
    flips->addWidget(m_right);
    // Shows the current angle; the turning is done by the button before it.
    m_angleButton = textButton(QStringLiteral("btnAngle"), tr("90度"), this);
    flips->addWidget(m_angleButton);
    layout->addLayout(flips);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 0, 3, 0);
    buttons->addItem(new QSpacerItem(15, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_yes = textButton(QStringLiteral("btnYes"), tr("确定"), this);
    m_yes->setFixedSize(70, 30);
    m_yes->setImages(QStringLiteral(":/images/yes_exit.png"), QStringLiteral(":/images/yes_enter.png"),
                     QStringLiteral(":/images/yes_press.png"));
    m_yes->setTextColor(QStringLiteral("white"));
    m_yes->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_no = textButton(QStringLiteral("btnNo"), tr("取消"), this);
    m_no->setFixedSize(70, 30);
    m_no->setImages(QStringLiteral(":/images/no_exit.png"), QStringLiteral(":/images/no_enter.png"),
                    QStringLiteral(":/images/no_press.png"));
    m_no->setTextColor(QStringLiteral("black"));
    m_no->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    layout->addLayout(buttons);

    connect(m_yes, &Button::clicked, this, &QDialog::accept);
    // Slots run in the order they were connected, so the name is added after accept() has set the
    // result. The dialog still exists then, as accept() hides it without ending the click.
    connect(m_yes, &Button::clicked, this, &PropertyDlg::addDefaultName);
    connect(m_no, &Button::clicked, this, &QDialog::reject);
    // Connected after the list was filled, because adding the first entry changes the current
    // index and would already report a change.
    connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this, &PropertyDlg::typeChange);
    connect(m_horizontal, &QCheckBox::stateChanged, this, &PropertyDlg::horiChange);
    connect(m_vertical, &QCheckBox::stateChanged, this, &PropertyDlg::vertiChange);
    // Connected before setRotate, so a directly connected receiver of rotate runs while m_angle
    // still holds the old value.
    connect(m_right, &Button::clicked, this, &PropertyDlg::rotate);
    connect(m_right, &Button::clicked, this, &PropertyDlg::setRotate);
}

QStringList PropertyDlg::builtInNames()
{
    return comboBox::fixedNames();
}

QString PropertyDlg::name() const
{
    return m_name->currentText();
}

int PropertyDlg::type() const
{
    // Gives -1 when no entry is selected.
    return m_type->currentIndex();
}

bool PropertyDlg::isHorizontal() const
{
    return m_horizontal->isChecked();
}

bool PropertyDlg::isVertical() const
{
    return m_vertical->isChecked();
}

void PropertyDlg::setName(const QString &name)
{
    m_name->setCurrentText(name);
}

void PropertyDlg::setType(int type)
{
    m_type->setCurrentIndex(type);
}

void PropertyDlg::setHorizontal(bool on)
{
    m_horizontal->setChecked(on);
}

void PropertyDlg::setVertical(bool on)
{
    m_vertical->setChecked(on);
}

void PropertyDlg::setAngle(int quarterTurns)
{
    // The second modulo brings negative turns into range: -1 becomes 3, shown as 270 degrees, and
    // 5 becomes 1.
    m_angle = ((quarterTurns % 4) + 4) % 4;
    showAngle();
}

void PropertyDlg::showAngle()
{
    static const char *const texts[] = { "0度", "90度", "180度", "270度" };
    // The table has four entries, so m_angle must lie between 0 and 3 here.
    m_angleButton->setText(tr(texts[m_angle]));
}

void PropertyDlg::setRotate()
{
    // After 270 degrees the next click returns to 0.
    m_angle = (m_angle + 1) % 4;
    showAngle();
}

void PropertyDlg::addDefaultName()
{
    m_name->addDefaultName(m_name->currentText());
}

void PropertyDlg::keyPressEvent(QKeyEvent *event)
{
    // Replaces QDialog's own key handling: Enter accepts whichever button has the focus, and
    // Escape, like other keys arriving here, is ignored and does not close the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        accept();
    else
        event->ignore();
}
