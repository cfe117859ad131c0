#include "noticedialog.h"

#include "warndlg.h"

#include <QApplication>
#include <QMessageBox>

void NoticeDialog::show(UserNotice::Style style, const QString &title, const QString &text)
{
    // a program without widgets (a console tool that links us) only logs
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // the layers below know no window: the notice belongs to the one in use
    QWidget *window = ModalDialog::windowInUse();
    if (style == UserNotice::PlainMessageBox) {
        QMessageBox::warning(window, title, text, QMessageBox::Ok);
        return;
    }
    WarnDlg dlg(window);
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
