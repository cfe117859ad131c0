#ifndef FORMWIDGETRESOURCES_H
#define FORMWIDGETRESOURCES_H

namespace FormWidgetResources {

// Registers the pictures of the pickers and search fields: resources of a
// static library are only linked in when someone asks for them.
void ensureLoaded();

} // namespace FormWidgetResources

#endif // FORMWIDGETRESOURCES_H
