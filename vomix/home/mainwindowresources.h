#ifndef MAINWINDOWRESOURCES_H
#define MAINWINDOWRESOURCES_H

namespace MainWindowResources {

// Registers the main window's pictures (a static library's resources are
// not linked in by themselves). Cheap after the first call.
void ensureLoaded();

} // namespace MainWindowResources

#endif // MAINWINDOWRESOURCES_H
