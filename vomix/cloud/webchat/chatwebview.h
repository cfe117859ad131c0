#ifndef CHATWEBVIEW_H
#define CHATWEBVIEW_H

#include <QUrl>
#include <QWebEngineView>

namespace Chat {

class WebPage;

// The chat window: one view for the whole program, showing the chat page
// that ships beside the program.
class WebView : public QWebEngineView {
  Q_OBJECT

public:
  static WebView *instance();

  void openUrl(const QUrl &url, const QString &title);

  QString programFolder() const;
  void setProgramFolder(const QString &folder) { m_folder = folder; }
  // The program's own chat page, "res/index.html" in the program folder.
  QUrl chatPageUrl() const;
  bool isChatPage(const QUrl &url) const;
  bool isLoading() const { return m_loading; }
  // Loads `url` in a new page, which decides afresh about the bridge.
  void loadInFreshPage(const QUrl &url);

signals:
  // The page asked to open this product of the local library.
  void productWanted(const QString &id);

public slots:
  void loadStartedCustom();
  void loadFinishedCustom(bool ok);
  void openNewTab();

private:
  WebView();
  void usePage(WebPage *page);

  WebPage *m_page;
  bool m_loading = false;
  QUrl m_currentUrl;
  QString m_folder;
};

} // namespace Chat

#endif // CHATWEBVIEW_H
