/*
 * Asks for an image's width and height, optionally keeping their proportion. Each spin box's
 * change signal leads to a slot that, while the lock is checked, sets the other box from the ratio
 * taken at construction. The caller reads the result back through imageSize().
 */
#include "imagesizedialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

ImageSizeDialog::ImageSizeDialog(const QSize &size, QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ImageSizeDialog"));
  resize(241, 157);
  setWindowTitle(QStringLiteral("Dialog"));
  auto *verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

  auto *widget = new QWidget(this);
  widget->setObjectName(QStringLiteral("widget"));
  auto *grid = new QGridLayout(widget);
  grid->setObjectName(QStringLiteral("gridLayout"));
  auto *label = new QLabel(QStringLiteral("宽度"), widget);
  label->setObjectName(QStringLiteral("label"));
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  m_width = new QSpinBox(widget);
  m_width->setObjectName(QStringLiteral("spinBox_width"));
  // The ranges are set before the signals are connected, so the jump to the minimum of 50 reaches
  // no slot. setValue() clamps to these ranges too.
  m_width->setRange(50, 10000);
  auto *label2 = new QLabel(QStringLiteral("高度"), widget);
  label2->setObjectName(QStringLiteral("label_2"));
  m_height = new QSpinBox(widget);
  m_height->setObjectName(QStringLiteral("spinBox_height"));
  m_height->setRange(0, 10000);
  m_height->setDisplayIntegerBase(10);
  grid->addWidget(label, 0, 0);
  grid->addWidget(m_width, 0, 1);
  grid->addWidget(label2, 1, 0);
  grid->addWidget(m_height, 1, 1);
  verticalLayout->addWidget(widget);

  auto *widget2 = new QWidget(this);
  widget2->setObjectName(QStringLiteral("widget_2"));
  auto *horizontal = new QHBoxLayout(widget2);
  horizontal->setObjectName(QStringLiteral("horizontalLayout"));
  horizontal->addItem(
      new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_ratioLock = new QCheckBox(QStringLiteral("锁定比例"), widget2);
  m_ratioLock->setObjectName(QStringLiteral("checkBox_ratio"));
  horizontal->addWidget(m_ratioLock);
  verticalLayout->addWidget(widget2);

  auto *buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons->setObjectName(QStringLiteral("buttonBox"));
  verticalLayout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected by hand although the slot names fit Qt's automatic pattern; adding
  // connectSlotsByName() could make a slot run twice per change.
  connect(m_width, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &ImageSizeDialog::on_spinBox_width_valueChanged);
  connect(m_height, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &ImageSizeDialog::on_spinBox_height_valueChanged);

  // filled unlocked, so neither side is recomputed from a clamped other
  m_ratioLock->setChecked(false);
  m_width->setValue(size.width());
  m_height->setValue(size.height());
  // Taken from the size passed in, not from the boxes: 20 x 10 shows a width of 50 but keeps the
  // ratio 2. A height of zero or less, as in an invalid QSize, gives 1.0 instead of a division by
  // zero.
  m_ratio =
      size.height() > 0 ? double(size.width()) / double(size.height()) : 1.0;
  // Locking recomputes nothing by itself; the ratio first applies at the next edit.
  m_ratioLock->setChecked(true);
}

// Returns what the boxes hold even after Cancel, so the dialog's result has to be checked first.
QSize ImageSizeDialog::imageSize() const {
  return QSize(m_width->value(), m_height->value());
}

// With 400 x 300, a width of 200 sets the height to 150. That calls the height slot, which
// computes 200 again, and the exchange ends because setValue() emits nothing for an unchanged
// value.
void ImageSizeDialog::on_spinBox_width_valueChanged(int w) {
  if (m_ratioLock->isChecked())
    m_height->setValue(int(std::round(w / m_ratio)));
}

// The mirror of the width slot, multiplying instead. Neither slot updates m_ratio, so locking
// again after free edits returns to the original proportion.
void ImageSizeDialog::on_spinBox_height_valueChanged(int h) {
  if (m_ratioLock->isChecked())
    m_width->setValue(int(std::round(h * m_ratio)));
}
