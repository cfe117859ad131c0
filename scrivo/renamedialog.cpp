/*
 * Lets the user pick one of three fixed categories and confirm or cancel. The buttons only end the
 * dialog with accept or reject; the caller runs exec() and then reads selectedType().
 */
#include "renamedialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

RenameDialog::RenameDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RenameDialog"));
  resize(174, 110);
  setWindowTitle(QStringLiteral("上传"));
  auto *grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  m_lineEdit = new QLineEdit(this);
  m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
  m_lineEdit->hide();
  m_comboBox = new QComboBox(this);
  m_comboBox->setObjectName(QStringLiteral("comboBox"));
  // The chosen text itself is sent to the server as the page's type, and MainWindow's category box
  // lists the same three, so both lists must change together.
  m_comboBox->addItems({QStringLiteral("Korvan简介"),
                        QStringLiteral("企业历程"),
                        QStringLiteral("员工天地")});
  auto *upload = new QPushButton(QStringLiteral("上传"), this);
  upload->setObjectName(QStringLiteral("btn_upload"));
  auto *cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("btn_cancel"));
  grid->addWidget(m_lineEdit, 0, 0, 1, 2);
  grid->addWidget(m_comboBox, 1, 0, 1, 2);
  grid->addWidget(upload, 2, 0);
  grid->addWidget(cancel, 2, 1);
  connect(upload, &QPushButton::clicked, this,
          &RenameDialog::on_btn_upload_clicked);
  connect(cancel, &QPushButton::clicked, this,
          &RenameDialog::on_btn_cancel_clicked);
}

// Still readable after the dialog has closed, as long as the object exists.
QString RenameDialog::selectedType() const { return m_comboBox->currentText(); }

void RenameDialog::on_btn_upload_clicked() { accept(); }

void RenameDialog::on_btn_cancel_clicked() { reject(); }
