/*
 * Declares a list view that loads one dealer's records from the server into a model of its own.
 */
#ifndef READRECORDVIEW_H
#define READRECORDVIEW_H

#include "loadserial.h"

#include <QListView>

class QNetworkReply;
class ReadRecordModel;

// The tiles of what a dealer viewed.
class ReadRecordView : public QListView
{
    Q_OBJECT

public:
    explicit ReadRecordView(QWidget *parent = nullptr);

    void loadReadRecord(QString uid);

    ReadRecordModel *recordModel() const { return m_model; }

private:
    void loadDataDone(QNetworkReply *reply);

    // Created in the constructor as a child of the view, which deletes it.
    ReadRecordModel *m_model = nullptr;
    LoadSerial m_loads;
};

#endif // READRECORDVIEW_H
