/*
 * Lists one dealer's comments in a scrolled column. Loading goes through a hidden
 * UnreadMessageUtil: loadComments hands it the uid, and its sLoadDataDone signal brings the text
 * to loadDataDone, which replaces all rows. A spacer kept after the last row takes up the spare
 * height.
 */
#include "commentwidget.h"

#include "mymessage.h"
#include "unreadmessageutil.h"
#include "vjson.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

CommentWidget::CommentWidget(QWidget *parent)
    : QWidget(parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    auto *grid = new QGridLayout(contents);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 1);
    grid->addItem(new QSpacerItem(100, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    m_layout = new QVBoxLayout;
    m_layout->setObjectName(QStringLiteral("layout"));
    grid->addLayout(m_layout, 1, 1);
    grid->addItem(new QSpacerItem(240, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 2);
    scrollArea->setWidget(contents);
    outer->addWidget(scrollArea);

    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);

    m_util = new UnreadMessageUtil(this);
    m_util->hide();
    connect(m_util, &UnreadMessageUtil::sLoadDataDone, this, &CommentWidget::loadDataDone);
}

// A layout deletes the items it holds, so the spacer is deleted here only when it is outside the
// layout; otherwise it would be freed twice.
CommentWidget::~CommentWidget()
{
    if (m_layout->indexOf(m_spacer) < 0)
        delete m_spacer;
}

void CommentWidget::loadComments(QString uid)
{
    m_util->loadData(uid);
}

void CommentWidget::clearMessages()
{
    for (MyMessage *message : qAsConst(m_messages)) {
        m_layout->removeWidget(message);
        delete message;
    }
    m_messages.clear();
}

void CommentWidget::loadDataDone(const QString &text)
{
    clearMessages();
    bool ok = true;
    const QVariantList records = parse(text, ok).toList();
    // removeItem hands the spacer back without deleting it, so the same object can go in again
    // below the new rows.
    m_layout->removeItem(m_spacer);
    for (const QVariant &element : records) {
        auto *message = new MyMessage;
        // This is Qt's "no limit" value for widget sizes, so the row may use the full column
        // width.
        message->setMaximumWidth(16777215);
        m_messages.append(message);
        message->setRecord(element.toMap());
        m_layout->addWidget(message);
    }
    m_layout->addItem(m_spacer);
}
