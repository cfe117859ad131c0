/*
 * Holds the separate steps of the program's start, from plugin folders and translations to server
 * addresses, fonts and the report of an earlier crash. The steps keep no state of their own: they
 * change process-wide Qt settings, the settings file or shared instances, so their order is up to
 * the caller. The plugin paths have to be set before the application object is built, because it
 * loads the platform plugin. The edition configuration has to be loaded before the edition
 * translation, which reads a flag from it.
 */
#include "startup.h"

#include "crashfilter.h"
#include "deployment.h"
#include "editionconfig.h"
#include "vnetwork.h"
#include "vomixcrashrpt.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QThreadPool>
#include <QTranslator>
#include <QWidget>

namespace {

// Free functions have no tr() of their own, so this one names the context. "Startup" must match
// the context in the translation files, or the source text is shown unchanged.
QString tr(const char *text)
{
    return QCoreApplication::translate("Startup", text);
}

} // namespace

// Puts the program's own folders ahead of the current ones, so its plugins are found first.
// "/opt/v/app" gives /opt/v/plugins/platforms, /opt/v, /opt/v/plugins/imageformats and
// /opt/v/plugins, then `current`. A bare "app" gives paths starting with ".", which depend on the
// working folder.
QStringList Startup::pluginPaths(const QString &programPath, const QStringList &current)
{
    const QString dir = QFileInfo(programPath).path();
    QStringList paths;
    paths << dir + QStringLiteral("/plugins/platforms") << dir
          << dir + QStringLiteral("/plugins/imageformats") << dir + QStringLiteral("/plugins");
    return paths + current;
}

void Startup::setPluginPaths(const char *programPath)
{
    // The folder comes from the program path because applicationDirPath() needs an application
    // object.
    QCoreApplication::setLibraryPaths(
            pluginPaths(QString::fromLocal8Bit(programPath), QCoreApplication::libraryPaths()));
}

void Startup::clearSession()
{
    // every write rewrites and syncs the settings file: none for nothing
    Fendal::VSetting setting;
    if (!setting.value(QStringLiteral("session_id")).toString().isEmpty())
        setting.setValue(QStringLiteral("session_id"), QString());
}

// Only fills the translator: the caller installs it and must keep it alive while it is in use.
bool Startup::loadQtTranslation(QTranslator &translator)
{
    // Beside the working folder first, as on the desktop install; on Linux
    // the file usually sits with Qt's own translations.
    return translator.load(QStringLiteral("qt_zh_CN.qm"))
            || translator.load(QStringLiteral("qt_zh_CN.qm"),
                               QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}

// False means either that this edition needs no extra translation or that its file could not be
// loaded.
bool Startup::loadEditionTranslation(QTranslator &translator)
{
    if (!EditionConfig::instance()->flag(EditionConfig::Haldrin))
        return false;
    return translator.load(QCoreApplication::applicationDirPath() + QStringLiteral("/zh_tw.qm"));
}

bool Startup::loadEditionConfig()
{
    if (EditionConfig::instance()->load())
        return true;
    // A widget, so the application object must exist by now; exec() holds the start until the user
    // closes it.
    WarnDlg dialog(nullptr);
    dialog.setTitle(tr("错误"));
    dialog.setText(tr("初始化配置文件错误"));
    dialog.exec();
    return false;
}

QVector<Startup::Endpoint> Startup::endpoints()
{
    const QString api = QStringLiteral("http://") + Deployment::apiHost();
    const auto route = [&api](const char *name) {
        return api + QStringLiteral("/vomix/?r=") + QLatin1String(name) + QStringLiteral("/index");
    };
    // The names are lookup keys used elsewhere: OffLineDlgUtil asks for "main-dolmu", so renaming
    // an entry means changing its users too.
    return {
        { QStringLiteral("app-dolmu"), route("appVomix2") },
        { QStringLiteral("designer-dolmu"), route("appVomix2Designer") },
        { QStringLiteral("friend-dolmu"), route("appVomix2Friend") },
        { QStringLiteral("back-dolmu"), route("backData") },
        { QStringLiteral("transmitter-dolmu"), route("appStoreTransmitter") },
        { QStringLiteral("store-dolmu"), route("appVomix2Store") },
        { QStringLiteral("main-dolmu"), api + QStringLiteral("/vomix/index.php") },
        { QStringLiteral("order-dolmu"), route("appVomix2Order") },
        { QStringLiteral("album-dolmu"), route("appVomix2Album") },
        { QStringLiteral("shape"), route("appVomix2Shape") },
        { QStringLiteral("data-dolmu"), route("appVomix2Data") },
        { QStringLiteral("space-245"), QStringLiteral("http://") + Deployment::secondServerAddress()
                  + QStringLiteral("/vomix/index.php?r=vomixSpace/") },
        { QStringLiteral("space-dolmu"), api + QStringLiteral("/vomix/index.php?r=vomixSpace/") },
        { QStringLiteral("nareth-admin"), QStringLiteral("http://") + Deployment::portalHost()
                  + QStringLiteral("/admin/index.php?m=Vomix") },
        { QStringLiteral("VX_Common_login"),
          QStringLiteral("http://%1/VX_Common/login/").arg(Deployment::apiHost()) },
        { QStringLiteral("albumNameID"), api + QStringLiteral("/VX_Common/apps/") },
    };
}

// Has to run before the first request, as users such as OffLineDlgUtil fetch their network object
// by name and set no address themselves.
void Startup::registerEndpoints()
{
    for (const Endpoint &endpoint : endpoints())
        Fendal::VNetwork::getInstance(endpoint.name)->setServerUrl(endpoint.url);
}

QFont Startup::applicationFont()
{
    QFont font;
    font.setPointSize(12);
    font.setFamily(QString::fromUtf8("微软雅黑"));
    return font;
}

void Startup::substituteFonts()
{
    // first the font the install script brings, then those other systems have
    const QStringList sans = { QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                               QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback") };
    const QStringList serif = { QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN") };
    // Both the Chinese and the Latin name of a family are listed, because substitution goes by the
    // requested name. An installed font still wins; the substitutes are tried in list order only
    // when it is missing.
    for (const char *name : { "微软雅黑", "Microsoft YaHei", "黑体", "SimHei" })
        QFont::insertSubstitutions(QString::fromUtf8(name), sans);
    for (const char *name : { "宋体", "SimSun" })
        QFont::insertSubstitutions(QString::fromUtf8(name), serif);
}

void Startup::limitThreadPool()
{
    // The global pool is shared by the whole process: tasks beyond the limit queue, and one that
    // blocks keeps its place from the others.
    QThreadPool::globalInstance()->setMaxThreadCount(ThreadPoolLimit);
}

void Startup::showSignInWindow(QWidget *window)
{
    // read when the window's native counterpart is made, on the first show
    const bool wasForced = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    window->show();
    // Puts back the earlier value instead of clearing it: the attribute is process-wide, so
    // windows made later would otherwise be forced to raster too, and a value set before this call
    // would be lost.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, wasForced);
}

// Returns at once when nothing is pending; otherwise exec() holds the start until the report is
// finished.
void Startup::reportPreviousCrash()
{
    const QString folder = Fendal::VPaths::dataDir();
    if (!CrashFilter::reportPending(folder))
        return;
    // Cleared first: should the report itself fail hard, it must not come
    // back at every start.
    CrashFilter::clearPending(folder);
    VomixCrashRPT report(folder);
    report.exec();
}
