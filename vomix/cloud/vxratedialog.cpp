#include "vxratedialog.h"

#include "sendguard.h"
#include "titlebar.h"
#include "vnetwork.h"
#include "vxpostmodel.h"
#include "vxrateview.h"
#include "warndlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using Fendal::VNetwork;

VXRateDialog::VXRateDialog(const QModelIndex &index, const VXComment &comment, QWidget *parent)
    : ModalDialog(parent)
    , m_index(index)
{
    resize(300, 239);
    const CaptionFrame framed = frameUnderCaption(tr("评价"), QStringLiteral("rateBody"));
    m_titleBar = framed.bar;
    QWidget *body = framed.body;
    setWindowModality(Qt::WindowModal);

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
    m_send = new QPushButton(tr("发布"), row);
    m_send->setObjectName(QStringLiteral("btn_comment"));
    auto *cancel = new QPushButton(tr("取消"), row);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    rowLayout->addStretch();
    rowLayout->addWidget(m_send);
    rowLayout->addWidget(cancel);
    layout->addWidget(m_rateView);
    layout->addWidget(m_textEdit);
    layout->addWidget(row);
    m_rateView->setScore(comment.score.toInt());
    m_textEdit->setPlainText(comment.text);
    // what is typed goes on after the comment already there
    m_textEdit->moveCursor(QTextCursor::End);
    connect(m_send, &QPushButton::clicked, this, &VXRateDialog::publish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Return publishes, also from a star: a star takes its score by click or Space
    m_send->setDefault(true);
    for (QPushButton *star : m_rateView->buttons())
        star->setAutoDefault(false);
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

void VXRateDialog::sendThrough(VXPostModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return;
    connect(model, &VXPostModel::commentFinished, this, &VXRateDialog::commentTaken);
    connect(model, &VXPostModel::commentFailed, this, &VXRateDialog::commentRefused);
}

bool VXRateDialog::isSending() const
{
    return SendGuard::isSending(m_send);
}

void VXRateDialog::publish()
{
    if (!m_model) {
        accept();
        return;
    }
    // the post left the list while the dialog was open: there is nothing
    // to comment any more
    if (!m_index.isValid()) {
        ModalDialog::reject();
        return;
    }
    if (!SendGuard::begin(m_send))
        return;
    m_sent = comment();
    QNetworkReply *reply = m_model->postComment(m_index, m_sent);
    // the dialog waits for the answer: a service that never gives one
    // must not keep it
    VNetwork::limitWait(reply);
    SendGuard::endWith(m_send, reply);
}

// Several comments can be on their way at once (one from the list, one from
// the post's page): the dialog follows only the one it sent.
bool VXRateDialog::isAnswerToSent(const VXComment &comment, const QModelIndex &index) const
{
    return isSending() && m_index == index && comment.text == m_sent.text && comment.score == m_sent.score;
}

void VXRateDialog::commentTaken(const VXComment &comment, const QModelIndex &index)
{
    if (isAnswerToSent(comment, index))
        accept();
}

void VXRateDialog::commentRefused(const VXComment &comment, const QModelIndex &index, const QString &reason)
{
    if (!isAnswerToSent(comment, index))
        return;
    // the dialog stays with what was typed; 发布 comes back with the end of
    // the request, right after this
    WarnDlg::inform(tr("评论失败：") + reason, window());
    // the box hands the keys back to whatever held them at 发布, which the
    // send had switched off: they go on in the text, after what is there
    if (m_textEdit->isVisible()) {
        m_textEdit->setFocus(Qt::OtherFocusReason);
        m_textEdit->moveCursor(QTextCursor::End);
    }
}

void VXRateDialog::reject()
{
    // a comment on its way is answered before the dialog goes, so that its
    // refusal still finds the text it was written in; the wait ends with the
    // command's time-out at the latest
    if (isSending())
        return;
    ModalDialog::reject();
}

VXComment VXRateDialog::comment() const
{
    return VXComment(m_textEdit->toPlainText(), QString(), QString(), QString::number(m_rateView->score()));
}
