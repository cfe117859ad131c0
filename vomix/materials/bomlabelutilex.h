#ifndef BOMLABELUTILEX_H
#define BOMLABELUTILEX_H

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

// Requests of the extended material group editor: the groups of a family's
// materials, the group save, the mirror flags and the shown-picture count,
// on the server and in the local tables.
class BomLabelUtilEx : public QWidget
{
    Q_OBJECT

public:
    explicit BomLabelUtilEx(QWidget *parent = nullptr);

    static constexpr int OfflineDelayMs = 500;

    void loadData(const QString &ids);
    void loadOffline(const QString &ids);
    void postFlags(const QByteArray &body);
    // Synchronous, up to the command time-out; the answer also goes out as
    // sSaveDone. True for "yes".
    bool saveData(const QString &cmd);
    bool saveShowCount(int fid, int count);

    // Local twins; each runs in one transaction and says whether it held.
    bool saveFlagsLocal(const QString &bids, const QVariantList &records);
    bool saveLocal(const QVariantMap &group);
    bool saveShowCountLocal(int fid, int count);

    // The local groups holding any of the ids (comma-joined) as a whole element.
    static QString localGroups(const QString &ids);

signals:
    void sBomData(QString content);
    void sSaveDone(QString content);

public slots:
    void doOffline();

private:
    QString m_pendingIds;
};

#endif // BOMLABELUTILEX_H
