#ifndef STARTUP_H
#define STARTUP_H

#include <QString>
#include <QStringList>
#include <QVector>

class QFont;
class QTranslator;
class QWidget;

// The steps main() takes before the sign-in window shows, one function
// each, so that they can be run and checked without starting the program.
class Startup
{
public:
    struct Endpoint
    {
        QString name;
        QString url;
    };

    static const int ThreadPoolLimit = 100;

    // The plug-in folders of the program at `programPath`, in the order Qt
    // should search them, ahead of `current`.
    static QStringList pluginPaths(const QString &programPath, const QStringList &current);
    // Puts pluginPaths() of the path the process was started with in place.
    static void setPluginPaths(const char *programPath);

    // Nobody is signed in at start: the stored session id is emptied.
    static void clearSession();

    // Qt's own Chinese texts; false when no translation file was found.
    static bool loadQtTranslation(QTranslator &translator);
    // The traditional-Chinese texts, only for the edition that wants them.
    static bool loadEditionTranslation(QTranslator &translator);

    // Loads the edition configuration. On failure the user is told in a
    // modal message and false comes back: the program must end.
    static bool loadEditionConfig();

    // The endpoints that exist before anybody signs in, in their order.
    static QVector<Endpoint> endpoints();
    static void registerEndpoints();

    static QFont applicationFont();
    // The Windows fonts the screens ask for by name ("微软雅黑" and its
    // kin) stand for the installed CJK font: without this each is looked
    // for in vain and a fallback searched at the first text drawn.
    static void substituteFonts();
    static void limitThreadPool();

    // Shows the sign-in window as a plain raster window. A top-level window
    // that may hold OpenGL widgets makes Qt load the OpenGL stack before it
    // maps, which the sign-in window never uses; windows made later keep
    // that ability.
    static void showSignInWindow(QWidget *window);

    // A crash of an earlier run left a dump that was not mailed yet: asks
    // the user about it and mails it. Shown once per crash.
    static void reportPreviousCrash();
};

#endif // STARTUP_H
