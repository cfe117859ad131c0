#ifndef LIBRARYRESOURCES_H
#define LIBRARYRESOURCES_H

namespace LibraryResources {

// Registers the pictures of the library lists and the shared widget
// pictures they use. Cheap after the first call.
void ensureLoaded();

} // namespace LibraryResources

#endif // LIBRARYRESOURCES_H
