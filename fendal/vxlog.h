#ifndef VXLOG_H
#define VXLOG_H

#include "fendal_global.h"

#include <QString>

namespace Fendal {
namespace VXLog {

// Starts the process log: every level, copied to the error stream, with one
// file per level ("INFO_", "WARN_", "ERROR_", "FATAL_") in the folder "Logs"
// of the data folder (beside the program unless VOMIX_HOME moves it).
FENDAL_EXPORT void InitLogSystem(const char *programPath);
FENDAL_EXPORT void ShutdownLogSystem();

// A warning line for the process log's files once it has started, else for
// Qt's message output (tests, tools).
FENDAL_EXPORT void warning(const QString &text);

// The folder InitLogSystem writes to for `programPath`, ending in "/".
FENDAL_EXPORT QString logFolder(const char *programPath);

} // namespace VXLog
} // namespace Fendal

#endif // VXLOG_H
