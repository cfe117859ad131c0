/*
 * Builds a small form with two size fields and keeps it open on confirmation until both hold
 * usable sizes. Enter moves from the width to the height and from there to setYes, the same check
 * the confirm button runs. setYes accepts only when millimetres approves both texts, and
 * frameWidth and frameHeight parse the fields again through that same function.
 */
#include "dwframedialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace DoorWindow {

FrameDialog::FrameDialog(QWidget *parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FrameDialog"));
  resize(208, 150);
  // named for what it asks, under the caption bar the program's other
  // dialogs have
  const CaptionFrame framed =
      frameUnderCaption(tr("外框"), QStringLiteral("dialogBody"));
  framed.frame->setSizeConstraint(QLayout::SetMinimumSize);
  QWidget *body = framed.body;

  auto *vertical = new QVBoxLayout(body);
  vertical->setObjectName(QStringLiteral("verticalLayout"));
  auto *form = new QFormLayout;
  form->setObjectName(QStringLiteral("formLayout"));
  auto *label = new QLabel(QStringLiteral("宽(mm):"), body);
  label->setObjectName(QStringLiteral("label"));
  m_width = new QLineEdit(body);
  m_width->setObjectName(QStringLiteral("letWidth"));
  auto *label2 = new QLabel(QStringLiteral("高(mm):"), body);
  label2->setObjectName(QStringLiteral("label_2"));
  m_height = new QLineEdit(body);
  m_height->setObjectName(QStringLiteral("letHeight"));
  form->addRow(label, m_width);
  form->addRow(label2, m_height);
  vertical->addLayout(form);

  auto *buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  // The expanding spacer pushes the buttons to the right.
  buttons->addItem(
      new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto *flat = new QPushButton(body);
  flat->setObjectName(QStringLiteral("pushButton"));
  flat->setFlat(true);
  // a flat default button keeps Enter in the fields from closing the dialog
  flat->setDefault(true);
  auto *yes = new QPushButton(QStringLiteral("确定"), body);
  yes->setObjectName(QStringLiteral("btnYes"));
  // An auto-default button becomes the dialog's default while it has focus, which would take that
  // role from the flat button.
  yes->setAutoDefault(false);
  auto *no = new QPushButton(QStringLiteral("取消"), body);
  no->setObjectName(QStringLiteral("btnNo"));
  no->setAutoDefault(false);
  buttons->addWidget(flat);
  buttons->addWidget(yes);
  buttons->addWidget(no);
  vertical->addLayout(buttons);

  connect(m_width, &QLineEdit::returnPressed, this,
          &FrameDialog::setSecondLine);
  connect(m_height, &QLineEdit::returnPressed, this, &FrameDialog::setYes);
  connect(yes, &QPushButton::released, this, &FrameDialog::setYes);
  connect(no, &QPushButton::clicked, this, &FrameDialog::close);
}

// Returns 0 for failure, which no valid size can equal: "1200" with blanks around it gives 1200,
// while "12.5", "-5", "10001" and an empty text give 0.
int FrameDialog::millimetres(const QString &text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok && value > 0 && value <= MaxMillimetres ? value : 0;
}

float FrameDialog::frameWidth() const {
  return float(millimetres(m_width->text()));
}

float FrameDialog::frameHeight() const {
  return float(millimetres(m_height->text()));
}

void FrameDialog::setSecondLine() { m_height->setFocus(); }

void FrameDialog::setYes() {
  // Catches only fields with no characters at all; blanks pass here and fail the range check
  // below, since millimetres trims them to nothing.
  if (m_width->text().isEmpty() || m_height->text().isEmpty()) {
    QMessageBox::warning(window(), QStringLiteral("提示"),
                         QStringLiteral("请填写完整！"), QMessageBox::Ok);
    return;
  }
  // a size the design cannot be drawn at never reaches the scene: the
  // dialog stays open on the field to mend
  for (QLineEdit *field : {m_width, m_height}) {
    // The width is checked first, so with both fields wrong the message names the width.
    if (millimetres(field->text()) > 0)
      continue;
    QMessageBox::warning(
        window(), QStringLiteral("提示"),
        QStringLiteral("%1请填写 1 到 %2 之间的整数毫米！")
            .arg(field == m_width ? QStringLiteral("宽") : QStringLiteral("高"))
            .arg(MaxMillimetres),
        QMessageBox::Ok);
    field->setFocus();
    // With the text selected, typing replaces the bad value.
    field->selectAll();
    return;
  }
  // Reached only when both getters return 1 to MaxMillimetres.
  accept();
}

} // namespace DoorWindow
