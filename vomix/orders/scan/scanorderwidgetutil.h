#ifndef SCANORDERWIDGETUTIL_H
#define SCANORDERWIDGETUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QObject>

// The load of the scanned-order list on the endpoint "scan_order". Only the
// newest load's answer comes out, so a slow answer of an earlier date range
// never fills the list.
class ScanOrderWidgetUtil : public QObject
{
    Q_OBJECT

public:
    explicit ScanOrderWidgetUtil(QObject *parent = nullptr);

    void loadScanOrders(const QString &from, const QString &to);
    // Earlier loads fill nothing any more.
    void dropLoads() { m_loads.dropAll(); }

signals:
    void sLoadOrderDone(const QString &text);

private:
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // SCANORDERWIDGETUTIL_H
