#ifndef MATERIALLOGICUTIL_H
#define MATERIALLOGICUTIL_H

#include <QObject>
#include <QVariantMap>

// The requests of adding materials from files: the server's new material
// and its local row.
class MaterialLogicUtil : public QObject
{
    Q_OBJECT

public:
    explicit MaterialLogicUtil(QObject *parent = nullptr);

    // The server's answer: the new material's id, or a refusal.
    QString saveBom(const QString &name, const QString &cid);
    // The local row of a new material, with the library's defaults.
    bool insertBomLocal(const QVariantMap &record);
};

#endif // MATERIALLOGICUTIL_H
