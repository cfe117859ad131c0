/*
 * Builds the feedback form in code, sends what the user ticked or typed, and lists earlier entries
 * with their replies. loadFeedback reads the account ids from the settings and starts the load; it
 * has to run before doUpload, which sends the same two ids. Answers arrive through the signals of
 * m_util: loadDataDone appends the server's entries, uploadDone puts the ones just sent on top.
 * Until that answer they wait in m_sent and m_sentTime, while SendGuard on the confirm button
 * keeps a second submission out. Both paths meet in addFeedbackItem, which builds the widgets of
 * one entry.
 */
#include "feedbackdlg.h"

#include "button.h"
#include "feedbackdlgutil.h"
#include "mainwindowutil.h"
#include "plaintext.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vjson.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDesktopWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

using Fendal::VSetting;

namespace {
// Object name that marks the label holding an entry's text. addFeedbackItem sets it and entryTexts
// searches for it, so both must use this constant.
const char *const EntryTextName = "feedbackText";

QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixels);
    return font;
}
} // namespace

FeedBackDlg::FeedBackDlg(QWidget *parent)
    : QWidget(parent)
{
    resize(636, 320);
    setFont(QFont(QStringLiteral("微软雅黑")));
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The margin of 5 leaves free the strip in which paintEvent draws its 5 pixel frame; a smaller
    // margin would let child widgets cover the frame.
    outer->setContentsMargins(5, 5, 5, 5);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    outer->addWidget(m_title);

    auto *body = new QHBoxLayout;
    body->setSpacing(20);
    auto *left = new QVBoxLayout;
    auto *label2 = new QLabel(tr("最近反馈："), this);
    label2->setObjectName(QStringLiteral("label_2"));
    QFont captionFont = label2->font();
    captionFont.setPointSize(12);
    label2->setFont(captionFont);
    label2->setStyleSheet(QStringLiteral("background-color: rgb(218, 218, 218);"));
    left->addWidget(label2);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setMinimumWidth(320);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the contents follow the width of the scroll area, so that the word-wrapped labels break
    // at the visible edge.
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setMinimumWidth(300);
    contents->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(3, 3, 3, 3);
    // The entries get a layout of their own, apart from the stretch below them. That way
    // m_entries->count() covers entry parts only and can serve as the insert position for
    // appending, while the stretch keeps a short list at the top.
    m_entries = new QVBoxLayout;
    contentsLayout->addLayout(m_entries);
    contentsLayout->addStretch();
    scrollArea->setWidget(contents);
    left->addWidget(scrollArea);
    body->addLayout(left);

    auto *right = new QVBoxLayout;
    auto makeBox = [this, right](const char *name, const QString &caption) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(QLatin1String(name));
        box->setMaximumSize(300, 20);
        right->addWidget(box);
        return box;
    };
    m_ckbPhoto = makeBox("ckbPhoto", tr("产品图片不全"));
    m_ckbWrong = makeBox("ckbWrong", tr("图片信息错误"));
    m_ckbHard = makeBox("ckbHard", tr("软件太难,不会操作"));
    auto *moreRow = new QHBoxLayout;
    auto *lbMore = new QLabel(tr("提建议："), this);
    lbMore->setObjectName(QStringLiteral("lbMore"));
    lbMore->setMaximumSize(60, 20);
    moreRow->addWidget(lbMore);
    auto *phoneCaption = new QLabel(tr("客服电话："), this);
    phoneCaption->setMaximumSize(80, 20);
    phoneCaption->setStyleSheet(QStringLiteral("color: rgb(85, 170, 255);"));
    moreRow->addWidget(phoneCaption);
    m_lbPhone = new QLabel(MainWindowUtil::servicePhones(), this);
    m_lbPhone->setObjectName(QStringLiteral("lbPhone"));
    m_lbPhone->setMaximumSize(160, 20);
    m_lbPhone->setStyleSheet(QStringLiteral("color: rgb(85, 170, 255);"));
    moreRow->addWidget(m_lbPhone);
    right->addLayout(moreRow);
    m_lnMore = new QTextEdit(this);
    m_lnMore->setObjectName(QStringLiteral("lnMore"));
    m_lnMore->setMinimumHeight(100);
    m_lnMore->setMaximumWidth(300);
    right->addWidget(m_lnMore);
    body->addLayout(right);
    outer->addLayout(body, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->setContentsMargins(0, 0, 5, 5);
    bottom->addStretch();
    m_btnConfirm = new Button(this);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnCancel = new Button(this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (Button *button : { m_btnConfirm, m_btnCancel }) {
        button->setFixedSize(69, 29);
        button->setFontSize(11);
        bottom->addWidget(button);
    }
    m_btnConfirm->setText(tr("提交"));
    m_btnConfirm->setTextColor(QStringLiteral("white"));
    m_btnConfirm->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                            QStringLiteral(":/images/yes_button_press.png"));
    m_btnCancel->setText(tr("取消"));
    m_btnCancel->setTextColor(QStringLiteral("black"));
    m_btnCancel->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                           QStringLiteral(":/images/cancel_press.png"));
    outer->addLayout(bottom);

    // The request object is a child widget, and a child not hidden explicitly would appear
    // together with this window.
    m_util = new FeedBackDlgUtil(this);
    m_util->hide();

    // Centres the window from the size set by resize above: on a 1920 x 1080 screen, 636 x 320
    // goes to (642, 380).
    const QRect desktop = QApplication::desktop()->screenGeometry();
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    m_title->setDialogMode(1);
    m_title->setTitle(tr("意见反馈"));

    connect(m_btnCancel, &Button::clicked, this, &FeedBackDlg::close);
    connect(m_btnConfirm, &Button::clicked, this, &FeedBackDlg::doUpload);
    connect(m_util, &FeedBackDlgUtil::sLoadDataDone, this, &FeedBackDlg::loadDataDone);
    connect(m_util, &FeedBackDlgUtil::sUploadDone, this, &FeedBackDlg::uploadDone);
}

