#ifndef VTJAVASCRIPT_H
#define VTJAVASCRIPT_H

#include <QObject>
#include <QString>

namespace Chat {

class WebView;

// The bridge the chat page's script reaches as "vt": starts the maker's
// helper program, asks for a product page and reads the account's sign-in.
// The password is given only while the view shows the program's own chat
// page.
class VtJavascript : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString ConfigValue READ ConfigValue)
  Q_PROPERTY(QString user READ user)
  Q_PROPERTY(QString password READ password)

public:
  VtJavascript(WebView *view, QObject *parent);

public slots:
  void dravel(const QString &first, const QString &second);
  void sayHello();
  void openProduct(const QString &text);
  QString getUser();
  QString getPassword();

public:
  Q_INVOKABLE QString ConfigValue() const { return m_configValue; }
  Q_INVOKABLE QString user() const;
  Q_INVOKABLE QString password() const;

private:
  bool onChatPage() const;

  WebView *m_view;
  QString m_configValue;
};

} // namespace Chat

#endif // VTJAVASCRIPT_H
