#include "unreadmessage.h"

#include "button.h"
#include "mymessage.h"
#include "unreadmessageutil.h"
#include "vjson.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

QVariantList UnreadMessage::s_messages;

UnreadMessage::UnreadMessage(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(420, 500);
    setAutoFillBackground(true);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QVBoxLayout(this);
    QMargins margins = outer->contentsMargins();
    margins.setBottom(0);
    outer->setContentsMargins(margins);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    // the notices inside are the stops; the area itself shows nothing to press
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(m_scrollArea);
    content->setObjectName(QStringLiteral("content"));
    auto *contentLayout = new QVBoxLayout(content);
    margins = contentLayout->contentsMargins();
    margins.setTop(0);
    contentLayout->setContentsMargins(margins);
    m_layout = new QVBoxLayout;
    m_layout->setObjectName(QStringLiteral("layout"));
    contentLayout->addLayout(m_layout);
    m_scrollArea->setWidget(content);
    outer->addWidget(m_scrollArea);

    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnMore = new Button(this);
    m_btnMore->setObjectName(QStringLiteral("btnMore"));
    m_btnMore->setText(tr("查看更多消息"));
    m_btnMore->setTextColors(QStringLiteral("#0979CB"), QStringLiteral("#24759F"), QStringLiteral("#0979CB"));
    buttons->addWidget(m_btnMore);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(buttons);
    outer->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Kept by the panel, so it goes when the panel does.
    m_util = new UnreadMessageUtil(this);
    m_util->hide();
    connect(m_btnMore, &Button::clicked, this, &UnreadMessage::showMore);
    connect(m_util, &UnreadMessageUtil::sLoadDataDone, this, &UnreadMessage::setupData);
}

UnreadMessage::~UnreadMessage() = default;

void UnreadMessage::loadData(QString userId)
{
    m_util->loadData(userId);
}

MyMessage *UnreadMessage::addRow(const QVariantMap &message)
{
    auto *row = new MyMessage;
    connect(row, &MyMessage::sPixClick, this, &UnreadMessage::sMessage);
    m_rows.append(row);
    row->setRecord(message);
    m_layout->addWidget(row);
    return row;
}

void UnreadMessage::fitScrollArea()
{
    const int height = m_rows.size() * 130;
    if (height <= 420) {
        m_scrollArea->setMinimumHeight(0);
        m_scrollArea->setMaximumHeight(height);
    } else {
        m_scrollArea->setFixedHeight(420);
    }
}

void UnreadMessage::setupData(QString text)
{
    qDeleteAll(m_rows);
    m_rows.clear();
    m_count = -1;

    bool ok = true;
    s_messages = parse(text, ok).toList();
    for (const QVariant &entry : qAsConst(s_messages)) {
        const QVariantMap message = entry.toMap();
        if (message.value(QStringLiteral("isRead")).toInt() != 0)
            continue;
        addRow(message);
        ++m_count;
    }
    fitScrollArea();
    emit sDataDown(m_count + 1);
}

void UnreadMessage::showMore()
{
    bool added = false;
    // One press appends every message stored after the last one shown.
    for (int position = m_count + 1; position < s_messages.size(); ++position) {
        addRow(s_messages.at(position).toMap());
        m_count = s_messages.indexOf(s_messages.at(position));
        added = true;
    }
    fitScrollArea();
    if (!added) {
        m_btnMore->setText(tr("暂无更多消息"));
        m_btnMore->setEnabled(false);
    }
}
