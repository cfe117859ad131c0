/*
 * Shows one feedback report as a row that is either waiting for a reply, with an input and a send
 * button, or answered, with the reply and its time in blue. setFeedback picks the state from the
 * data it gets. backReply sends what was typed and, on success, moves the row to the answered
 * state through showAnswer without a reload. showReply brings the input back on an answered row.
 * The id kept by setFeedback ties a pending answer to the report it was written for.
 */
#include "feedbackdetail.h"

#include "button.h"
#include "plaintext.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "warndlg.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;

FeedbackDetail::FeedbackDetail(QWidget *parent)
    : QWidget(parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);

    auto *line1 = new QHBoxLayout;
    m_lbFeedbackTime = new QLabel(this);
    m_lbFeedbackTime->setObjectName(QStringLiteral("lbFeedbackTime"));
    m_lbFeedbackTime->setFixedWidth(160);
    line1->addWidget(m_lbFeedbackTime);
    auto *label2 = new QLabel(tr("<html><head/><body><p>反馈</p></body></html>"), this);
    label2->setObjectName(QStringLiteral("label_2"));
    label2->setFixedWidth(50);
    line1->addWidget(label2);
    line1->addStretch();
    column->addLayout(line1);

    m_lbFeed = new QLabel(this);
    m_lbFeed->setObjectName(QStringLiteral("lbFeed"));
    column->addWidget(m_lbFeed);

    auto *line3 = new QHBoxLayout;
    m_lbReplyTime = new QLabel(this);
    m_lbReplyTime->setObjectName(QStringLiteral("lbReplyTime"));
    m_lbReplyTime->setFixedWidth(160);
    line3->addWidget(m_lbReplyTime);
    m_btnShowReply = new Button(this);
    m_btnShowReply->setObjectName(QStringLiteral("btnShowReply"));
    m_btnShowReply->setFixedWidth(50);
    m_btnShowReply->setText(tr("回复"));
    m_btnShowReply->setTextColor(QStringLiteral("blue"));
    line3->addWidget(m_btnShowReply);
    line3->addStretch();
    column->addLayout(line3);

    m_lbReply = new QLabel(this);
    m_lbReply->setObjectName(QStringLiteral("lbReply"));
    column->addWidget(m_lbReply);

    auto *line5 = new QHBoxLayout;
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setFixedWidth(500);
    line5->addWidget(m_lineEdit);
    m_btnReply = new Button(this);
    m_btnReply->setObjectName(QStringLiteral("btnReply"));
    m_btnReply->setMinimumWidth(40);
    m_btnReply->setText(tr("回复"));
    m_btnReply->setTextColor(QStringLiteral("white"));
    m_btnReply->setImages(QStringLiteral(":images/enter.png"), QStringLiteral(":images/enter.png"),
                          QStringLiteral(":images/enter.png"));
    line5->addWidget(m_btnReply);
    line5->addStretch();
    column->addLayout(line5);

    connect(m_btnReply, &Button::clicked, this, &FeedbackDetail::backReply);
    connect(m_btnShowReply, &Button::clicked, this, &FeedbackDetail::showReply);
}

// isHidden looks at the explicit hide flag, not at what is on screen, so the result holds even
// while the whole page is invisible. It turns false again once showReply reopens the input.
bool FeedbackDetail::answered() const
{
    return !m_lbReply->isHidden() && m_lineEdit->isHidden();
}

void FeedbackDetail::applyAnsweredLook()
{
    QFont font = m_lbReply->font();
    font.setPointSize(16);
    m_lbReply->setFont(font);
    // A label draws its text in the WindowText colour, so the palette is copied, changed in that
    // one role and set back.
    for (QLabel *label : { m_lbReply, m_lbReplyTime }) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, QColor(QStringLiteral("#0055ff")));
        label->setPalette(colours);
    }
}

void FeedbackDetail::setFeedback(QString id, QString feedbackTime, QString text, QString replyTime, QString reply)
{
    m_id = id;
    PlainText::show(m_lbFeedbackTime, feedbackTime);
    PlainText::show(m_lbFeed, text);
    // Either text missing is enough for the waiting state, so a row with a reply but no report
    // text offers the input as well.
    if (reply.isEmpty() || text.isEmpty()) {
        m_lbReplyTime->hide();
        m_btnShowReply->hide();
        m_lbReply->hide();
        m_lineEdit->show();
        m_btnReply->show();
        return;
    }
    PlainText::show(m_lbReplyTime, replyTime);
    PlainText::show(m_lbReply, reply);
    m_lineEdit->hide();
    m_btnReply->hide();
    applyAnsweredLook();
}

void FeedbackDetail::backReply()
{
    const QString text = m_lineEdit->text();
    // Trimming serves only this test: blanks alone are refused, but a real reply is sent with its
    // spaces as typed.
    if (text.trimmed().isEmpty()) {
        WarnDlg::inform(tr("回复内容为空！"));
        return;
    }
    // the report and the words as they were sent: the page may refill its
    // rows (and this one with them) before the answer is in
    const QString id = m_id;
    // These pointers turn null if the row or its button is deleted during the call. After runCmd,
    // members may be touched only once self has been checked.
    const QPointer<FeedbackDetail> self(this);
    const QPointer<Button> button(m_btnReply);
    // A false result drops the click before anything is sent.
    if (!SendGuard::begin(button))
        return;
    const QString cmd = VCommand(QStringLiteral("add_feed_back_reply"))
                            .add(QStringLiteral("id"), id)
                            .add(QStringLiteral("reply"), text);
    const QString result = VNetwork::getInstance(QStringLiteral("app-dolmu"))->runCmd(cmd);
    if (button)
        SendGuard::end(button);
    // Success is a bare "yes" or one preceded by a line break. Any other answer, an empty one
    // included, is shown as an error, and the input keeps its text for another try.
    if (result != QLatin1String("yes") && result != tr("\r\nyes")) {
        WarnDlg::inform(tr("保存出错") + result);
        return;
    }
    // a row gone or showing another report by now: the page's next load
    // shows the reply where it belongs
    if (!self || self->m_id != id)
        return;
    self->showAnswer(text);
}

// The waiting state hid these labels, so each is shown explicitly. The time comes from the local
// clock until the next load supplies the stored one.
void FeedbackDetail::showAnswer(const QString &text)
{
    // written as the report's own time beside it is
    m_lbReplyTime->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    PlainText::show(m_lbReply, text);
    m_lbReplyTime->show();
    m_lbReply->show();
    m_btnShowReply->show();
    m_lineEdit->hide();
    m_btnReply->hide();
    applyAnsweredLook();
}

// The old reply stays visible above the input. Sending again goes through backReply, and
// showAnswer then overwrites the reply and its time.
void FeedbackDetail::showReply()
{
    m_lineEdit->show();
    m_btnReply->show();
}
