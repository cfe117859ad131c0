/*
 * Builds and fills one row of a message list: texts and age on the left, a thumbnail on the right.
 * setRecord() hands the values of a record to the setters, and the row keeps the kind because the
 * caption, the thumbnail lookup and the click signal all depend on it. Clicks leave as signals:
 * normally the item and its kind, in reply mode the sender to be answered.
 */
#include "mymessage.h"

#include "button.h"
#include "labelbutton.h"
#include "photomanager.h"
#include "plaintext.h"
#include "vdatabase.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VDataBase;

namespace {
// ageText() parses with this form and also cuts month and day out of the string by position, so a
// change here has to move the offsets there.
const char *const TimeFormat = "yyyy-MM-dd hh:mm:ss";

QFont interfaceFont(int points)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(points);
    return font;
}
} // namespace

MyMessage::MyMessage(QWidget *parent)
    : QWidget(parent)
{
    resize(340, 100);
    setMinimumSize(340, 100);
    setMaximumSize(340, 107);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    auto *texts = new QVBoxLayout;
    row->addLayout(texts);
    m_lbPix = new LabelButton(this);
    m_lbPix->setObjectName(QStringLiteral("lbPix"));
    m_lbPix->setFixedSize(100, 80);
    m_lbPix->setAlignment(Qt::AlignCenter);
    row->addWidget(m_lbPix);

    m_lbName = new QLabel(this);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setFixedHeight(30);
    m_lbName->setFont(interfaceFont(12));
    m_lbName->setStyleSheet(QStringLiteral("color: rgb(93, 138, 180);"));
    texts->addWidget(m_lbName);
    m_lbContent = new QLabel(this);
    m_lbContent->setObjectName(QStringLiteral("lbContent"));
    m_lbContent->setMinimumHeight(20);
    m_lbContent->setFont(interfaceFont(12));
    texts->addWidget(m_lbContent);
    auto *bottom = new QHBoxLayout;
    texts->addLayout(bottom);
    m_lbTime = new QLabel(this);
    m_lbTime->setObjectName(QStringLiteral("lbTime"));
    m_lbTime->setMinimumSize(30, 30);
    m_lbTime->setMaximumSize(100, 30);
    m_lbTime->setFont(interfaceFont(10));
    m_lbTime->setStyleSheet(QStringLiteral("color: rgb(138, 138, 138);"));
    bottom->addWidget(m_lbTime);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_lbType = new Button(this);
    m_lbType->setObjectName(QStringLiteral("lbType"));
    m_lbType->setFixedSize(30, 30);
    m_lbType->setFont(interfaceFont(10));
    m_lbType->setText(tr("类型"));
    bottom->addWidget(m_lbType);

    m_lbType->setTextColor(QStringLiteral("#8A8A8A"));
    // Qt gives a disabled widget no mouse input, so the button is a mere label until
    // setReplyMode(true) enables it.
    m_lbType->setEnabled(false);
    connect(m_lbPix, qOverload<int>(&LabelButton::clicked), this, &MyMessage::messageClick);
    connect(m_lbType, &Button::clicked, this, &MyMessage::doReply);
}

// The kind is stored even in reply mode, as the thumbnail lookup and the click signal read it;
// only the caption stays, to go on saying 回复. A kind outside 0 to 2 keeps the previous caption.
void MyMessage::setType(int type)
{
    m_type = type;
    if (m_replyMode)
        return;
    switch (type) {
    case 0: m_lbType->setText(tr("产品")); break;
    case 1: m_lbType->setText(tr("场景")); break;
    case 2: m_lbType->setText(tr("案例")); break;
    default: break;
    }
}

// A key absent from the record reads as 0 or an empty string, so a record without a type counts as
// kind 0.
void MyMessage::setRecord(const QVariantMap &record)
{
    setType(record.value(QStringLiteral("type")).toInt());
    setTime(record.value(QStringLiteral("create_time")).toString());
    setReplyText(record.value(QStringLiteral("fromName")).toString(), record.value(QStringLiteral("toName")).toString());
    setFromUid(record.value(QStringLiteral("fromUid")).toString());
    setComments(record.value(QStringLiteral("comments")).toString());
    setThumbnail(record.value(QStringLiteral("type_id")).toString());
}

