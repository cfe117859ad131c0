/*
 * Builds a side panel with a tab of recent logins and, for a factory account, list tabs of dealers
 * who have not logged in or not ordered. loadData fills them in two ways: the recent logins arrive
 * later in loadDataDone, while the lists are filled before loadData returns. Clicking a recent row
 * opens the shared activity window on that dealer, and the link below the rows opens it with no
 * dealer chosen.
 */
#include "recentloginwidget.h"

#include "backonescape.h"
#include "button.h"
#include "customeractivity.h"
#include "loginuser.h"
#include "recentitemdelegate.h"
#include "recentlistview.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

// Q_INIT_RESOURCE declares a function, so it has to be used outside any namespace; that is why
// this helper is not in the anonymous one below.
static void initRecentLoginResources()
{
    Q_INIT_RESOURCE(recentloginwidget);
}

namespace {
const char *const ScrollBarStyle =
    "QScrollBar:vertical{width:8px;background:rgba(240, 240, 240, 0%);margin:0px,0px,0px,0px;padding-top:0px;"
    "padding-bottom:0px;}QScrollBar::handle:vertical{width:8px;background:rgba(0,0,0,25%);border-radius:4px;"
    "min-height:20px;}QScrollBar::handle:vertical:hover{width:8px;background:rgba(0,0,0,50%);border-radius:4px;"
    "min-height:20px;}QScrollBar::add-line:vertical{width:0px;height:0px;}QScrollBar::sub-line:vertical{width:0px;"
    "height:0px;}";
} // namespace

RecentLoginWidget::RecentLoginWidget(int mode, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
{
    initRecentLoginResources();
    setFixedSize(300, 600);
    setAutoFillBackground(false);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(this);
    panel->setStyleSheet(QStringLiteral("padding:2px 4px;\nborder-top-left-radius:5px;\n"
                                        "border-bottom-left-radius:5px;\nbackground-color: rgb(240, 240, 240);"));
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(3);
    column->setContentsMargins(3, 0, 3, 0);

    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(10);
    auto *caption = new QLabel(tr("只显示20天之前未登录未下单"), panel);
    caption->setStyleSheet(QStringLiteral("font: 75 14pt \"微软雅黑\";"));
    caption->setAlignment(Qt::AlignCenter);
    captionRow->addWidget(caption);
    auto *btnClose = new Button(panel);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setImages(QStringLiteral(":images/order_close.png"), QStringLiteral(":images/order_close.png"),
                        QStringLiteral(":images/order_close.png"));
    btnClose->setFixedSize(20, 20);
    captionRow->addWidget(btnClose);
    column->addLayout(captionRow);

    auto *separator = new QWidget(panel);
    separator->setFixedHeight(2);
    separator->setStyleSheet(QStringLiteral("background-color: rgb(183, 183, 183);"));
    column->addWidget(separator);

    auto *tabsHolder = new QVBoxLayout;
    tabsHolder->setSpacing(3);
    tabsHolder->setContentsMargins(0, tabsHolder->contentsMargins().top(), tabsHolder->contentsMargins().right(),
                                   tabsHolder->contentsMargins().bottom());
    m_tabs = new QTabWidget(panel);
    m_tabs->setStyleSheet(QStringLiteral("QTabWidget::pane { border: none;}QTabWidget::tab-bar {left: 10px;}"));
    tabsHolder->addWidget(m_tabs, 1);
    column->addLayout(tabsHolder);

    m_recentPage = new QWidget(m_tabs);
    auto *recentLayout = new QVBoxLayout(m_recentPage);
    m_recentLayout = recentLayout;
    // The spacer is kept as a member because loadDataDone takes it out and puts it back beneath
    // the new rows.
    m_recentSpacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    recentLayout->addItem(m_recentSpacer);
    m_moreLink = new Button(m_recentPage);
    m_moreLink->setObjectName(QStringLiteral("btnMore"));
    m_moreLink->setText(tr("更多动态"));
    m_moreLink->setTextColor(QStringLiteral("blue"));
    m_moreLink->setHoverUnderline();
    m_moreLink->setFixedSize(200, 30);
    recentLayout->addWidget(m_moreLink);
    m_tabs->addTab(m_recentPage, tr("最近登录"));

    // Other accounts get only the first tab, and mode 1 leaves out the not-ordered tab even for a
    // factory.
    if (VSetting().isFactory()) {
        m_noLoginView = addListTab(RecentItemDelegate::NotLoggedIn, tr("未登录"));
        if (m_mode != 1)
            m_noOrderView = addListTab(RecentItemDelegate::NotOrdered, tr("未下单"));
    }

    connect(btnClose, &Button::clicked, this, &RecentLoginWidget::sClose);
    // Escape closes the panel as its close button does
    BackOnEscape::install(this, [this] { emit sClose(); });
    connect(m_moreLink, &Button::clicked, this, &RecentLoginWidget::showCustomerActivity);
}

// The delegate is a child of the view because setItemDelegate does not take ownership. Each list
// has its own delegate, since the kind is stored in it.
RecentListView *RecentLoginWidget::addListTab(int kind, const QString &caption)
{
    auto *view = new RecentListView(m_tabs);
    auto *delegate = new RecentItemDelegate(view);
    delegate->setKind(kind);
    view->setItemDelegate(delegate);
    // The panel's style sheet has no selector and so reaches its children too; this resets the
    // padding it would give the list.
    view->setStyleSheet(QStringLiteral("border:none;padding:0px;"));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->verticalScrollBar()->setStyleSheet(QString::fromLatin1(ScrollBarStyle));
    m_tabs->addTab(view, caption);
    return view;
}

// runCmd returns the answer text itself, so the caller has the rows at once. An answer without a
// "data" list gives an empty list, which empties the view it is passed to.
QVariantList RecentLoginWidget::clientInfo(const QString &command, const QString &uid) const
{
    const QString cmd = VCommand(command).add(QStringLiteral("uid"), uid);
    const QString text = VNetwork::getInstance(QStringLiteral("app-dolmu"))->runCmd(cmd);
    bool ok = true;
    return parse(text, ok).toMap().value(QStringLiteral("data")).toList();
}

void RecentLoginWidget::loadData()
{
    const VSetting settings;
    const QString cmd = VCommand(QStringLiteral("load_recent_clients"))
                            .add(QStringLiteral("fid"), settings.value(QStringLiteral("id")));
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("friend-dolmu"))->getData(cmd, false, false);
    // Each load takes a new serial, even when no reply was returned, so that the late answer of an
    // earlier load is dropped in loadDataDone.
    const quint64 serial = m_loads.begin();
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });

    if (!settings.isFactory())
        return;
    const QString uid = settings.value(QStringLiteral("uid")).toString();
    // The tabs were made according to the settings at construction time, so the view is checked as
    // well as the current account type.
    if (m_noLoginView)
        m_noLoginView->setRows(clientInfo(QStringLiteral("get_all_client_info_by_uid"), uid));
    if (m_mode != 1 && m_noOrderView)
        m_noOrderView->setRows(clientInfo(QStringLiteral("get_all_client_info_by_uid2"), uid));
}

