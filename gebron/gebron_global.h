/*
 * Makes GEBRON_EXPORT export symbols inside the library's build and import them elsewhere.
 */
#ifndef GEBRON_GLOBAL_H
#define GEBRON_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(GEBRON_LIBRARY)
#  define GEBRON_EXPORT Q_DECL_EXPORT
#else
#  define GEBRON_EXPORT Q_DECL_IMPORT
#endif

#endif // GEBRON_GLOBAL_H
