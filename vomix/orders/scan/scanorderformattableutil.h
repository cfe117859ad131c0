#ifndef SCANORDERFORMATTABLEUTIL_H
#define SCANORDERFORMATTABLEUTIL_H

#include "loadserial.h"

#include <QObject>

// The order format of scanned orders for one formula script, from the
// endpoint "scan_order"; the answer is {"format": [entries]}.
class ScanOrderFormatTableUtil : public QObject
{
    Q_OBJECT

public:
    explicit ScanOrderFormatTableUtil(QObject *parent = nullptr);

    void loadFormat(const QString &scriptId);

signals:
    void sLoadDataDone(const QString &text);

private:
    // the format of the script asked last is the one shown
    LoadSerial m_loads;
};

#endif // SCANORDERFORMATTABLEUTIL_H
