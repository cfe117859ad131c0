#include "vxratedialog.h"

#include "titlebar.h"
#include "vxrateview.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

VXRateDialog::VXRateDialog(const QModelIndex &index, const VXComment &comment, QWidget *parent)
    : ModalDialog(parent)
    , m_index(index)
{
    resize(300, 239);
    // No window type: given its window the dialog lies inside it, with the
    // title bar and the dark edge of the program's dialogs as its frame.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::WindowModal);
    const QColor formColour = palette().color(QPalette::Window);
    setAutoFillBackground(true);
    QPalette edge = palette();
    edge.setColor(QPalette::Window, QColor(49, 47, 48));
    setPalette(edge);

    m_titleBar = new TitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("title"));
    // the close button cancels the dialog, never the program
    m_titleBar->setDialogMode(1);
    m_titleBar->hideHelpButton();
    m_titleBar->hideMinButton();
    // after the dialog mode, which names the window after the account
    setWindowTitle(tr("评价"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("rateBody"));
    body->setAutoFillBackground(true);
    QPalette form = body->palette();
    form.setColor(QPalette::Window, formColour);
    body->setPalette(form);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(2, 0, 2, 2);
    frame->setSpacing(0);
    frame->addWidget(m_titleBar);
    frame->addWidget(body, 1);

    auto *layout = new QVBoxLayout(body);
    m_rateView = new VXRateView(body);
    m_rateView->setObjectName(QStringLiteral("rateView"));
    m_textEdit = new QTextEdit(body);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setFixedHeight(80);
    // a tab character means nothing in a comment: Tab goes on to 发布 and 取消
    m_textEdit->setTabChangesFocus(true);
    auto *row = new QWidget(body);
    row->setObjectName(QStringLiteral("widget_3"));
    auto *rowLayout = new QHBoxLayout(row);
    auto *send = new QPushButton(tr("发布"), row);
    send->setObjectName(QStringLiteral("btn_comment"));
    auto *cancel = new QPushButton(tr("取消"), row);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    rowLayout->addStretch();
    rowLayout->addWidget(send);
    rowLayout->addWidget(cancel);
    layout->addWidget(m_rateView);
    layout->addWidget(m_textEdit);
    layout->addWidget(row);
    m_rateView->setScore(comment.score.toInt());
    m_textEdit->setPlainText(comment.text);
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Return publishes, also from a star: a star takes its score by click or Space
    send->setDefault(true);
    for (QPushButton *star : m_rateView->buttons())
        star->setAutoDefault(false);
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

void VXRateDialog::changeEvent(QEvent *event)
{
    ModalDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && m_titleBar)
        m_titleBar->setTitle(windowTitle());
}

VXComment VXRateDialog::comment() const
{
    return VXComment(m_textEdit->toPlainText(), QString(), QString(), QString::number(m_rateView->score()));
}
