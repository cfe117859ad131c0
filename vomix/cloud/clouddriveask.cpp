/*
 * Puts the delete question and refuses changes while the settings report no network, with static
 * functions that keep no state.
 */
#include "clouddriveask.h"

#include "confirmdlg.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QDialog>
#include <QLabel>

QString CloudDriveAsk::deleteQuestion(const QStringList &names)
{
    if (names.size() == 1)
        return tr("确定删除“%1”吗？").arg(names.first());
    // An empty list comes here as well and asks about 0 items.
    return tr("确定删除选中的%1项吗？").arg(names.size());
}

bool CloudDriveAsk::confirmDelete(QWidget *window, const QStringList &names)
{
    ConfirmDlg box(window);
    box.setTitle(tr("确认删除"));
    box.setText(deleteQuestion(names));
    // a name is whatever the user called the file: never markup
    if (auto *words = box.findChild<QLabel *>(QStringLiteral("lbName")))
        words->setTextFormat(Qt::PlainText);
    return box.exec() == QDialog::Accepted;
}

bool CloudDriveAsk::offline()
{
    // Settings are read anew on each call, so a changed sign-in counts at once.
    return !Fendal::VSetting().hasNetwork();
}

QString CloudDriveAsk::offlineWords()
{
    return tr("离线模式下无法修改，请连接服务器后再试");
}

bool CloudDriveAsk::refuseOffline(QWidget *window)
{
    if (!offline())
        return false;
    WarnDlg::inform(offlineWords(), window);
    return true;
}
