#ifndef TRANSLATOR_H
#define TRANSLATOR_H

#include "tarkel_global.h"

#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QVariantMap>

namespace Tarkel {

class TranslatorPrivate;

// Interface texts by key. The public pack of the interface language is
// built in; the host's own packs (the self pack) take precedence over it.
// Used from the GUI thread only.
class TARKEL_EXPORT Translator : public QObject
{
    Q_OBJECT

public:
    // int-based: a language without a pack may still be asked for
    enum LanType : int {
        LanEn = 0,
        LanZhcn = 1
    };
    Q_ENUM(LanType)

    ~Translator() override;

    static Translator *gInstance();

    // Reloads the public pack when the language changes; a pack that cannot
    // be read leaves the previous one in use.
    void setType(LanType type);
    LanType type() const;

    // The self pack's text, else the public pack's, else the key itself.
    QString ttr(const QString &key) const;

    void appendSelfJsonFile(const QString &path);
    void appendSelfPack(const QVariantMap &pack);
    // Every "*.json" file of the folder (any case), not its sub-folders.
    void appendSelfPacks(const QString &folder);
    void clearSelfPack();

private:
    Translator();

    void loadPubPack();
    static QVariantMap readJsonMapFile(const QString &path);

    QScopedPointer<TranslatorPrivate> d;
};

} // namespace Tarkel

#endif // TRANSLATOR_H