// Units are cut off, not rounded, and each limit still belongs to the smaller unit: 60 minutes
// gives 60分钟前, 119 minutes 1小时前, and 24 hours 59 minutes 24小时前. From 25 hours on the date shows.
// An unreadable time counts as no time passed.
QString MyMessage::ageText(const QString &time, const QDateTime &now)
{
    const QDateTime when = QDateTime::fromString(time, QString::fromLatin1(TimeFormat));
    const qint64 seconds = when.isValid() ? when.secsTo(now) : 0;
    const qint64 minutes = seconds / 60;
    if (minutes <= 60)
        return QString::number(minutes) + tr("分钟前");
    const qint64 hours = minutes / 60;
    if (hours <= 24)
        return QString::number(hours) + tr("小时前");
    return time.mid(5, 5);
}

void MyMessage::setTime(const QString &time)
{
    m_lbTime->setText(ageText(time, QDateTime::currentDateTime()));
}

// The sender's name is kept apart from the shown line because doReply() sends it along with the
// uid.
void MyMessage::setReplyText(const QString &name, const QString &text)
{
    PlainText::show(m_lbName, name + tr(" 回复：") + text);
    m_name = name;
}

void MyMessage::setFromUid(const QString &uid)
{
    m_uid = uid;
}

void MyMessage::setComments(const QString &comments)
{
    PlainText::show(m_lbContent, comments);
}

// SQL cannot bind a table name, so it comes from the fixed names here and only the id is bound. An
// unknown kind, a failed query or no matching row gives an empty string.
QString MyMessage::thumbnailUrl(const QString &itemId) const
{
    QString table;
    switch (m_type) {
    case 0: table = QStringLiteral("product"); break;
    case 1: table = QStringLiteral("room"); break;
    case 2: table = QStringLiteral("cases"); break;
    default: return QString();
    }
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("select thumb_url from ") + table + QStringLiteral(" where id = ?"));
    query.addBindValue(itemId);
    QString url;
    if (query.exec()) {
        while (query.next())
            url = query.value(0).toString();
    }
    return url;
}

// Proportions are kept: 90 x 120 becomes 60 x 80, and 200 x 100 becomes 100 x 50. A square fails
// both tests and keeps its size.
QPixmap MyMessage::fitThumbnail(const QPixmap &picture)
{
    if (picture.height() > picture.width() && picture.height() > 100)
        return picture.scaledToHeight(80, Qt::FastTransformation);
    if (picture.width() > picture.height() && picture.width() > 80)
        return picture.scaledToWidth(100, Qt::FastTransformation);
    return picture;
}

// The id is set before the lookup, so clicks report the item even when no picture is found; the
// label is then left as it was. An id that is not a number becomes 0.
void MyMessage::setThumbnail(const QString &itemId)
{
    m_id = itemId.toInt();
    m_lbPix->setTag(m_id);
    const QString url = thumbnailUrl(itemId);
    QPixmap picture;
    if (!url.isEmpty() && picture.load(PhotoManager::cachePathForUrl(url)))
        m_lbPix->setPixmap(fitThumbnail(picture));
}

void MyMessage::setHighlighted()
{
    m_highlighted = true;
    m_lbContent->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
}

// Swaps what answers a click: the button in reply mode, the picture otherwise. mouseReleaseEvent()
// reads the same flag to keep the rest of the row quiet.
void MyMessage::setReplyMode(bool on)
{
    m_replyMode = on;
    if (on) {
        m_lbType->setUnderline();
        m_lbType->setText(tr("回复"));
    }
    m_lbType->setEnabled(on);
    m_lbPix->setClickable(!on);
}

void MyMessage::doReply()
{
    emit sReply(m_uid, m_name);
}

void MyMessage::messageClick(int id)
{
    emit sPixClick(id, m_type);
}

void MyMessage::mouseReleaseEvent(QMouseEvent *event)
{
    // A click on the picture reaches the row too; the picture reported it already.
    const bool onPicture = m_lbPix->isClickable() && m_lbPix->geometry().contains(event->pos());
    if (!m_replyMode && !onPicture)
        emit sPixClick(m_id, m_type);
    QWidget::mouseReleaseEvent(event);
}
