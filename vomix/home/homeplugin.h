#ifndef HOMEPLUGIN_H
#define HOMEPLUGIN_H

#include "homewindow.h"

#include <QObject>

// The root object of the home library, which the sign-in loads with the
// first account signed in.
class HomePlugin : public QObject, public HomeWindowFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HomeWindowFactory_iid)
    Q_INTERFACES(HomeWindowFactory)

public:
    HomeWindow *createHomeWindow(const QString &accountText) override;
};

#endif // HOMEPLUGIN_H
