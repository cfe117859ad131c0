#ifndef DWWIDGET_H
#define DWWIDGET_H

#include <QWidget>

class QNetworkReply;
class QPushButton;
class QRadioButton;
class TitleBar;

namespace DoorWindow {

class SashLabel;
class View;

// The door and window designer: tools, leaf openings and sash layouts on
// the left, the design on the right. Only one of the three left panels
// shows at a time, chosen by what the user picked.
class Widget : public QWidget {
  Q_OBJECT

public:
  explicit Widget(QWidget *parent = nullptr);

  View *view() const { return m_view; }
  TitleBar *titleBar() const { return m_title; }

  // A version text above ours, compared number by number.
  static bool isNewerVersion(const QString &version);

signals:
  // The view saved a design as this product.
  void productSaved(const QString &id);

public slots:
  void btnClicked();
  void btnOpenClicked();
  void doSashCount();
  void doSashPic();
  void changeWidget(int kind);
  void doVomix();
  void doSend();
  // Not connected to any request: the designer asks for no version.
  void loadVersionDone(QNetworkReply *reply);

private:
  void fillChoices(int count);

  TitleBar *m_title = nullptr;
  QWidget *m_btnWidget = nullptr;
  QWidget *m_openWidget = nullptr;
  QWidget *m_sashWidget = nullptr;
  QPushButton *m_btnDirection = nullptr;
  QList<QRadioButton *> m_countButtons;
  QList<QRadioButton *> m_picButtons;
  QList<SashLabel *> m_picLabels;
  View *m_view = nullptr;
};

} // namespace DoorWindow

#endif // DWWIDGET_H
