#ifndef LOGINRESOURCES_H
#define LOGINRESOURCES_H

namespace LoginResources {

// Registers the sign-in window's pictures (a static library's resources
// are not linked in by themselves). Cheap after the first call.
void ensureLoaded();

} // namespace LoginResources

#endif // LOGINRESOURCES_H
