#ifndef EDITIONCONFIG_H
#define EDITIONCONFIG_H

#include <QString>

// Which edition this installation is and the switches that go with it, read
// from "config.conf" in the data folder. Screens read the flags as members or
// by their position (flag(), in declaration order), and the texts through
// their getters.
class EditionConfig
{
public:
    // Position of each flag, the order of the members below.
    enum Flag {
        Vomix, TvVersion, BuVeraApp, Ostrivan, Yewquin, Rabtown, ClassPrice, InnerVersion,
        InnerForNuvetChangeProductFileurl, Dorulin, Korvan, Nostrel, Calmesse, Prevala,
        Haldrin, Velquor, Tarnwell, Sarvine, ErrorOpen, Casdane, Quenmara, Pembrol, Pelmo,
        Quillane, Tobrin, Ardevia, Telminor, Idrelle, Brevanth, Tovra, Olvestra, Zimbrane,
        UserBindingEdition, FlagCount
    };

    // The one object of the process, made on first use; never deleted.
    static EditionConfig *instance();

    // Reads the file over this object. On any error nothing of the file is
    // taken over and the result is false.
    bool load();

    QString name() const { return m_name; }
    QString version() const { return m_version; }
    QString upgradeName() const { return m_upgradeName; }
    QString gridBack() const { return m_gridBack; }

    // The flag at `position` (0 to FlagCount - 1); false outside that range.
    bool flag(int position) const;
    void setFlag(int position, bool on);

    bool m_vomix = false;
    bool m_tvVersion = false;
    bool m_buVeraApp = false;
    bool m_ostrivan = false;
    bool m_yewquin = false;
    bool m_rabtown = false;
    bool m_classPrice = false;
    bool m_innerVersion = false;
    bool m_innerForNuvetChangeProductFileurl = false;
    bool m_dorulin = false;
    bool m_korvan = false;
    bool m_nostrel = false;
    bool m_calmesse = false;
    bool m_prevala = false;
    bool m_haldrin = false;
    bool m_velquor = false;
    bool m_tarnwell = false;
    bool m_sarvine = false;
    bool m_errorOpen = false;
    bool m_casdane = false;
    bool m_quenmara = false;
    bool m_pembrol = false;
    bool m_pelmo = false;
    bool m_quillane = false;
    bool m_tobrin = false;
    bool m_ardevia = false;
    bool m_telminor = false;
    bool m_idrelle = false;
    bool m_brevanth = false;
    bool m_tovra = false;
    bool m_olvestra = false;
    bool m_zimbrane = false;
    // Users of operations managers (group role 255) are bound to them.
    bool m_userBindingEdition = false;

    QString m_version;
    QString m_editionName;
    QString m_gridBack;
    QString m_name;
    QString m_upgradeName;

protected:
    // Only instance() makes the shared object; tests make fresh ones.
    EditionConfig() = default;
    EditionConfig(const EditionConfig &) = default;
    EditionConfig &operator=(const EditionConfig &) = default;

private:
    bool readFile(const QString &path);
    bool parseEditionSwitch(const QString &line);
    bool parsePublicSetup(const QString &line);
    bool parseCustomSection(const QString &line);

    // Whether the custom lines being read belong to the switched-on edition's
    // "@" block. Kept from one load to the next, like everything else here.
    bool m_customBlockOn = false;
    // The "version" text read by the load in progress, stored in the
    // settings once the whole file has been read.
    QString m_pendingVersion;
    bool m_versionRead = false;
};

#endif // EDITIONCONFIG_H
