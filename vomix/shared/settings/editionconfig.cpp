/*
 * Reads the edition file into flags and texts. load() works on a copy of the object, readFile()
 * tracks the current section and hands each line to that section's parser, and the copy replaces
 * the object only if every line was accepted. Section order matters: the switch section sets the
 * edition name that the custom section needs, and the public section sets the TV flag that shapes
 * the upgrade name. Because the copy starts from the current state, a reload adds to earlier
 * values instead of resetting them.
 */
#include "editionconfig.h"

#include "vomixconstants.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "vpaths.h"
#include "vsetting.h"

namespace {

using FlagMember = bool EditionConfig::*;

// Members in position order; flag() and the edition names share it.
const FlagMember kFlags[EditionConfig::FlagCount] = {
    &EditionConfig::m_vomix, &EditionConfig::m_tvVersion, &EditionConfig::m_buVeraApp,
    &EditionConfig::m_ostrivan, &EditionConfig::m_yewquin, &EditionConfig::m_rabtown,
    &EditionConfig::m_classPrice, &EditionConfig::m_innerVersion,
    &EditionConfig::m_innerForNuvetChangeProductFileurl, &EditionConfig::m_dorulin,
    &EditionConfig::m_korvan, &EditionConfig::m_nostrel, &EditionConfig::m_calmesse,
    &EditionConfig::m_prevala, &EditionConfig::m_haldrin, &EditionConfig::m_velquor,
    &EditionConfig::m_tarnwell, &EditionConfig::m_sarvine, &EditionConfig::m_errorOpen,
    &EditionConfig::m_casdane, &EditionConfig::m_quenmara, &EditionConfig::m_pembrol,
    &EditionConfig::m_pelmo, &EditionConfig::m_quillane, &EditionConfig::m_tobrin,
    &EditionConfig::m_ardevia, &EditionConfig::m_telminor, &EditionConfig::m_idrelle,
    &EditionConfig::m_brevanth, &EditionConfig::m_tovra, &EditionConfig::m_olvestra,
    &EditionConfig::m_zimbrane, &EditionConfig::m_userBindingEdition,
};

// Ties a word of the file to a flag position, so the parsers can search a table and switch the
// flag through setFlag().
struct NamedFlag
{
    // Compared exactly, including upper and lower case: "korvan" does not match "Korvan".
    const char *key;
    EditionConfig::Flag flag;
};

// Editions switched on in the "version switch" section.
const NamedFlag kEditions[] = {
    { "vomix", EditionConfig::Vomix },       { "buVera_app", EditionConfig::BuVeraApp },
    { "Ostrivan", EditionConfig::Ostrivan }, { "Yewquin", EditionConfig::Yewquin },
    { "Rabtown", EditionConfig::Rabtown },   { "dorulin", EditionConfig::Dorulin },
    { "Korvan", EditionConfig::Korvan },     { "Nostrel", EditionConfig::Nostrel },
    { "Calmesse", EditionConfig::Calmesse }, { "Prevala", EditionConfig::Prevala },
    { "Haldrin", EditionConfig::Haldrin },   { "Velquor", EditionConfig::Velquor },
    { "Tarnwell", EditionConfig::Tarnwell }, { "Sarvine", EditionConfig::Sarvine },
    { "Casdane", EditionConfig::Casdane },   { "Quenmara", EditionConfig::Quenmara },
    { "Pembrol", EditionConfig::Pembrol },   { "Pelmo", EditionConfig::Pelmo },
    { "Quillane", EditionConfig::Quillane }, { "Tobrin", EditionConfig::Tobrin },
    { "Ardevia", EditionConfig::Ardevia },   { "Telminor", EditionConfig::Telminor },
    { "Idrelle", EditionConfig::Idrelle },   { "Brevanth", EditionConfig::Brevanth },
    { "Tovra", EditionConfig::Tovra },       { "Olvestra", EditionConfig::Olvestra },
    { "Zimbrane", EditionConfig::Zimbrane },
    { "userBindingEdition", EditionConfig::UserBindingEdition },
};

// Switches of the "public setup" section; a value of 0 turns them off again.
const NamedFlag kPublicSwitches[] = {
    { "tv_version", EditionConfig::TvVersion },
    { "class_price", EditionConfig::ClassPrice },
    { "inner_version", EditionConfig::InnerVersion },
    { "inner_for_nuvet_change_product_fileurl", EditionConfig::InnerForNuvetChangeProductFileurl },
    { "error_open", EditionConfig::ErrorOpen },
};

// An entry is "key:value" plus one terminating character, often ";".
bool splitEntry(const QString &line, QString &key, QString &value)
{
    // "vomix:1;" gives the key "vomix" and, after the chop, the value "1". The last character is
    // cut whatever it is, so "vomix:1" leaves an empty value, which counts as 0. A value with a
    // colon of its own makes three parts and is refused.
    const QStringList parts = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 2) {
        qDebug() << "config format error:" << line;
        return false;
    }
    key = parts.at(0);
    value = parts.at(1);
    value.chop(1);
    return true;
}

// Text that is no decimal number counts as 0.
int entryNumber(const QString &value)
{
    return value.toInt(nullptr, 10);
}

} // namespace

EditionConfig *EditionConfig::instance()
{
    // First called from main() before any other thread exists.
    static EditionConfig *config = new EditionConfig;
    return config;
}

bool EditionConfig::flag(int position) const
{
    if (position < 0 || position >= FlagCount)
        return false;
    // kFlags must follow the enum order exactly. Its size comes from FlagCount, so an enum value
    // added without its member at the same place would shift later flags or leave a null entry at
    // the end.
    return this->*kFlags[position];
}

