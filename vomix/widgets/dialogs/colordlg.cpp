/*
 * Embeds the toolkit's colour chooser between a title bar and the program's own two buttons. It is
 * a plain widget without a result code: a confirmed colour leaves through colorSelected, and
 * closing by cancel or Escape sends nothing.
 */
#include "colordlg.h"

#include "backonescape.h"
#include "button.h"
#include "titlebar.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

ColorDlg::ColorDlg(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorDlg"));
    resize(600, 500);
    setMinimumSize(600, 500);
    // Equal to the minimum width, so the width is fixed at 600 while the height may grow from 500.
    setMaximumWidth(600);
    setAutoFillBackground(true);
    setWindowTitle(QString());

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    outer->addLayout(column);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title->setFixedHeight(22);
    column->addWidget(m_title);

    // Added empty to hold the place between title and buttons; the chooser, created further down,
    // goes in here.
    auto *dialogLayout = new QVBoxLayout;
    dialogLayout->setObjectName(QStringLiteral("layout"));
    dialogLayout->setSpacing(0);
    column->addLayout(dialogLayout);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(0);
    m_cancel = new Button(this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setText(tr("取消"));
    m_confirm = new Button(this);
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_confirm->setText(tr("确定"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_cancel);
    buttons->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(m_confirm);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(buttons);

    m_title->setDialogMode(1);
    m_title->hideMinButton();
    m_title->hideHelpButton();

    m_dialog = new QColorDialog(this);
    // These flags replace the dialog's window type, making the chooser an ordinary child that the
    // layout can hold instead of a window of its own.
    m_dialog->setWindowFlags(Qt::FramelessWindowHint);
    // The chooser's own buttons are left out because confirm and cancel below take their place.
    m_dialog->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons);
    dialogLayout->addWidget(m_dialog);

    m_confirm->applyDialogStyle(Button::ConfirmRole);
    m_cancel->applyDialogStyle(Button::CancelRole);

    connect(m_cancel, &Button::clicked, this, &QWidget::close);
    // Escape cancels as 取消 does; the chooser inside would take it for
    // itself and hide, leaving an empty frame
    BackOnEscape::install(this, [this] { close(); });
    BackOnEscape::install(m_dialog, [this] { close(); });
    connect(m_confirm, &Button::clicked, this, &ColorDlg::doAccept);
}

void ColorDlg::setCurrentColor(const QColor &color)
{
    m_dialog->setCurrentColor(color);
}

void ColorDlg::doAccept()
{
    // currentColor() follows the chooser live; selectedColor() would be filled only by accepting
    // the chooser itself, which does not happen here.
    emit colorSelected(m_dialog->currentColor());
    close();
}
