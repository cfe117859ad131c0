#include "widgetresources.h"

#include <QFont>
#include <QStringList>

static void initWidgetsResource()
{
    Q_INIT_RESOURCE(widgets);
}

namespace WidgetResources {

void ensureLoaded()
{
    static const bool loaded = [] {
        initWidgetsResource();
        // The forms name the Windows interface font; Debian has the Noto CJK
        // fonts instead.
        const QStringList cjk = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK TC"),
                                 QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")};
        QFont::insertSubstitutions(QStringLiteral("微软雅黑"), cjk);
        QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), cjk);
        return true;
    }();
    Q_UNUSED(loaded)
}

} // namespace WidgetResources
