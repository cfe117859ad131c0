/*
 * Answers the calls that script in the page makes over the web channel. dravel starts a separate
 * program from the program folder, openProduct turns into a signal of the view, and the account
 * getters read AccountStatus at the moment of the call, so they follow a change of account.
 */
#include "vtjavascript.h"

#include "accountstatus.h"
#include "chatwebview.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace Chat {

VtJavascript::VtJavascript(WebView *view, QObject *parent)
    : QObject(parent), m_view(view) {}

void VtJavascript::dravel(const QString &first, const QString &second) {
#ifdef Q_OS_WIN
  const QString program =
      m_view->programFolder() + QStringLiteral("/dravel.exe");
#else
  const QString program = m_view->programFolder() + QStringLiteral("/dravel");
#endif
  if (!QFileInfo(program).isExecutable()) {
    qWarning() << "Chat: the helper program"
               << QDir::toNativeSeparators(program) << "is missing";
    return;
  }
  // Started detached, so nothing waits for the helper and it can outlive this object. The two
  // texts arrive as separate arguments, without a shell splitting them.
  QProcess::startDetached(program, {first, second});
}

void VtJavascript::sayHello() {
  qDebug() << "sayHeelo";
  QMessageBox::information(m_view ? m_view->window() : nullptr,
                           QStringLiteral("test"),
                           QStringLiteral("hello"), QMessageBox::Ok);
}

// Expects two parts around a single `$$` and passes on the second: `a$$17` asks for product 17.
// Text with no separator or with two of them is ignored.
void VtJavascript::openProduct(const QString &text) {
  const QStringList parts =
      text.split(QStringLiteral("$$"), Qt::KeepEmptyParts, Qt::CaseSensitive);
  if (parts.size() != 2)
    return;
  emit m_view->productWanted(parts.at(1));
}

QString VtJavascript::getUser() { return user(); }

QString VtJavascript::getPassword() { return password(); }

QString VtJavascript::user() const {
  return AccountStatus::instance()->userName();
}

QString VtJavascript::password() const {
  return onChatPage() ? AccountStatus::instance()->userPassword() : QString();
}

bool VtJavascript::onChatPage() const {
  // Worked out anew at each call, since the view can move to another address while this object
  // lives.
  return m_view->page() && m_view->isChatPage(m_view->page()->url());
}

} // namespace Chat
