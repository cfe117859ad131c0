#ifndef COLORADDVIEWUTIL_H
#define COLORADDVIEWUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QWidget>

class QNetworkReply;

// Loads the colours of a catalogue or a search: from the local table `color`
// off line, from the server otherwise. Either answer is a JSON list.
class ColorAddViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit ColorAddViewUtil(QWidget *parent = nullptr);

    // Answers at once, before it returns. Only the newest load answers.
    void loadLocal(const QString &cid);
    void loadColors(const QString &cid, const QString &key);

signals:
    void sColorAddViewData(QString content);

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);

    WaitCursor m_wait{WaitCursor::Later};
    LoadSerial m_loads;
};

#endif // COLORADDVIEWUTIL_H
