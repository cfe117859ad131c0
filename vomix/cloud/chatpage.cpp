/*
 * Fetches the chat page through one plugin holder shared by all calls.
 */
#include "chatpage.h"

#include "pluginlibrary.h"

ChatPage *ChatPage::instance(QString *error) {
  static PluginLibrary webchat(QStringLiteral("webchat"));
  return webchat.instance<ChatPage>(error);
}
