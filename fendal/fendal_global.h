/*
 * Exports marked symbols when FENDAL_LIBRARY is defined, otherwise imports them.
 */
#ifndef FENDAL_GLOBAL_H
#define FENDAL_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(FENDAL_LIBRARY)
#  define FENDAL_EXPORT Q_DECL_EXPORT
#else
#  define FENDAL_EXPORT Q_DECL_IMPORT
#endif

#endif // FENDAL_GLOBAL_H
