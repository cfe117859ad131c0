/*
 * Lays out a title bar, a strip with a back button and four tab buttons, and below it the dealer
 * list beside a stack of four pages. Choosing a dealer in the list emits sClicked, and doClicked
 * then asks every page to load that dealer at once. The tab buttons only switch which page is
 * visible, through showPage, and start no loading. The pages are all created up front and keep
 * their contents while hidden.
 */
#include "customeractivity.h"

#include "backonescape.h"
#include "button.h"
#include "commentwidget.h"
#include "feedbackwidget.h"
#include "loginrecord.h"
#include "loginwidget.h"
#include "readrecordwidget.h"
#include "titlebar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CustomerActivity::CustomerActivity(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *title = new TitleBar(this);
    title->setObjectName(QStringLiteral("TitleBar"));
    column->addWidget(title);

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    titleWidget->setAttribute(Qt::WA_StyledBackground);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};;"));
    auto *strip = new QHBoxLayout(titleWidget);
    strip->setContentsMargins(0, 0, 0, 0);
    auto *btnBack = new Button(titleWidget);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setFixedSize(40, 40);
    btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                       QStringLiteral(":images/retreat_press.png"));
    strip->addWidget(btnBack);
    auto *label = new QLabel(tr("经销商动态"), titleWidget);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    strip->addWidget(label);
    strip->addStretch();
    column->addWidget(titleWidget);

    m_btnRecentLogin = addTabButton(QStringLiteral("btnRecentLogin"), tr("最近登录"));
    m_btnRead = addTabButton(QStringLiteral("btnRead"), tr("看了什么"));
    m_btnComment = addTabButton(QStringLiteral("btnComment"), tr("评论"));
    m_btnFeedback = addTabButton(QStringLiteral("btnFeedback"), tr("问题反馈"));
    // The stretches before and after the tab buttons share the spare width, which holds the group
    // between the back label and the right edge.
    for (Button *button : { m_btnRecentLogin, m_btnRead, m_btnComment, m_btnFeedback })
        strip->addWidget(button);
    strip->addStretch();

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_loginWidget = new LoginWidget(this);
    m_loginWidget->setObjectName(QStringLiteral("login_widget"));
    // rows of 200 with the list's margins, frame and scroll bar beside them
    m_loginWidget->setFixedWidth(260);
    body->addWidget(m_loginWidget);
    auto *grid = new QGridLayout;
    // The spacers are fixed along one axis each and act as margins: 20 above and below the pages,
    // 40 on either side. The middle cell takes the rest.
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    auto *layout = new QVBoxLayout;
    layout->setObjectName(QStringLiteral("layout"));
    grid->addLayout(layout, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1);
    body->addLayout(grid, 1);
    column->addLayout(body, 1);

    m_loginRecord = new LoginRecord(this);
    m_commentWidget = new CommentWidget(this);
    m_readRecordWidget = new ReadRecordWidget(this);
    m_feedbackWidget = new FeedbackWidget(this);
    // The list type is spelled out because the four pointers have different classes, and a plain
    // braced list of them would not deduce a common type.
    for (QWidget *page : std::initializer_list<QWidget *>{ m_loginRecord, m_commentWidget, m_readRecordWidget,
                                                           m_feedbackWidget })
        layout->addWidget(page);
    // The pages share one column layout, so the three not in use must be hidden for the login page
    // to fill it. The button checked below has to match the page left visible.
    m_commentWidget->hide();
    m_readRecordWidget->hide();
    m_feedbackWidget->hide();
    m_btnRecentLogin->setChecked(true);

    // Changing window flags hides a widget that is already on screen, so this is done here, before
    // the first show.
    setWindowFlags(Qt::FramelessWindowHint);

    connect(m_loginWidget, &LoginWidget::sClicked, this, &CustomerActivity::doClicked);
    connect(m_btnRecentLogin, &Button::clicked, this, &CustomerActivity::showRecentLogin);
    connect(m_btnRead, &Button::clicked, this, &CustomerActivity::showReadRecord);
    connect(m_btnComment, &Button::clicked, this, &CustomerActivity::showComment);
    connect(m_btnFeedback, &Button::clicked, this, &CustomerActivity::showFeedback);
    connect(btnBack, &Button::clicked, this, &CustomerActivity::close);
    // Runs the same close() as the back button, so leaving by either route ends in the same close
    // handling.
    BackOnEscape::install(this, [this] { close(); });
}

// The button starts as a child of this panel and moves under the strip when the constructor adds
// it to that layout.
Button *CustomerActivity::addTabButton(const QString &name, const QString &caption)
{
    auto *button = new Button(this);
    button->setObjectName(name);
    button->setFixedSize(85, 35);
    button->setTextColor(QStringLiteral("white"));
    button->setImages(QString(), QStringLiteral(":images/enter.png"), QStringLiteral(":images/enter.png"));
    button->setText(caption);
    return button;
}

// Loads nothing itself. The pages follow through doClicked, which is driven by the list's sClicked
// signal.
void CustomerActivity::selectUser(QString uid, QString cid)
{
    m_loginWidget->selectUser(uid, cid);
}

// Three pages are keyed by uid and the feedback page by cid. Both are plain strings, so swapping
// them would compile and load the wrong records.
void CustomerActivity::doClicked(QString uid, QString cid)
{
    m_loginRecord->loadLoginRecord(uid);
    m_commentWidget->loadComments(uid);
    m_readRecordWidget->loadReadRecord(uid);
    m_feedbackWidget->loadFeedback(cid);
}

void CustomerActivity::showPage(QWidget *page, Button *button)
{
    // This table is the one place that pairs pages with buttons. A new tab needs a row here, or
    // its page would neither be shown nor hidden by the others.
    const QList<QPair<QWidget *, Button *>> tabs{ { m_loginRecord, m_btnRecentLogin },
                                                   { m_readRecordWidget, m_btnRead },
                                                   { m_commentWidget, m_btnComment },
                                                   { m_feedbackWidget, m_btnFeedback } };
    // Every page and button is set on each call, including those already right, so clicking the
    // current tab again leaves it checked. A page missing from the table would hide all four.
    for (const auto &tab : tabs) {
        tab.first->setVisible(tab.first == page);
        tab.second->setChecked(tab.second == button);
    }
}

void CustomerActivity::showRecentLogin()
{
    showPage(m_loginRecord, m_btnRecentLogin);
}

void CustomerActivity::showReadRecord()
{
    showPage(m_readRecordWidget, m_btnRead);
}

void CustomerActivity::showComment()
{
    showPage(m_commentWidget, m_btnComment);
}

void CustomerActivity::showFeedback()
{
    showPage(m_feedbackWidget, m_btnFeedback);
}
