/*
 * Shows the comments of one item and posts new ones to the server. setItem() picks the item and
 * builds its rows; typed text, Enter and ready-made replies then meet in doSubmit(), which posts a
 * map of the comment, and saveDone() files that map once the server accepts it. SendGuard on the
 * submit button and the wait cursor span the time between the two. Comments are kept per item id
 * in m_comments, while m_rows holds just the widgets of the item on display.
 */
#include "commentmanage.h"

#include "button.h"
#include "mymessage.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScrollArea>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

CommentManage::CommentManage(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);

    m_listArea = new QScrollArea(this);
    m_listArea->setObjectName(QStringLiteral("listArea"));
    m_listArea->setFrameShape(QFrame::NoFrame);
    m_listArea->setWidgetResizable(true);
    m_listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(m_listArea);
    m_rowLayout = new QVBoxLayout(content);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item of the layout and pushes the rows up; addRow() counts on it
    // when it adds at the bottom.
    m_rowLayout->addStretch();
    m_listArea->setWidget(content);
    m_listArea->setMaximumHeight(60);
    outer->addWidget(m_listArea);

    auto *entry = new QHBoxLayout;
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setPlaceholderText(tr("写评论..."));
    entry->addWidget(m_lineEdit);
    m_replyAnchor = new Button(this);
    m_replyAnchor->setObjectName(QStringLiteral("btnQuickReply"));
    m_replyAnchor->setText(tr("快捷回复"));
    m_replyAnchor->setFixedSize(70, 30);
    entry->addWidget(m_replyAnchor);
    m_btnSubmit = new Button(this);
    m_btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    m_btnSubmit->setText(tr("发表"));
    m_btnSubmit->setFixedSize(60, 30);
    entry->addWidget(m_btnSubmit);
    outer->addLayout(entry);

    // The popup lives beside the box, in its parent, so it can overlap the rows.
    m_popup = new QWidget(parent ? parent : this);
    m_popup->setObjectName(QStringLiteral("quickReplyPopup"));
    m_popup->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    auto *replies = new QVBoxLayout(m_popup);
    replies->setContentsMargins(2, 2, 2, 2);
    for (const QString &text : quickReplies()) {
        auto *button = new Button(m_popup);
        button->setText(text);
        button->setFixedSize(160, 26);
        replies->addWidget(button);
        connect(button, &Button::clicked, this, qOverload<>(&CommentManage::doReply));
    }
    // No layout manages the popup itself, so it takes its size from its buttons here.
    m_popup->adjustSize();
    m_popup->hide();

    connect(m_replyAnchor, &Button::clicked, this, &CommentManage::showReply);
    // Enter sends through the button's guard too: one comment on its way at a time
    connect(m_btnSubmit, &Button::clicked, this, &CommentManage::doSubmit);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &CommentManage::doSubmit);
    // 130 here and the 60 of the list area are what fitToRows() gives for no rows.
    setFixedHeight(130);
}

QStringList CommentManage::quickReplies()
{
    return { tr("谢谢您的评论！"), tr("好的，我们会尽快处理。"), tr("已收到，稍后回复您。") };
}

// Replaces what was filed under this id, with an empty list if no comments are passed. The
// comments come oldest first and each row goes in on top, so A, B, C are shown as C, B, A.
// sCountChange is not emitted here.
void CommentManage::setItem(const QString &type, const QString &typeId, const QVariantList &comments)
{
    m_type = type;
    m_typeId = typeId;
    qDeleteAll(m_rows);
    m_rows.clear();
    m_comments.insert(typeId, comments);
    for (const QVariant &comment : comments)
        addRow(comment.toMap(), true);
    fitToRows();
}

// doReply() writes this prefix and doSubmit() strips it, so both must build it the same way. For
// the name A it is "回复 A :".
QString CommentManage::replyPrefix() const
{
    return tr("回复 ") + m_toName + QStringLiteral(" :");
}

void CommentManage::doReply(QString uid, QString name)
{
    m_toUid = uid;
    m_toName = name;
    m_lineEdit->setFocus();
    m_lineEdit->setText(replyPrefix());
    m_lineEdit->end(false);
    // With the prefix selected, the first key typed replaces it. The addressee is not lost by
    // that, as it is kept in m_toUid and m_toName and not read from the line.
    m_lineEdit->selectAll();
}

void CommentManage::doReply()
{
    m_popup->hide();
    // a ready-made reply is a send as well: while one is on its way the line keeps its text
    if (SendGuard::isSending(m_btnSubmit))
        return;
    // All popup buttons share this slot, so the sender tells which text was chosen. It replaces
    // the whole line, prefix included, and the addressee stays as it was.
    if (auto *button = qobject_cast<Button *>(sender()))
        m_lineEdit->setText(button->text());
    doSubmit();
}

void CommentManage::showReply()
{
    // The button is 30 high, so the popup opens right below it. The position is in this box's
    // coordinates and needs mapping when the popup is a sibling of the box: with the box at (10,
    // 200) and the button at (100, 90), (100, 120) becomes (110, 320).
    QPoint at = m_replyAnchor->pos() + QPoint(0, 30);
    if (parentWidget() && m_popup->parentWidget() == parentWidget())
        at = mapToParent(at);
    m_popup->move(at);
    m_popup->show();
    m_popup->raise();
}

