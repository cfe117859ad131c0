/*
 * Forwards the plugin's calls to the one chat view, which the first call creates. After that view
 * is deleted at quit, openUrl and setProgramFolder do nothing and programFolder returns an empty
 * string.
 */
#include "webchatplugin.h"

#include "chatwebview.h"

QWidget *WebChatPlugin::view() { return Chat::WebView::instance(); }

void WebChatPlugin::openUrl(const QUrl &url, const QString &title) {
  if (Chat::WebView *view = Chat::WebView::instance())
    view->openUrl(url, title);
}

void WebChatPlugin::setProgramFolder(const QString &folder) {
  if (Chat::WebView *view = Chat::WebView::instance())
    view->setProgramFolder(folder);
}

QString WebChatPlugin::programFolder() const {
  Chat::WebView *view = Chat::WebView::instance();
  return view ? view->programFolder() : QString();
}
