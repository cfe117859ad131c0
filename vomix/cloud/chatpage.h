#ifndef CHATPAGE_H
#define CHATPAGE_H

#include <QString>
#include <QtPlugin>

class QUrl;
class QWidget;

// The web chat page, in the plugin "webchat" (see webchat/) so that a start
// does not map Qt WebEngine. The view emits productWanted(QString) with a
// product id the page asks to open; the main window answers it.
class ChatPage {
public:
  virtual ~ChatPage() = default;

  // The single chat view, made with the first call.
  virtual QWidget *view() = 0;
  virtual void openUrl(const QUrl &url, const QString &title) = 0;
  // Where the chat page ("res/index.html"), the channel script
  // ("qwebchannel.js") and the maker's helper program lie: the program's
  // folder unless set.
  virtual void setProgramFolder(const QString &folder) = 0;
  virtual QString programFolder() const = 0;

  // The plugin's page, loaded with the first call; null without it.
  static ChatPage *instance(QString *error = nullptr);
};

#define ChatPage_iid "vomix.cloud.ChatPage/1.0"
Q_DECLARE_INTERFACE(ChatPage, ChatPage_iid)

#endif // CHATPAGE_H
