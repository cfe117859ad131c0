#ifndef PRODUCTLOGIC_H
#define PRODUCTLOGIC_H

#include <QObject>
#include <QStringList>

class ProductLogicUtil;

// Adds pictures sent from a phone to one product.
class ProductLogic : public QObject
{
    Q_OBJECT

public:
    explicit ProductLogic(const QString &productId, QObject *parent = nullptr);

signals:
    void addDone(QString cid);

public slots:
    void addPhoto(QStringList thumbs, QStringList files);

private:
    QString m_productId;
    ProductLogicUtil *m_util;
};

#endif // PRODUCTLOGIC_H
