#ifndef COMPANYUTIL_H
#define COMPANYUTIL_H

#include <QObject>
#include <QVariantMap>

#include "loadserial.h"
#include "waitcursor.h"

// Loads the basic information of all brands for the company editor page.
class CompanyUtil : public QObject
{
    Q_OBJECT

public:
    explicit CompanyUtil(QObject *parent = nullptr);

public slots:
    // `hidden` is carried for the opener's mode; nothing depends on it yet.
    void loadBasicInformation(bool hidden, const QString &brands);

signals:
    // The parsed reply; empty when it is no JSON object.
    void basicInformationDone(const QVariantMap &map);

private:
    LoadSerial m_loads;
    WaitCursor m_wait{WaitCursor::Later};
};

#endif // COMPANYUTIL_H
