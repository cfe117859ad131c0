/*
 * Exports marked symbols when TARKEL_LIBRARY is defined, imports them otherwise.
 */
#ifndef TARKEL_GLOBAL_H
#define TARKEL_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(TARKEL_LIBRARY)
#  define TARKEL_EXPORT Q_DECL_EXPORT
#else
#  define TARKEL_EXPORT Q_DECL_IMPORT
#endif

#endif // TARKEL_GLOBAL_H
