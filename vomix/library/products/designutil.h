#ifndef DESIGNUTIL_H
#define DESIGNUTIL_H

#include <QObject>

class QNetworkReply;

// Hands the replies of a design screen's material loads on as text.
class DesignUtil : public QObject
{
    Q_OBJECT

public:
    explicit DesignUtil(QObject *parent = nullptr);

signals:
    void sLoadMaterial(QString reply);
    // The receiver owns the reply.
    void sAddMaterial(QString reply, QNetworkReply *source);

public slots:
    void loadDone(QNetworkReply *reply);
    void addMaterialDone(QNetworkReply *reply);
};

#endif // DESIGNUTIL_H
