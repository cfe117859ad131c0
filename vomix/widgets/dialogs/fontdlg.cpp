/*
 * Sets Qt's font dialog, stripped of its own buttons and window frame, between a title bar and a
 * pair of buttons. setCurrentFont() preselects a font; confirming reads the current one back,
 * emits it and closes. Cancel and Escape close without a signal, so a listener hears only of a
 * confirmed choice.
 */
#include "fontdlg.h"

#include "backonescape.h"
#include "button.h"
#include "titlebar.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

FontDlg::FontDlg(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Fontdlg"));
    resize(379, 315);
    setWindowTitle(QStringLiteral("Form"));

    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    // Read first so that the style's own bottom margin survives; the top one goes to 0 to let the
    // title bar reach the edge.
    const QMargins defaults = column->contentsMargins();
    column->setContentsMargins(3, 0, 3, defaults.bottom());

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    column->addWidget(m_title);

    auto *dialogLayout = new QVBoxLayout;
    dialogLayout->setObjectName(QStringLiteral("layout"));
    dialogLayout->setSpacing(0);
    column->addLayout(dialogLayout);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    m_confirm = new Button(this);
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_confirm->setText(tr("确定"));
    m_cancel = new Button(this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setText(tr("取消"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);

    m_title->setDialogMode(1);
    m_title->hideMinButton();

    m_dialog = new QFontDialog(this);
    // The Qt-drawn dialog is needed because a native one cannot be placed in a layout. Its buttons
    // would double the two below.
    m_dialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Drops the dialog window type, so the chooser becomes a plain child widget rather than a
    // window of its own.
    m_dialog->setWindowFlags(Qt::FramelessWindowHint);
    dialogLayout->addWidget(m_dialog);

    m_confirm->applyDialogStyle(Button::ConfirmRole);
    m_cancel->applyDialogStyle(Button::CancelRole);

    connect(m_cancel, &Button::clicked, this, &QWidget::close);
    // Escape cancels as 取消 does; the chooser inside would take it for
    // itself and hide, leaving an empty frame
    BackOnEscape::install(this, [this] { close(); });
    BackOnEscape::install(m_dialog, [this] { close(); });
    connect(m_confirm, &Button::clicked, this, &FontDlg::okBtnClicked);
}

void FontDlg::setCurrentFont(const QFont &font)
{
    m_dialog->setCurrentFont(font);
}

void FontDlg::okBtnClicked()
{
    // Sent before closing, so directly connected slots run while the widget is still open.
    emit sSelectedFont(m_dialog->currentFont());
    close();
}
