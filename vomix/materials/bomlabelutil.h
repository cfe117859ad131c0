#ifndef BOMLABELUTIL_H
#define BOMLABELUTIL_H

#include <QByteArray>
#include <QWidget>

#include <functional>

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

    // The group of material `id`, answered by sBomData with `serial`.
    void loadData(const QString &id, quint64 serial = 0);
    void loadOffline(const QString &id, quint64 serial = 0);
    // Sends nothing (and answers nothing) without a relation text or a
    // name; otherwise `done` gets the answer, an empty one at once when
    // nothing could be sent. The reply comes back, null when none was made.
    QNetworkReply *saveData(const QString &bids, const QString &colourIds, const QString &name,
                            const std::function<void(const QString &)> &done);
    // Replaces every local group that holds one of the pictures by the new
    // one, all in one transaction; false when nothing changed.
    bool saveLocal(const QString &bids, const QString &colourIds, const QString &name);
    void postFlags(const QByteArray &body);

    // The local group of a material: matched as a whole element of `bids`.
    static QString localGroup(const QString &id);

signals:
    void sBomData(quint64 serial, QString content);
};

#endif // BOMLABELUTIL_H
