#ifndef COLORWIDGETUTIL_H
#define COLORWIDGETUTIL_H

#include <QObject>

class QNetworkReply;

// The label answers of a colour widget; whoever sends the request hands
// its reply to loadLabelDone.
class ColorWidgetUtil : public QObject
{
    Q_OBJECT

public:
    explicit ColorWidgetUtil(QObject *parent = nullptr);

signals:
    void sLabelOffline();
    void sLoadLabelDone(QString content);

public slots:
    void labelOffline();
    void loadLabelDone(QNetworkReply *reply);
};

#endif // COLORWIDGETUTIL_H
