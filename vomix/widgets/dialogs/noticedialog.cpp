#include "noticedialog.h"

#include "warndlg.h"

#include <QApplication>
#include <QMessageBox>

void NoticeDialog::show(UserNotice::Style style, const QString &title, const QString &text)
{
    // a program without widgets (a console tool that links us) only logs
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (style == UserNotice::PlainMessageBox) {
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
        return;
    }
    WarnDlg dlg;
    dlg.setTitle(title);
    dlg.setText(text);
    if (style == UserNotice::Warning)
        dlg.hideCancelButton();
    dlg.exec();
}

void NoticeDialog::install()
{
    UserNotice::setHandler(&NoticeDialog::show);
}

namespace {

void installNoticeDialog()
{
    NoticeDialog::install();
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(installNoticeDialog)
