#include "exportnotice.h"

#include "warndlg.h"

#include <QDir>
#include <QFileInfo>

QString ExportNotice::text(const QString &path, bool written)
{
    const QFileInfo file(path);
    if (written)
        return tr("已导出到：\n%1\n%2").arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
    return tr("导出失败，未能写入：\n%1").arg(QDir::toNativeSeparators(path));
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