// Rebuilds the recent rows from the answer. Text that does not parse leaves the old rows standing,
// while a parsed answer with no entries clears them and leaves just the link.
void RecentLoginWidget::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_loads.isLatest(serial))
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = true;
    const QVariant answer = parse(text, ok);
    if (!ok)
        return;
    for (LoginUser *row : qAsConst(m_rows)) {
        m_recentLayout->removeWidget(row);
        delete row;
    }
    m_rows.clear();
    // The link and the spacer are taken out, not deleted, so that new rows can be appended above
    // them. The layout no longer owns the spacer from here until it is added again below, so do
    // not return in between.
    m_recentLayout->removeWidget(m_moreLink);
    m_recentLayout->removeItem(m_recentSpacer);

    QVariantList recent;
    for (const QVariant &entry : answer.toList()) {
        const QVariantMap dealer = entry.toMap();
        QVariantMap row;
        // A key the server left out becomes an empty string.
        for (const char *key : { "uid", "cid", "username", "time" })
            row.insert(QLatin1String(key), dealer.value(QLatin1String(key)).toString());
        recent << row;

        auto *user = new LoginUser(m_recentPage);
        user->setUser(row.value(QStringLiteral("username")).toString(), row.value(QStringLiteral("time")).toString(),
                      row.value(QStringLiteral("uid")).toString(), row.value(QStringLiteral("cid")).toString());
        user->setNormalColors();
        connect(user, &LoginUser::sClicked, this, &RecentLoginWidget::SelectUser);
        m_recentLayout->addWidget(user);
        m_rows.append(user);
    }
    m_recentLayout->addWidget(m_moreLink);
    m_recentLayout->addItem(m_recentSpacer);
    // Holds the same entries in the same order as m_rows.
    m_recent = recent;
}

// The row is found through sender(), so this works only as a slot of a row's signal; a direct call
// or a row no longer listed does nothing.
void RecentLoginWidget::SelectUser()
{
    auto *row = qobject_cast<LoginUser *>(sender());
    if (!row || !m_rows.contains(row))
        return;
    // Both ids are copied first, so nothing after the window is shown reads the row, which a
    // finished load may delete.
    const QString uid = row->uid();
    const QString cid = row->cid();
    // Must come before selectUser, because this call creates m_activity on first use.
    showCustomerActivity();
    m_activity->selectUser(uid, cid);
}

// One window is created on first use and then reused. Its parent is the panel's own parent, so it
// is neither clipped to the 300 by 600 panel nor hidden along with it.
void RecentLoginWidget::showCustomerActivity()
{
    if (!m_activity)
        m_activity = new CustomerActivity(parentWidget());
    // Sized again on each opening to the desktop area left free by task bars, which may have
    // changed since the last time.
    m_activity->resize(QApplication::desktop()->availableGeometry().size());
    m_activity->show();
    m_activity->raise();
}
