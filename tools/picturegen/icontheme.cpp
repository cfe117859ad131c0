#include "icontheme.h"

#include <QFileInfo>
#include <QStringList>

IconTheme::IconTheme(const QString &folder)
    : m_folder(folder)
{
}

bool IconTheme::exists() const
{
    return QFileInfo::exists(m_folder + QStringLiteral("/index.theme"));
}

QString IconTheme::svgFor(const QString &name, int side) const
{
    // The toolbar drawings: line art in one colour (several 32-pixel ones
    // carry a second colour that tinting would lose). Small pictures take
    // the 16-pixel drawing, whose lines fall on whole pixels there.
    static const char *const toolbar[] = {"actions/22", "places/22", "devices/22", "status/22",
                                          "emblems/22", "apps/22", "mimetypes/22"};
    static const char *const small[] = {"actions/16", "places/16", "devices/16", "status/16"};
    QStringList folders;
    if (side < 20) {
        for (const char *folder : small)
            folders << QLatin1String(folder);
    }
    for (const char *folder : toolbar)
        folders << QLatin1String(folder);
    folders << QStringLiteral("actions/32");
    for (const char *folder : small)
        folders << QLatin1String(folder);
    for (const QString &folder : qAsConst(folders)) {
        const QString path = QStringLiteral("%1/%2/%3.svg").arg(m_folder, folder, name);
        if (QFileInfo::exists(path))
            return path;
    }
    const QString symbolic = QStringLiteral("%1/actions/symbolic/%2-symbolic.svg").arg(m_folder, name);
    return QFileInfo::exists(symbolic) ? symbolic : QString();
}
