/*
 * Keeps the program's one chat view and the page it shows. openUrl loads into the current page,
 * whose navigation check may hand the address back to loadInFreshPage, which swaps the page before
 * loading. After a successful load the qwebchannel.js from the program folder is run in the page.
 * That folder is the application's own directory until setProgramFolder names another.
 */
#include "chatwebview.h"

#include "chatwebpage.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QWebEngineSettings>

namespace Chat {

namespace {

QMutex viewMutex;
QPointer<WebView> theView;
bool viewMade = false;

} // namespace

// viewMade, not the pointer, records that the view was created. Once the view is deleted at quit
// the QPointer is null, and later calls return null instead of building a second view, so callers
// have to check the result.
WebView *WebView::instance() {
  if (!viewMade) {
    QMutexLocker lock(&viewMutex);
    if (!viewMade) {
      theView = new WebView;
      viewMade = true;
      // gone when the program ends, while Qt WebEngine still runs
      QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                       [] { delete theView.data(); });
    }
  }
  return theView.data();
}

WebView::WebView() : m_page(nullptr) {
  setFixedSize(800, 800);
  setAttribute(Qt::WA_InputMethodEnabled);
  settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  usePage(new WebPage(this));
  connect(this, &QWebEngineView::loadStarted, this,
          &WebView::loadStartedCustom);
  connect(this, &QWebEngineView::loadFinished, this,
          &WebView::loadFinishedCustom);
}

void WebView::usePage(WebPage *page) {
  WebPage *old = m_page;
  m_page = page;
  setPage(page);
  // The action belongs to the page, so each new page needs this connection made again.
  connect(pageAction(QWebEnginePage::OpenLinkInNewTab), &QAction::triggered,
          this, &WebView::openNewTab);
  // never called from the old page's own signals (a queued call)
  delete old;
}

void WebView::loadInFreshPage(const QUrl &url) {
  usePage(new WebPage(this));
  load(url);
}

QString WebView::programFolder() const {
  return m_folder.isEmpty() ? QCoreApplication::applicationDirPath() : m_folder;
}

QUrl WebView::chatPageUrl() const {
  return QUrl::fromLocalFile(programFolder() +
                             QStringLiteral("/res/index.html"));
}

// Query and fragment are cut off before comparing: res/index.html?id=5#end still counts as the
// chat page, another file in the same folder does not.
bool WebView::isChatPage(const QUrl &url) const {
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) ==
         chatPageUrl();
}

void WebView::openUrl(const QUrl &url, const QString &title) {
  if (m_loading && url == m_currentUrl)
    return;
  // A javascript: address would run as script in the page being shown instead of loading one.
  if (url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) ==
      0)
    return;
  m_currentUrl = url;
  emit titleChanged(title.isEmpty() ? tr("正在加载...") : title);
  load(url);
}

void WebView::loadStartedCustom() { m_loading = true; }

void WebView::loadFinishedCustom(bool ok) {
  qDebug() << "loadFinishedCustom";
  if (!ok)
    return;
  m_loading = false;
  QFile file(programFolder() + QStringLiteral("/qwebchannel.js"));
  QString script;
  if (file.open(QIODevice::ReadOnly))
    script = QString::fromUtf8(file.readAll());
  page()->runJavaScript(script);
}

void WebView::openNewTab() { qDebug() << "new tab"; }

} // namespace Chat
