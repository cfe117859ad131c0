#ifndef SETGROUPDLGUTIL_H
#define SETGROUPDLGUTIL_H

#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkReply;

// Saves a product group: its ids and name go to the server, and once the
// server has taken them, into the local table product_relationship.
class SetGroupDlgUtil : public QObject
{
    Q_OBJECT

public:
    explicit SetGroupDlgUtil(QObject *parent = nullptr);

    // Posts "saveProductRelate"; sSaveDone follows with the reply text (empty
    // when there is no session or the reply failed or timed out).
    void saveRelate(const QStringList &productIds, const QString &name);
    // Replaces every local group that holds this run of ids by this one, in
    // one transaction; false when nothing was written.
    static bool saveLocalRelate(const QStringList &productIds, const QString &name);

signals:
    void sSaveDone(QString content);

private:
    void saveDone(QNetworkReply *reply, const QStringList &productIds, const QString &name);
};

#endif // SETGROUPDLGUTIL_H
