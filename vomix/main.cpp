/*
 * Brings the program up in a fixed order, runs the event loop and tears down. The edition settings
 * and the message to a running instance come before the windows, and either can end the process
 * with 0. The command line then decides whether the sign-in window opens plain, signs in at once
 * or waits for a package import.
 */
#include "crashfilter.h"
#include "editionconfig.h"
#include "focusring.h"
#include "importdatawidget.h"
#include "login.h"
#include "singleapplication.h"
#include "startup.h"
#include "vpaths.h"
#include "vxlog.h"
#include "windowreturn.h"

#include <QTranslator>

#include <memory>

int main(int argc, char *argv[])
{
    SingleApplication app(argc, argv);
    Fendal::VXLog::InitLogSystem(argv[0]);
    CrashFilter::install(Fendal::VPaths::dataDir());
    Startup::setPluginPaths(argv[0]);
    Startup::clearSession();

    // installTranslator() takes no ownership, so the translator has to live as long as app uses
    // it.
    QTranslator qtTranslator;
    Startup::loadQtTranslation(qtTranslator);
    app.installTranslator(&qtTranslator);

    if (!Startup::loadEditionConfig())
        return 0;
    QTranslator editionTranslator;
    if (Startup::loadEditionTranslation(editionTranslator))
        app.installTranslator(&editionTranslator);

    if (app.sendMessage(QStringLiteral("vomix"), 5000))
        return 0;
    QObject::connect(&app, &SingleApplication::messageReceived, &app, &SingleApplication::activateWindow);

    Startup::reportPreviousCrash();
    Startup::registerEndpoints();
    Startup::substituteFonts();
    QApplication::setFont(Startup::applicationFont());
    FocusRing::install();
    WindowReturn::install();

    Login login(nullptr);
    login.setApplication(&app);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &login, &Login::doExit);
    app.setActivationWindow(&login, false);

    // an import left running by its 取消 goes on while the user signs in
    std::unique_ptr<ImportDataWidget> importer;
    // The program's own name is the first entry: three entries carry two values for loginWith(),
    // two carry a package to import.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3) {
        // shown first: what the sign-in asks lies inside the window
        Startup::showSignInWindow(&login);
        login.loginWith(arguments.at(1), arguments.at(2));
    } else if (arguments.size() == 2) {
        importer = std::make_unique<ImportDataWidget>(nullptr);
        importer->importPackage(arguments.at(1));
        importer->exec();
        Startup::showSignInWindow(&login);
    } else {
        Startup::showSignInWindow(&login);
    }

    Startup::limitThreadPool();
    const int result = app.exec();
    // Left to the end of the scope, the importer would be destroyed after the log system has shut
    // down.
    importer.reset();
    Fendal::VXLog::ShutdownLogSystem();
    return result;
}
