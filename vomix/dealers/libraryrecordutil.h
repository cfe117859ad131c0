#ifndef LIBRARYRECORDUTIL_H
#define LIBRARYRECORDUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QWidget>

class QNetworkReply;

// Request object of the library deletion-records window. Never shown.
class LibraryRecordUtil : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryRecordUtil(QWidget *parent = nullptr);

    // The records come back as sLoadDataDone, only for the newest load.
    void loadData();

signals:
    void sLoadDataDone(QString text);

private:
    void loadDataDone(QNetworkReply *reply);

    WaitCursor m_wait{WaitCursor::Later};
    LoadSerial m_loads;
};

#endif // LIBRARYRECORDUTIL_H
