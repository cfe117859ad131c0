#ifndef BOMLOGICUTIL_H
#define BOMLOGICUTIL_H

#include <QObject>
#include <QString>

// Reads the account's material catalogue from the local tables and hands it
// on as one JSON text.
class BomLogicUtil : public QObject
{
    Q_OBJECT

public:
    explicit BomLogicUtil(QObject *parent = nullptr);

    void loadCatalog();
    void readLocalCatalog(const QString &condition);

    QString cid;

signals:
    void sLoadCatalogDone(QString json);

public slots:
    void doOffLine();
    void doOffLineByCid();
};

#endif // BOMLOGICUTIL_H
