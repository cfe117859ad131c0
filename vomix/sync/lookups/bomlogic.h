#ifndef BOMLOGIC_H
#define BOMLOGIC_H

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class BomLogicUtil;

// The account's material catalogue, held for the whole process: records,
// names, ids by colour and ids by group, refilled at every library load.
// The loader fills the stores on its own thread while screens read them on
// the GUI thread, so every access goes through one lock; readers get copies.
class BomLogic : public QObject
{
    Q_OBJECT

public:
    static BomLogic *instance();

    void reloadBom();

    static QVariantMap bomMap();
    // The store itself, for callers that only test keys on the GUI thread
    // while no load runs; everything else should take a copy.
    static QVariantMap *bomMapPtr();
    static QMap<QString, QString> bomNames();
    static QVariantMap bomIdsByColour();
    static QVariantMap bomIdsByGroup();
    static bool containsBom(const QString &id);
    static QVariantMap catalogueById(int id);

    static void setBomMap(const QVariantMap &map);
    static void setBomNames(const QMap<QString, QString> &names);
    static void setBomIdsByColour(const QVariantMap &map);
    static void setBomIdsByGroup(const QVariantMap &map);
    static void setCatalogueById(int id, const QVariantMap &record);
    // Drops one material from the records and the names (a cancelled upload).
    static void removeBom(const QString &id);

    static QVariantMap getBomsByIds(int id);

    // Grid-bar part records by part id; the map only grows while the
    // program runs. An id without a record gives an empty map.
    static QVariantMap partRecordById(int id);
    static void setPartRecordById(int id, const QVariantMap &record);

public slots:
    void setupBom(QString json);
    void initConnection();

private:
    explicit BomLogic(QObject *parent = nullptr);
    static void showParseError(const QString &json);

    BomLogicUtil *m_util;
};

#endif // BOMLOGIC_H
