#ifndef PRODUCTWIDGETUTIL_H
#define PRODUCTWIDGETUTIL_H

#include <QObject>
#include <QString>

class QNetworkReply;

// Requests of the product widget: the count of new styles and the labels.
// The done slots take the reply the caller kept when it sent the request.
class ProductWidgetUtil : public QObject
{
    Q_OBJECT

public:
    explicit ProductWidgetUtil(QObject *parent = nullptr);

signals:
    void sLoadNarethNewStyleCountDone(QString text);
    void sLoadLabelDone(QString text);
    void sLabelOffline();

public slots:
    void loadNarethNewStyleCountDone(QNetworkReply *reply);
    void loadLabelDone(QNetworkReply *reply);
    void labelOffline();
};

#endif // PRODUCTWIDGETUTIL_H
