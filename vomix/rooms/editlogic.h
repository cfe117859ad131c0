#ifndef EDITLOGIC_H
#define EDITLOGIC_H

#include "loadserial.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVariantMap>

class HttpFile;
class QGraphicsPixmapItem;
class QNetworkReply;

// Loads a room's picture and areas for the area editor and the matching
// window, on line ("load_area") or from the local tables, turns the outline
// texts into point lists, and saves the areas the editor drew.
class EditLogic : public QObject
{
    Q_OBJECT

public:
    using Outline = QList<QPointF>;

    explicit EditLogic(QObject *parent = nullptr);
    ~EditLogic() override;

    void setLocalMode(bool local) { m_localMode = local; }
    bool localMode() const { return m_localMode; }

    // Starts loading; setupDone() follows. Only the latest load's answer counts.
    void load(const QString &roomId);

    // Region, shelter and frame texts as points on the picture item.
    void buildPolygons(QGraphicsPixmapItem *picture);

    QVariantMap areaData() const { return m_areaData; }
    QString roomId() const { return m_roomId; }
    QString picturePath() const { return m_picturePath; }
    QStringList regionParts() const { return m_regionParts; }
    QStringList areaNames() const { return m_areaNames; }
    QList<Outline> regionPolygons() const { return m_regionPolygons; }
    QList<Outline> shelterPolygons() const { return m_shelterPolygons; }
    QList<Outline> framePolygons() const { return m_framePolygons; }
    QString presetProduct() const { return m_presetProduct; }
    QString thumbUrl() const { return m_thumbUrl; }
    QString fileUrl() const { return m_fileUrl; }
    QString roomName() const { return m_roomName; }
    QString regionText() const { return m_regionText; }
    QString shelterText() const { return m_shelterText; }
    QString frameText() const { return m_frameText; }

    // The room's area rows replaced by `regions` (maps of "area", "bounding",
    // "name") and its shelters by `shelter`, in one transaction: on any
    // failure nothing changes and `error` tells why.
    bool saveLocal(const QVariantList &regions, const QString &shelter, QString *error);
    // "save_room_area" for a factory account; waits at most the command
    // time-out. False with the server's message when it refused, in local
    // mode too.
    bool postAreas(const QVariantList &regions, const QString &shelter, QString *message);
    // Every outline text of the areas and the shelters can be read back
    // (none holds "nan", "inf" or other damage); both saves refuse others.
    static bool outlinesWritable(const QVariantList &regions, const QString &shelter, QString *error);

public slots:
    void doOffLine();

signals:
    void setupDone();
    void sDownloadProcess(qlonglong received, qlonglong total, HttpFile *file);

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);
    void fetchPicture(const QString &fileUrl);
    void applyAreaRow(const QString &outline, const QString &frame, const QString &name, bool *rowsGiveAreas);
    void takePreset(const QString &pid);

    LoadSerial m_loads;
    bool m_localMode = false;
    QStringList m_regionParts;
    QStringList m_areaNames;
    QList<Outline> m_regionPolygons;
    QList<Outline> m_shelterPolygons;
    QList<Outline> m_framePolygons;
    QList<int> m_runningDownloads;
    QString m_roomId;
    QString m_shelterText;
    QString m_regionText;
    QString m_picturePath;
    QString m_presetProduct;
    QString m_thumbUrl;
    QString m_fileUrl;
    QString m_roomName;
    QString m_frameText;
    QVariantMap m_areaData;
};

#endif // EDITLOGIC_H