void EditionConfig::setFlag(int position, bool on)
{
    if (position >= 0 && position < FlagCount)
        this->*kFlags[position] = on;
}

bool EditionConfig::load()
{
    // Read into a copy and take it over only when the whole file was good,
    // so a broken file never leaves half its switches applied.
    EditionConfig next(*this);
    // Cleared so that only a version line met in this run can reach the settings.
    next.m_pendingVersion.clear();
    next.m_versionRead = false;
    if (!next.readFile(Fendal::VPaths::dataDir() + QStringLiteral("/config.conf")))
        return false;

    *this = next;
    // a write rewrites the settings file: only when the version changed
    Fendal::VSetting setting;
    // Without the m_versionRead test, a file that has no version line would overwrite the stored
    // version with empty text.
    if (m_versionRead && setting.value(QStringLiteral("current_version")).toString() != m_pendingVersion)
        setting.setValue(QStringLiteral("current_version"), m_pendingVersion);
    // These two came over with the copy and serve only the load in progress.
    m_pendingVersion.clear();
    m_versionRead = false;
    return true;
}

bool EditionConfig::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "open config file error";
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    if (!stream.seek(0)) {
        qDebug() << "config file set seek error";
        return false;
    }

    QString section;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        // Skips blank lines, "#" notes and leftovers of one character such as a lone ";", none of
        // which could be an entry.
        if (line.size() < 2 || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("--"))) {
            // Not trimmed again: "-- custom" names no section.
            section = line.mid(2);
            continue;
        }
        // The section name must match exactly. Entries before the first "--" line or under an
        // unknown section end the load with an error, but an unknown section without entries
        // passes.
        if (section == QLatin1String(EDITION_SECTION_SWITCH)) {
            if (!parseEditionSwitch(line)) {
                qDebug() << "parse config file version switch error";
                return false;
            }
        } else if (section == QLatin1String(EDITION_SECTION_PUBLIC)) {
            if (!parsePublicSetup(line)) {
                qDebug() << "parse config file public setup error";
                return false;
            }
        } else if (section == QLatin1String(EDITION_SECTION_CUSTOM)) {
            if (!parseCustomSection(line)) {
                qDebug() << "parse config file custom error";
                return false;
            }
        } else {
            qDebug() << "config file don't start by --";
            return false;
        }
    }
    // Reading can also stop because of a stream error, which must not pass for a normal end of the
    // file.
    if (stream.status() != QTextStream::Ok) {
        qDebug() << "open config file error";
        return false;
    }
    return true;
}

bool EditionConfig::parseEditionSwitch(const QString &line)
{
    QString key, value;
    if (!splitEntry(line, key, value))
        return false;
    if (entryNumber(value) == 0)
        return true; // an edition once on stays on
    // Set even for a name missing from kEditions, and the last edition switched on wins:
    // "Korvan:1;" followed by "Tobrin:1;" sets both flags but leaves "Tobrin" as the name that
    // picks the custom block.
    m_editionName = key;
    for (const NamedFlag &edition : kEditions) {
        if (key == QLatin1String(edition.key)) {
            setFlag(edition.flag, true);
            break;
        }
    }
    return true;
}

bool EditionConfig::parsePublicSetup(const QString &line)
{
    QString key, value;
    if (!splitEntry(line, key, value))
        return false;

    if (key == QLatin1String("version")) {
        m_version = value;
        // Kept aside until the whole file has been accepted; load() then compares it with the
        // stored version.
        m_pendingVersion = value;
        m_versionRead = true;
        return true;
    }
    for (const NamedFlag &entry : kPublicSwitches) {
        if (key == QLatin1String(entry.key)) {
            setFlag(entry.flag, entryNumber(value) != 0);
            return true;
        }
    }
    // The key carries the user name known to the settings at load time, so a grid_back_ entry for
    // another user falls through to the log line below.
    if (key == QStringLiteral("grid_back_") + Fendal::VSetting().getUserName()) {
        m_gridBack = value;
        return true;
    }
    // Unknown words are only logged here, whereas an unknown word in the active custom block fails
    // the whole load.
    qDebug() << "config file has word don't distinguish:" << key;
    return true;
}

bool EditionConfig::parseCustomSection(const QString &line)
{
    // The name may also come from an earlier load, since the copy starts with the old values.
    if (m_editionName.isEmpty()) {
        qDebug() << "at least one version to turn on";
        return false;
    }
    if (line.startsWith(QLatin1Char('@'))) {
        // The rest of the line is compared whole, without cutting a last character as splitEntry()
        // does: "@Korvan" opens the block for Korvan, "@Korvan;" does not.
        m_customBlockOn = line.mid(1) == m_editionName;
        return true;
    }
    // Lines of other blocks are passed over before splitting, so their format is not checked.
    if (!m_customBlockOn)
        return true; // another edition's block

    QString key, value;
    if (!splitEntry(line, key, value))
        return false;
    if (key == QLatin1String("name")) {
        m_name = value;
    } else if (key == QLatin1String("upgrade")) {
        // Uses the TV flag as it stands at this line: with tv_version already on, "upgrade:abc;"
        // gives "abc_TV". A switch read further down would not change the name.
        m_upgradeName = m_tvVersion ? value + QStringLiteral("_TV") : value;
    } else {
        qDebug().noquote() << "don't distinguish word: " + key;
        return false;
    }
    return true;
}
