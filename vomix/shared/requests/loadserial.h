#ifndef LOADSERIAL_H
#define LOADSERIAL_H

#include <QtGlobal>

// Loads that refill a screen: each load takes the next number and its answer
// fills the screen only while that number is still the newest, so an answer
// held back past a later load (another filter, another dealer, another
// product) changes nothing.
//
//   const quint64 serial = m_loads.begin();
//   VReply::onFinished(reply, this, [this, serial](QNetworkReply *r) {
//       if (!m_loads.isLatest(serial))
//           return;
//       ...fill...
//   });
class LoadSerial
{
public:
    quint64 begin() { return ++m_serial; }
    bool isLatest(quint64 serial) const { return serial == m_serial; }
    quint64 latest() const { return m_serial; }
    // No load asked so far fills any more (the screen was cleared or closed).
    void dropAll() { ++m_serial; }

private:
    quint64 m_serial = 0;
};

#endif // LOADSERIAL_H
