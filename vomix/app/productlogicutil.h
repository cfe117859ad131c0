#ifndef PRODUCTLOGICUTIL_H
#define PRODUCTLOGICUTIL_H

#include <QObject>
#include <QStringList>

// Requests of the product logic: filing pictures from the phone inbox with
// a product.
class ProductLogicUtil : public QObject
{
    Q_OBJECT

public:
    explicit ProductLogicUtil(QObject *parent = nullptr);

    // Waits for the server; returns its reply text ("yes" on success).
    QString addPhotosFromWeixin(const QStringList &thumbs, const QStringList &files, const QString &cid);
};

#endif // PRODUCTLOGICUTIL_H