// The ids stay in the members because doUpload sends them later without reading the settings
// again. The answer comes back asynchronously in loadDataDone.
void FeedBackDlg::loadFeedback()
{
    const VSetting settings;
    m_clientId = settings.value(QStringLiteral("client_id")).toString();
    m_factoryId = settings.value(QStringLiteral("factory_id")).toString();
    m_util->loadFeedback(m_clientId);
}

void FeedBackDlg::clearForm()
{
    m_ckbPhoto->setChecked(false);
    m_ckbWrong->setChecked(false);
    m_ckbHard->setChecked(false);
    m_lnMore->clear();
}

// The numbers are the ones doUpload assigns to the boxes. Type 0, the free suggestion, and unknown
// types fall through to the content itself.
QString FeedBackDlg::typeText(int type, const QString &content)
{
    switch (type) {
    case 1: return tr("产品图片不全");
    case 2: return tr("图片信息有错误");
    case 3: return tr("软件太难，不会操作");
    default: return content;
    }
}

// Builds two comma-separated lists with one place per item: the type numbers, and the texts, which
// are empty for a preset complaint. With the first and third box ticked and "abc" typed, types
// grows to "1,3,0," and feedback to ",,abc,"; cutting the last comma of each leaves "1,3,0" and
// ",,abc".
void FeedBackDlg::doUpload()
{
    // one submission at a time: the form stays as sent until the answer
    if (SendGuard::isSending(m_btnConfirm))
        return;
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString types;
    QString feedback;
    QList<Entry> sent;
    // The order here fixes the order of both lists and the number under which each complaint is
    // stored.
    const QList<QPair<QCheckBox *, int>> boxes{ { m_ckbPhoto, 1 }, { m_ckbWrong, 2 }, { m_ckbHard, 3 } };
    for (const auto &box : boxes) {
        if (!box.first->isChecked())
            continue;
        types += QString::number(box.second) + QLatin1Char(',');
        feedback += QLatin1Char(',');
        sent.append({ QString(), box.second });
    }
    const QString text = m_lnMore->toPlainText();
    if (!text.isEmpty()) {
        types += QStringLiteral("0,");
        feedback += text + QLatin1Char(',');
        sent.append({ text, 0 });
    }
    // An empty form is no error: the window closes and no request is made. The check is on types,
    // because feedback alone cannot tell an untouched form from a ticked box once its comma is
    // cut.
    if (types.isEmpty()) {
        close();
        return;
    }
    types.chop(1);
    feedback.chop(1);
    // The guard is taken only when there is something to send. If it refuses, m_sent keeps the
    // entries of the request still under way.
    if (!SendGuard::begin(m_btnConfirm))
        return;
    // Stored before the request starts, since uploadDone reads both members to list what was sent.
    // The time is this machine's clock, not the server's.
    m_sent = sent;
    m_sentTime = time;
    // doUpload returns null when no request was started, and the guard is handed that result as it
    // is.
    SendGuard::endWith(m_btnConfirm, m_util->doUpload(m_clientId, m_factoryId, feedback, types));
}

// Only the exact answer "yes" counts as saved. Otherwise the window stays open with the form
// untouched, so the user can submit again, and the next submission replaces m_sent.
void FeedBackDlg::uploadDone(const QString &text)
{
    if (text != QLatin1String("yes")) {
        WarnDlg::inform(tr("保存出错") + text);
        return;
    }
    // Each entry is inserted at the very top, so the last one sent ends up first: types 1, 3, 0
    // are listed as 0, 3, 1 from top to bottom.
    for (const Entry &entry : qAsConst(m_sent))
        addFeedbackItem(entry.content, m_sentTime, entry.type, QString(), QString(), false);
    m_sent.clear();
    close();
}

