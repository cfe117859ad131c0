#ifndef VIEWRESOURCES_H
#define VIEWRESOURCES_H

namespace ViewResources {

// Registers the pictures of the picture viewers and the crop editor (a
// static library's resources are not linked in by themselves). Cheap after
// the first call.
void ensureLoaded();

} // namespace ViewResources

#endif // VIEWRESOURCES_H
