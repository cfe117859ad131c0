#ifndef DWSASHLABEL_H
#define DWSASHLABEL_H

#include "dwsashlayout.h"

#include <QLabel>

namespace DoorWindow {

// The picture of one sash layout choice, holding the layout it stands for.
class SashLabel : public QLabel {
  Q_OBJECT

public:
  explicit SashLabel(QWidget *parent = nullptr);

  SashLayout layout() const { return m_layout; }
  void setLayout(const SashLayout &layout) { m_layout = layout; }

private:
  SashLayout m_layout;
};

} // namespace DoorWindow

#endif // DWSASHLABEL_H
