/*
 * Holds the reason, kind and origin of a failure, with a flag that the setters of reason and kind
 * raise and nothing lowers, so a reused record goes on reporting its earlier failure.
 */
#include "errorinfo.h"

namespace Tarkel {

ErrorInfo::ErrorInfo(QObject *parent)
    : QObject(parent)
{
}

bool ErrorInfo::isValid() const
{
    return m_valid;
}

QString ErrorInfo::getErrorInfo() const
{
    return m_errorInfo;
}

void ErrorInfo::setErrorInfo(const QString &info)
{
    m_errorInfo = info;
    m_valid = true;
}

QString ErrorInfo::getErrorType() const
{
    return m_errorType;
}

void ErrorInfo::setErrorType(const QString &type)
{
    m_errorType = type;
    m_valid = true;
}

QString ErrorInfo::getErrorSource() const
{
    return m_errorSource;
}

void ErrorInfo::setErrorSource(const QString &source)
{
    m_errorSource = source;
}

} // namespace Tarkel
