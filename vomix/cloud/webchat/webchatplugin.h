/*
 * Declares the object Qt's plugin loader creates, which a host uses through the ChatPage interface
 * without knowing the view's classes.
 */
#ifndef WEBCHATPLUGIN_H
#define WEBCHATPLUGIN_H

#include "chatpage.h"

#include <QObject>

// The root object of the plugin "webchat".
class WebChatPlugin : public QObject, public ChatPage {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ChatPage_iid)
  Q_INTERFACES(ChatPage)

public:
  // Null once the view has been deleted at quit.
  QWidget *view() override;
  void openUrl(const QUrl &url, const QString &title) override;
  void setProgramFolder(const QString &folder) override;
  QString programFolder() const override;
};

#endif // WEBCHATPLUGIN_H
