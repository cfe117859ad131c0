/*
 * Rules on each navigation before it starts. The first one in the main frame, qrc addresses aside,
 * fixes whether this page gets the web channel; a later move between the chat page and any other
 * is refused here and repeated by the view in a new page.
 */
#include "chatwebpage.h"

#include "chatwebview.h"
#include "vtjavascript.h"

#include <QPointer>
#include <QTimer>
#include <QWebChannel>

namespace Chat {

WebPage::WebPage(WebView *view) : QWebEnginePage(view), m_view(view) {}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                      bool isMainFrame) {
  // Returns before the decision below, so a qrc address does not use up the page's one choice.
  if (url.scheme() == QLatin1String("qrc"))
    return true;
  if (isMainFrame) {
    const bool chatPage = m_view->isChatPage(url);
    if (!m_decided) {
      m_decided = true;
      if (chatPage) {
        auto *bridge = new VtJavascript(m_view, this);
        m_channel = new QWebChannel(this);
        m_channel->registerObject(QStringLiteral("vt"), bridge);
        setWebChannel(m_channel);
      }
    } else if (chatPage != (m_channel != nullptr)) {
      // Put off to the event loop because loadInFreshPage deletes this page, which is still inside
      // its own callback here.
      QPointer<WebView> view = m_view;
      QTimer::singleShot(0, m_view, [view, url] {
        if (view)
          view->loadInFreshPage(url);
      });
      return false;
    }
  }
  return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace Chat
