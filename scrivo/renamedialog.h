#ifndef RENAMEDIALOG_H
#define RENAMEDIALOG_H

#include <QDialog>

class QComboBox;
class QLineEdit;

// Asks under which category a page is published.
class RenameDialog : public QDialog {
  Q_OBJECT

public:
  explicit RenameDialog(QWidget *parent = nullptr);
  QString selectedType() const;

private slots:
  void on_btn_upload_clicked();
  void on_btn_cancel_clicked();

private:
  QLineEdit *m_lineEdit;
  QComboBox *m_comboBox;
};

#endif // RENAMEDIALOG_H
