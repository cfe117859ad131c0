/*
 * Marks classes as exported while building the library, as imported elsewhere.
 */
#ifndef LISSAR_GLOBAL_H
#define LISSAR_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(LISSAR_LIBRARY)
#  define LISSAR_EXPORT Q_DECL_EXPORT
#else
#  define LISSAR_EXPORT Q_DECL_IMPORT
#endif

#endif // LISSAR_GLOBAL_H
