/*
 * Gives each caller a new MainWindow and keeps no pointer to it.
 */
#include "homeplugin.h"

#include "mainwindow.h"

HomeWindow *HomePlugin::createHomeWindow(const QString &accountText)
{
    return new MainWindow(accountText, nullptr);
}
