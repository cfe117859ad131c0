#include "exportnotice.h"

#include "warndlg.h"

#include <QDir>
#include <QFileInfo>

QString ExportNotice::text(const QString &path, bool written)
{
    // the whole path on one line: a folder and a name on two read as two things
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (written)
        return tr("已导出到：\n%1").arg(shown);
    return tr("导出失败，未能写入：\n%1\n%2").arg(shown, whyNotWritten(path));
}

QString ExportNotice::whyNotWritten(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists())
        return tr("文件夹不存在");
    if (!folder.isDir())
        return tr("路径中有同名文件，不是文件夹");
    if (!folder.isWritable())
        return tr("没有写入该文件夹的权限");
    return tr("文件无法写入");
}

void ExportNotice::tell(QWidget *parent, const QString &path, bool written)
{
    WarnDlg notice(parent);
    notice.setObjectName(QStringLiteral("exportNotice"));
    notice.setTitle(tr("提示"));
    notice.setText(text(path, written));
    // news, not a warning, when it went well
    if (written)
        notice.hideIcon();
    notice.hideCancelButton();
    notice.exec();
}
