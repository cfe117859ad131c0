#ifndef DWFRAMEDIALOG_H
#define DWFRAMEDIALOG_H

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace DoorWindow {

// Asks for the outer size of a new frame in millimetres.
class FrameDialog : public QDialog {
  Q_OBJECT

public:
  explicit FrameDialog(QWidget *parent = nullptr);

  float frameWidth() const;
  float frameHeight() const;

public slots:
  void setSecondLine();
  void setYes();

private:
  QLineEdit *m_width = nullptr;
  QLineEdit *m_height = nullptr;
};

} // namespace DoorWindow

#endif // DWFRAMEDIALOG_H
