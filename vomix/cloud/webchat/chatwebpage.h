#ifndef CHATWEBPAGE_H
#define CHATWEBPAGE_H

#include <QWebEnginePage>

class QWebChannel;

namespace Chat {

class WebView;

// The chat view's page. A page decides at its first navigation whether it
// carries the bridge "vt": only for the program's own chat page. Going from
// there to any other page, or back, takes a fresh page, since a channel
// that is set or taken while a page navigates reaches the wrong document.
class WebPage : public QWebEnginePage {
  Q_OBJECT

public:
  explicit WebPage(WebView *view);

  QWebChannel *channel() const { return m_channel; }

signals:
  void loadingUrl(const QUrl &url);
  void sNewTab(const QUrl &url);
  void sCloseBlankTab();

protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type,
                               bool isMainFrame) override;

private:
  WebView *m_view;
  QWebChannel *m_channel = nullptr;
  bool m_decided = false;
};

} // namespace Chat

#endif // CHATWEBPAGE_H