void CommentManage::doSubmit()
{
    const VSetting settings;
    const QString uid = settings.value(QStringLiteral("uid")).toString();
    const QString nickname = settings.value(QStringLiteral("nickname")).toString();
    // A comment without addressee goes to the factory.
    if (m_toUid.isEmpty()) {
        m_toUid = settings.value(QStringLiteral("factory_uid")).toString();
        m_toName = settings.value(QStringLiteral("factory_name")).toString();
    }
    m_commentText = m_lineEdit->text();
    // Built only after the addressee is settled above, because the prefix contains m_toName. A
    // prefix that was edited no longer matches and is sent as part of the text; a line with
    // nothing but the prefix ends up empty and is not sent.
    const QString prefix = replyPrefix();
    if (m_commentText.startsWith(prefix, Qt::CaseSensitive))
        m_commentText = m_commentText.mid(prefix.size());
    if (m_commentText.isEmpty())
        return;

    QVariantMap comment;
    comment.insert(QStringLiteral("fromUid"), uid);
    comment.insert(QStringLiteral("fromName"), nickname);
    comment.insert(QStringLiteral("toUid"), m_toUid);
    comment.insert(QStringLiteral("toName"), m_toName);
    comment.insert(QStringLiteral("comments"), m_commentText);
    comment.insert(QStringLiteral("type"), m_type);
    comment.insert(QStringLiteral("type_id"), m_typeId);
    bool ok = true;
    QByteArray body = VCommand::formData(serialize(comment, ok));
    // Taken after the check for empty text, because from here on each way out has to release the
    // guard: end() when there is no reply, endWith() when there is one.
    if (!SendGuard::begin(m_btnSubmit))
        return;
    m_waitCursor.start();
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("comment"))
                               ->postData(QStringLiteral("&cmd=save_comments"), body);
    if (!reply) {
        // Nothing was sent (no session): report it like a refused save.
        SendGuard::end(m_btnSubmit);
        // The cursor is restored before the dialog, since exec() blocks until the user closes it.
        m_waitCursor.restore();
        WarnDlg dlg(window());
        dlg.setText(tr("保存出错:"));
        dlg.exec();
        return;
    }
    // a server that never answers gives the button back after the command time-out
    VNetwork::limitWait(reply);
    // the answer files the comment that was sent, under the item it was for
    Fendal::VReply::onFinished(reply, this, [this, comment](QNetworkReply *ended) { saveDone(ended, comment); });
    SendGuard::endWith(m_btnSubmit, reply);
}

// Makes the row without a parent; inserting it into the layout hands it to the list's content
// widget. m_rows is prepended to, so its first entry is the latest row added.
MyMessage *CommentManage::addRow(const QVariantMap &comment, bool atTop)
{
    auto *row = new MyMessage;
    if (m_highlightRows)
        row->setHighlighted();
    connect(row, &MyMessage::sReply, this, qOverload<QString, QString>(&CommentManage::doReply));
    row->setReplyMode(true);
    m_rows.prepend(row);
    row->setType(comment.value(QStringLiteral("type")).toInt());
    row->setReplyText(comment.value(QStringLiteral("fromName")).toString(),
                      comment.value(QStringLiteral("toName")).toString());
    row->setFromUid(comment.value(QStringLiteral("fromUid")).toString());
    row->setComments(comment.value(QStringLiteral("comments")).toString());
    row->setThumbnail(comment.value(QStringLiteral("type_id")).toString());
    row->setTime(comment.value(QStringLiteral("create_time")).toString());
    // count() - 1 is the place just before the stretch.
    m_rowLayout->insertWidget(atTop ? 0 : m_rowLayout->count() - 1, row);
    return row;
}

void CommentManage::fitToRows()
{
    // Allows 120 per row plus 60, and the box is 70 higher than the list. Three rows give 420 and
    // a box of 490; four give 540, so the list stops at 480, the box at 550, and the rows scroll.
    const int h = 120 * m_rows.size() + 60;
    if (h > 480) {
        m_listArea->setFixedHeight(480);
        setFixedHeight(550);
    } else {
        // setFixedHeight() in the other branch also raised the minimum; without this reset the
        // list could not shrink again for an item with fewer rows.
        m_listArea->setMinimumHeight(0);
        m_listArea->setMaximumHeight(h);
        setFixedHeight(h + 70);
    }
}

void CommentManage::saveDone(QNetworkReply *reply, QVariantMap comment)
{
    m_lineEdit->clear();
    const QString text = QString::fromUtf8(reply->readAll());
    // Only the exact body "yes" counts as saved. Any other body is shown to the user as the
    // reason, and nothing is filed.
    if (text != QLatin1String("yes")) {
        m_waitCursor.restore();
        WarnDlg dlg(window());
        dlg.setText(tr("保存出错:") + text);
        dlg.exec();
        return;
    }
    // The map that was posted has no time, so the new row shows this machine's clock.
    comment.insert(QStringLiteral("create_time"),
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    const QString typeId = comment.value(QStringLiteral("type_id")).toString();
    // Appended last, which keeps the oldest-first order that setItem() takes.
    m_comments[typeId].append(comment);
    // another item shown meanwhile keeps its own rows
    if (typeId == m_typeId) {
        addRow(comment, true);
        fitToRows();
        // Sent after addRow(), so the count includes the new comment.
        emit sCountChange(m_rows.size());
        update();
    }
    m_waitCursor.restore();
}
