#ifndef IMAGESIZEDIALOG_H
#define IMAGESIZEDIALOG_H

#include <QDialog>
#include <QSize>

class QCheckBox;
class QSpinBox;

// Asks the size a picture is shown at; with the lock on, the two sides keep
// the picture's own proportions.
class ImageSizeDialog : public QDialog {
  Q_OBJECT

public:
  explicit ImageSizeDialog(const QSize &size, QWidget *parent = nullptr);
  QSize imageSize() const;

private slots:
  void on_spinBox_width_valueChanged(int w);
  void on_spinBox_height_valueChanged(int h);

private:
  QSpinBox *m_width;
  QSpinBox *m_height;
  QCheckBox *m_ratioLock;
  double m_ratio = 1.0;
};

#endif // IMAGESIZEDIALOG_H
