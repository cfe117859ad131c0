#ifndef ERRORINFO_H
#define ERRORINFO_H

#include "tarkel_global.h"

#include <QObject>
#include <QString>

namespace Tarkel {

// Why an operation failed, for a caller who passes one. A record serves one
// operation: once a text or a type is set it stays valid.
class TARKEL_EXPORT ErrorInfo : public QObject
{
    Q_OBJECT

public:
    explicit ErrorInfo(QObject *parent = nullptr);

public slots:
    bool isValid() const;
    QString getErrorInfo() const;
    void setErrorInfo(const QString &info);
    QString getErrorType() const;
    void setErrorType(const QString &type);
    QString getErrorSource() const;
    // The source alone does not make the record valid.
    void setErrorSource(const QString &source);

private:
    QString m_errorInfo;
    QString m_errorType;
    QString m_errorSource;
    bool m_valid = false;
};

} // namespace Tarkel

#endif // ERRORINFO_H
