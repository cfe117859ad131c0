/*
 * Builds a dialog from nested widgets: a translucent label fills the dialog, and a column with the
 * title strip and the panel sits inside it where the stretches of the Look put it. The constructor
 * leaves the title blank and the field row empty; a subclass fills them afterwards through
 * setTitle(), fieldRow(), makeCaption() and setFirstField(). The Look is read during construction
 * and not kept. A click on confirm, or a plain Return, ends in the subclass's onConfirmClicked(),
 * while cancel and the caption's button go straight to close().
 */
#include "caseoverlaydialog.h"
#include "plaintext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CaseOverlayDialog::CaseOverlayDialog(QWidget *parent, const Look &look)
    : FullWindowDialog(parent)
{
    setAutoFillBackground(true);
    // The rules select by object name, so each setObjectName() below must match a selector in
    // styleSheetFor(), or the widget loses its look.
    setStyleSheet(styleSheetFor(look));

    auto *screenBack = new QLabel(this);
    screenBack->setObjectName(QStringLiteral("screenBack"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(screenBack);

    auto *titleBack = new QLabel(screenBack);
    titleBack->setObjectName(QStringLiteral("titleBack"));
    titleBack->setFixedSize(400, 50);
    auto *titleRow = new QHBoxLayout(titleBack);
    titleRow->setContentsMargins(20, 0, 20, 0);
    m_lblTitle = new QLabel(titleBack);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_btnClose = new QPushButton(titleBack);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(30, 30);
    titleRow->addWidget(m_lblTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_btnClose);

    auto *contentBack = new QLabel(screenBack);
    contentBack->setObjectName(QStringLiteral("contentBack"));
    contentBack->setFixedSize(400, 200);
    auto *content = new QVBoxLayout(contentBack);
    // Created without a parent; addLayout() makes it part of the panel's layout, which then owns
    // it, while the pointer is kept for subclasses to fill the row.
    m_fieldRow = new QHBoxLayout;
    m_fieldRow->setContentsMargins(10, 10, 10, 10);
    content->addLayout(m_fieldRow);
    content->addSpacing(15);
    auto *buttons = new QHBoxLayout;
    m_btnConfirm = new QPushButton(look.confirmText, contentBack);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnCancel = new QPushButton(look.cancelText, contentBack);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(m_btnConfirm);
    buttons->addSpacing(20);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    content->addLayout(buttons);
    content->addSpacing(15);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(titleBack);
    column->addWidget(contentBack);
    // The free height is shared 1 above to belowStretch below: 1 centres the column, 4 leaves a
    // fifth of the free height above it. rightStretch does the same for the width.
    column->addStretch(look.belowStretch);
    auto *centre = new QHBoxLayout(screenBack);
    centre->addStretch(1);
    centre->addLayout(column);
    centre->addStretch(look.rightStretch);

    // Return confirms; the caption's close button is for the mouse, so Tab
    // and the first focus go to the fields and buttons
    m_btnConfirm->setDefault(true);
    m_btnClose->setFocusPolicy(Qt::NoFocus);

    // The pointer to a virtual member is resolved at the call, so the subclass's override runs
    // although the function is pure here.
    connect(m_btnConfirm, &QPushButton::clicked, this, &CaseOverlayDialog::onConfirmClicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::close);
}

QString CaseOverlayDialog::styleSheetFor(const Look &look)
{
    // The three-string arg() fills all markers in one pass, so a percent sign inside one value is
    // not taken for a marker. closeRule goes in as bare declarations, and captionName without its
    // "#".
    return QStringLiteral(
                   "*{font-family:\"Microsoft YaHei\";font-size: 16px;color: black;}"
                   "%1{background-color: transparent;}"
                   "#screenBack{background-color: rgba(0,0,0,200);}"
                   "#titleBack{background-color: rgb(255,68,0);border-top-left-radius: 5px;"
                   "border-top-right-radius: 5px;}"
                   "#lblTitle, #btnClose{background-color: transparent;color:rgb(255,255,255);}"
                   "#contentBack{background-color: white;border-bottom-left-radius: 5px;"
                   "border-bottom-right-radius: 5px;}"
                   "#btnConfirm{min-width: 102px;min-height: 40px;background-color: rgb(255,68,0); "
                   "color: white; border-radius:5px;}"
                   "#btnCancel{min-width: 102px;min-height: 40px;background-color: rgb(218,218,218); "
                   "color: rgb(0,0,0);border-radius:5px;}"
                   "#btnClose{%2}"
                   "#%3{font-size:13px; color:rgb(102,102,102)}")
            .arg(look.className, look.closeRule, look.captionName);
}

void CaseOverlayDialog::showEvent(QShowEvent *event)
{
    FullWindowDialog::showEvent(event);
    // isVisibleTo() asks about the field relative to this dialog, so one that a subclass has
    // hidden is passed over in favour of the confirm button.
    QWidget *first = m_firstField && m_firstField->isVisibleTo(this) ? m_firstField : m_btnConfirm;
    first->setFocus(Qt::OtherFocusReason);
    // Selecting the text lets typing replace a preset name at once; any other kind of widget just
    // takes the focus.
    if (auto *edit = qobject_cast<QLineEdit *>(first))
        edit->selectAll();
}

void CaseOverlayDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog finds its default button only where the dialog is a window of
    // its own; lying inside its window, it takes Return here
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that bit is masked out; Shift or Ctrl
    // with Return still goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_btnConfirm->isVisible()
        && m_btnConfirm->isEnabled()) {
        m_btnConfirm->click();
        return;
    }
    FullWindowDialog::keyPressEvent(event);
}

QString CaseOverlayDialog::title() const
{
    return m_lblTitle->text();
}

void CaseOverlayDialog::setTitle(const QString &title)
{
    PlainText::show(m_lblTitle, title);
}

QLabel *CaseOverlayDialog::makeCaption(const QString &objectName, const QString &text)
{
    // The dialog is only the first parent: adding the caption to the field row moves it to the
    // panel. Its name must equal the Look's captionName to get the small grey text.
    auto *caption = new QLabel(text, this);
    caption->setObjectName(objectName);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}
