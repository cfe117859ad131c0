#ifndef BOMLABELUTIL_H
#define BOMLABELUTIL_H

#include <QByteArray>
#include <QWidget>

class QNetworkReply;

// Requests of the material group editor: the group of a material from the
// server or the local table `bom_relationship`, the group save on both, and
// the mirror flags. Answers come back as signals with the reply text.
class BomLabelUtil : public QWidget
{
    Q_OBJECT

public:
    explicit BomLabelUtil(QWidget *parent = nullptr);

    static constexpr int OfflineDelayMs = 500;

    void loadData(const QString &id);
    void loadOffline(const QString &id);
    // Sends nothing without a relation text or a name.
    void saveData(const QString &bids, const QString &colourIds, const QString &name);
    // Replaces every local group that holds one of the pictures by the new
    // one, all in one transaction; false when nothing changed.
    bool saveLocal(const QString &bids, const QString &colourIds, const QString &name);
    void postFlags(const QByteArray &body);

    // The local group of a material: matched as a whole element of `bids`.
    static QString localGroup(const QString &id);

signals:
    void sBomData(QString content);
    void sSaveDone(QString content);

public slots:
    void doOffline();

private:
    QString m_pendingId;
};

#endif // BOMLABELUTIL_H
