/*
 * Turns text keys into interface texts from two tables, the host's self pack and the built-in
 * public pack. JSON files pass through readJsonMapFile() into one of the tables, and ttr()
 * searches the self pack first. Changing the language replaces the public pack and leaves the self
 * pack alone.
 */
#include "translator.h"

#include "dataparse.h"
#include "errorinfo.h"
#include "fileio.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QMap>

namespace Tarkel {

class TranslatorPrivate
{
public:
    Translator::LanType type = Translator::LanEn;
    QHash<QString, QString> publicPack;
    QHash<QString, QString> selfPack;
    QMap<Translator::LanType, QString> packFiles;
};

Translator::Translator()
    : d(new TranslatorPrivate)
{
    d->packFiles.insert(LanEn, QStringLiteral(":/util/translationEn.json"));
    d->packFiles.insert(LanZhcn, QStringLiteral(":/util/translationZhcn.json"));
    d->type = LanEn;
    // Called directly because setType(LanEn) would return early: the type is already LanEn.
    loadPubPack();
}

// Defined here, where TranslatorPrivate is complete; QScopedPointer cannot delete a type that is
// only declared.
Translator::~Translator() = default;

Translator *Translator::gInstance()
{
    static Translator instance;
    return &instance;
}

void Translator::setType(LanType type)
{
    if (type == d->type)
        return;
    // The type changes even if the pack then fails to load, so type() can name a language whose
    // texts are not in use.
    d->type = type;
    loadPubPack();
}

Translator::LanType Translator::type() const
{
    return d->type;
}

QString Translator::ttr(const QString &key) const
{
    const auto self = d->selfPack.constFind(key);
    if (self != d->selfPack.constEnd())
        return self.value();
    // The key doubles as the default, so a text found in neither pack shows up as its key.
    return d->publicPack.value(key, key);
}

void Translator::appendSelfJsonFile(const QString &path)
{
    const QVariantMap pack = readJsonMapFile(path);
    // An entry replaces an earlier one with the same key, so the pack appended last wins.
    for (auto it = pack.constBegin(); it != pack.constEnd(); ++it)
        d->selfPack.insert(it.key(), it.value().toString());
}

void Translator::appendSelfPack(const QVariantMap &pack)
{
    for (auto it = pack.constBegin(); it != pack.constEnd(); ++it)
        d->selfPack.insert(it.key(), it.value().toString());
}

void Translator::appendSelfPacks(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Read by full path: the process's current folder is not ours to move.
    const QStringList names = dir.entryList(QDir::Files, QDir::NoSort);
    for (const QString &name : names) {
        if (name.toLower().endsWith(QLatin1String(".json")))
            appendSelfJsonFile(dir.filePath(name));
    }
}

void Translator::clearSelfPack()
{
    d->selfPack.clear();
}

void Translator::loadPubPack()
{
    // A language without an entry in packFiles gives an empty path.
    const QString path = d->packFiles.value(d->type);
    qDebug().noquote() << QStringLiteral("type:%1,file:%2").arg(int(d->type)).arg(path);
    const QVariantMap pack = readJsonMapFile(path);
    // Tested before the clear, so an empty result does not wipe the texts in use.
    if (pack.isEmpty())
        return;
    d->publicPack.clear();
    for (auto it = pack.constBegin(); it != pack.constEnd(); ++it)
        d->publicPack.insert(it.key(), it.value().toString());
}

QVariantMap Translator::readJsonMapFile(const QString &path)
{
    ErrorInfo error;
    const QString text = FileIO::readFile(path, QStringLiteral("UTF-8"), &error);
    if (error.isValid()) {
        // Both values go into one arg() call, so a "%2" inside the path stays as it is.
        qDebug().noquote() << QStringLiteral("file %1 open fail, err : %2").arg(path, error.getErrorInfo());
        return QVariantMap();
    }
    const QVariantMap map = DataParse::jsonToVariant(text, &error).toMap();
    if (error.isValid())
        qDebug().noquote() << QStringLiteral("file %1 parse fail, err : %2").arg(path, error.getErrorInfo());
    return map;
}

} // namespace Tarkel
