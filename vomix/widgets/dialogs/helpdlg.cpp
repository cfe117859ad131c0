/*
 * Shows a column of buttons and opens a web address for each through the desktop's URL handler.
 * The addresses are put together from settings at every click, so a changed setting counts from
 * the next click on, with no need to rebuild the window.
 */
#include "helpdlg.h"

#include "vsetting.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QVBoxLayout>

using Fendal::VSetting;

namespace {

// The settings store gives no defaults of its own.
QString setting(const char *key, const QString &fallback)
{
    // Only a missing key gives the fallback; a key stored with an empty string is valid and yields
    // that empty string.
    const QVariant value = VSetting().value(QLatin1String(key));
    return value.isValid() ? value.toString() : fallback;
}

// The host setting goes without a closing slash, as the path added here starts with one. Account
// "12345" gives a query with "uin=12345"; a missing account leaves "uin=" empty.
QUrl chatUrl(const char *accountKey)
{
    const QString host = setting("help_chat_host", QStringLiteral("http://wpa.qq.com"));
    const QString account = setting(accountKey, QString());
    return QUrl(host + QStringLiteral("/msgrd?v=3&uin=") + account
                + QStringLiteral("&site=qq&menu=yes"));
}

} // namespace

HelpDlg::HelpDlg(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(tr("帮助"));
    auto *layout = new QVBoxLayout(this);
    const struct {
        const char *name;
        QString text;
        void (HelpDlg::*slot)();
    } actions[] = {
        {"btnFactory", tr("工厂主页"), &HelpDlg::openUrl},
        {"btnFirstQ", tr("在线客服1"), &HelpDlg::openFirstQ},
        {"btnSecondQ", tr("在线客服2"), &HelpDlg::openSecondQ},
        {"btnForum", tr("用户论坛"), &HelpDlg::openForum},
    };
    // The buttons appear in the order of the table, and each row ties an object name and a caption
    // to its slot.
    for (const auto &a : actions) {
        auto *button = new QPushButton(a.text, this);
        button->setObjectName(QLatin1String(a.name));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, a.slot);
    }
}

QUrl HelpDlg::factoryPageUrl()
{
    const QString page = setting("help_factory_page", QStringLiteral("http://www.vomix.example/factory"));
    // "?id=" is put straight after the page address, so that setting must not bring a query of its
    // own.
    return QUrl(page + QStringLiteral("?id=") + VSetting().value(QStringLiteral("factory_uid")).toString());
}

QUrl HelpDlg::firstChatUrl()
{
    return chatUrl("help_first_account");
}

QUrl HelpDlg::secondChatUrl()
{
    return chatUrl("help_second_account");
}

QUrl HelpDlg::forumUrl()
{
    return QUrl(setting("help_forum_url", QStringLiteral("http://bbs.vomix.example/")));
}

void HelpDlg::openUrl()
{
    QDesktopServices::openUrl(factoryPageUrl());
}

void HelpDlg::openFirstQ()
{
    QDesktopServices::openUrl(firstChatUrl());
}

void HelpDlg::openSecondQ()
{
    QDesktopServices::openUrl(secondChatUrl());
}

void HelpDlg::openForum()
{
    QDesktopServices::openUrl(forumUrl());
}
