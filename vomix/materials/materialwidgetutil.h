#ifndef MATERIALWIDGETUTIL_H
#define MATERIALWIDGETUTIL_H

#include <QObject>

class QNetworkReply;

// The label replies of a material widget: it sends nothing itself, the
// widget hands it the replies of the label requests it makes.
class MaterialWidgetUtil : public QObject
{
    Q_OBJECT

public:
    explicit MaterialWidgetUtil(QObject *parent = nullptr);

    void loadLabelDone(QNetworkReply *reply);

public slots:
    void labelOffline();

signals:
    void sLabelOffline();
    void sLoadLabelDone(const QString &reply);
};

#endif // MATERIALWIDGETUTIL_H
