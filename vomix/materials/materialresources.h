#ifndef MATERIALRESOURCES_H
#define MATERIALRESOURCES_H

namespace MaterialResources {
// Registers the pictures of the material and colour pickers and the group
// editors, and the shared widget pictures they use. Cheap after the first call.
void ensureLoaded();
} // namespace MaterialResources

#endif // MATERIALRESOURCES_H
