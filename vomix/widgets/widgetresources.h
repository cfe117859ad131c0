#ifndef WIDGETRESOURCES_H
#define WIDGETRESOURCES_H

namespace WidgetResources {

// Registers the shared widgets' pictures (a static library's resources are
// not linked in by themselves) and maps the interface font "微软雅黑" and
// "Microsoft YaHei" onto the installed CJK fonts. Cheap after the first call.
void ensureLoaded();

} // namespace WidgetResources

#endif // WIDGETRESOURCES_H
