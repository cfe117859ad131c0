#ifndef VXDOWNLOADTYPES_H
#define VXDOWNLOADTYPES_H

#include <QMetaType>

namespace VXDOWNLOAD {

// Kinds named by the interface's control-result signal.
enum DownloadType { DownloadFile = 0 };
enum OperationType { OperationStart = 0, OperationPause, OperationStop };

} // namespace VXDOWNLOAD

Q_DECLARE_METATYPE(VXDOWNLOAD::DownloadType)
Q_DECLARE_METATYPE(VXDOWNLOAD::OperationType)

#endif // VXDOWNLOADTYPES_H
