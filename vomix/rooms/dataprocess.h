#ifndef DATAPROCESS_H
#define DATAPROCESS_H

#include "dataprocesser.h"

class LeftWidget;

// Loads a catalogue's products into the left panel's product list. The list
// is a widget, so the load runs on the GUI thread one event-loop turn after
// it was asked, never on a worker thread.
class DataProcess : public DataProcesser
{
    Q_OBJECT

public:
    explicit DataProcess(LeftWidget *owner);

    LeftWidget *owner() const { return m_owner; }

private:
    LeftWidget *m_owner;
};

#endif // DATAPROCESS_H