// Text that cannot be parsed leaves the list as it is, and an answer that is not a list adds
// nothing. Entries keep the server's order. A missing feedback_type reads as 0, so such an entry
// shows its own feedback text.
void FeedBackDlg::loadDataDone(QString text)
{
    bool ok = true;
    const QVariant answer = parse(text, ok);
    if (!ok)
        return;
    for (const QVariant &element : answer.toList()) {
        const QVariantMap entry = element.toMap();
        addFeedbackItem(entry.value(QStringLiteral("feedback")).toString(),
                        entry.value(QStringLiteral("feedback_time")).toString(),
                        entry.value(QStringLiteral("feedback_type")).toInt(),
                        entry.value(QStringLiteral("reply")).toString(),
                        entry.value(QStringLiteral("reply_time")).toString(), true);
    }
}

// Inserts the parts of one entry one after another from a running position. An entry takes five
// places in m_entries without a reply (time row, text, gap, notice, line) and six with one, so
// every insert, the gap included, must advance the position or the parts get mixed up.
void FeedBackDlg::addFeedbackItem(QString content, QString time, int type, QString reply, QString replyTime,
                                  bool append)
{
    const QFont small = pixelFont(12);
    const QFont large = pixelFont(16);
    // The labels are created as children of the scrolled widget, the same one the layout manages.
    QWidget *holder = m_entries->parentWidget();
    // an entry added at the top keeps its parts in their order
    int position = append ? m_entries->count() : 0;

    auto *timeRow = new QHBoxLayout;
    auto *timeCaption = new QLabel(tr("提问时间："), holder);
    timeCaption->setFont(small);
    timeRow->addWidget(timeCaption);
    // Texts passed in by the caller go through PlainText::keep, here and below; the fixed captions
    // do not.
    auto *timeLabel = PlainText::keep(new QLabel(time, holder));
    timeLabel->setFont(small);
    timeRow->addWidget(timeLabel);
    timeRow->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_entries->insertLayout(position++, timeRow);

    auto *textLabel = PlainText::keep(new QLabel(typeText(type, content), holder));
    textLabel->setObjectName(QLatin1String(EntryTextName));
    textLabel->setWordWrap(true);
    textLabel->setFont(large);
    m_entries->insertWidget(position++, textLabel);
    m_entries->insertSpacing(position++, 8);

    if (!reply.isEmpty()) {
        auto *replyRow = new QHBoxLayout;
        auto *replyCaption = new QLabel(tr("回复："), holder);
        replyCaption->setFont(small);
        replyRow->addWidget(replyCaption);
        auto *replyTimeLabel = PlainText::keep(new QLabel(replyTime, holder));
        replyTimeLabel->setFont(large);
        replyRow->addWidget(replyTimeLabel);
        replyRow->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        m_entries->insertLayout(position++, replyRow);
        auto *replyLabel = PlainText::keep(new QLabel(reply, holder));
        replyLabel->setObjectName(QStringLiteral("feedbackReply"));
        replyLabel->setFont(large);
        replyLabel->setWordWrap(true);
        m_entries->insertWidget(position++, replyLabel);
    } else {
        auto *none = new QLabel(tr("暂无回复"), holder);
        none->setObjectName(QStringLiteral("feedbackReply"));
        none->setFont(large);
        none->setStyleSheet(QStringLiteral("color: rgb(85, 170, 255);"));
        m_entries->insertWidget(position++, none);
    }
    auto *line = new QFrame(holder);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_entries->insertWidget(position++, line);
}

// Time rows, gaps and reply rows are no widgets, so widget() is null for them; the reply labels
// and lines are passed over by name. The cast relies on addFeedbackItem giving this name to QLabel
// objects only.
QStringList FeedBackDlg::entryTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_entries->count(); ++i) {
        QWidget *widget = m_entries->itemAt(i)->widget();
        if (widget && widget->objectName() == QLatin1String(EntryTextName))
            texts << static_cast<QLabel *>(widget)->text();
    }
    return texts;
}

// Return and Enter submit the form. While the suggestion box has the focus it takes Return itself
// as a new line. The base class is not called, so other keys arriving here end here too and do not
// go on to the parent.
void FeedBackDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        doUpload();
}

void FeedBackDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    // A pen of 5 reaches two pixels to each side of its line. With the line starting at 2 and the
    // size reduced by 5, the frame covers pixels 0 to 4 and, at a width of 636, 631 to 635, so
    // nothing is clipped.
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}
