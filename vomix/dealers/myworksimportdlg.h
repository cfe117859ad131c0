#ifndef MYWORKSIMPORTDLG_H
#define MYWORKSIMPORTDLG_H

#include <QDialog>
#include <QList>
#include <QStringList>

class MyWorksImportDlgUtil;
class QCheckBox;
class QPushButton;

// Chooses the kinds of library content to import into the account; the
// codes chosen are remembered in the setting "import_library_list".
class MyWorksImportDlg : public QDialog
{
    Q_OBJECT

public:
    explicit MyWorksImportDlg(QWidget *parent = nullptr);

    QStringList codes() const { return m_codes; }

signals:
    void sFresh();

public slots:
    void doSave();
    void saveDone(const QString &reply);

private:
    QList<QCheckBox *> m_boxes;
    QStringList m_codes;
    MyWorksImportDlgUtil *m_util = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

#endif // MYWORKSIMPORTDLG_H
