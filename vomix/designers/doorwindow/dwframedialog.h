#ifndef DWFRAMEDIALOG_H
#define DWFRAMEDIALOG_H

#include "modaldialog.h"

class QLineEdit;
class QPushButton;

namespace DoorWindow {

// Asks for the outer size of a new frame in millimetres.
class FrameDialog : public ModalDialog {
  Q_OBJECT

public:
  explicit FrameDialog(QWidget *parent = nullptr);

  // The largest side a design takes: its picture is drawn at one pixel a
  // millimetre.
  static constexpr int MaxMillimetres = 10000;

  // The sizes typed, 0 for text that is no whole number of millimetres
  // from 1 to MaxMillimetres.
  float frameWidth() const;
  float frameHeight() const;
  static int millimetres(const QString &text);

public slots:
  void setSecondLine();
  void setYes();

private:
  QLineEdit *m_width = nullptr;
  QLineEdit *m_height = nullptr;
};

} // namespace DoorWindow

#endif // DWFRAMEDIALOG_H
