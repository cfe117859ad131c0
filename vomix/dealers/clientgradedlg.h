#ifndef CLIENTGRADEDLG_H
#define CLIENTGRADEDLG_H

#include <QDialog>

class Button;
class QLineEdit;
class QTableWidget;
class RenameDlg;
class TitleBar;

// The factory's dealer grades: list, add, rename and delete, each sent to
// the server at once and written into the shared grade list.
class ClientGradeDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int GradeIdRole = Qt::UserRole + 1;

    explicit ClientGradeDlg(QWidget *parent = nullptr);
    ~ClientGradeDlg() override;

    void loadGrades();
    void addRow(const QString &id, const QString &name);
    void deleteGrade(int row);
    void renameGrade(int row);

    QTableWidget *table() const { return m_table; }

signals:
    void sReload();

public slots:
    void doAddRow();
    void doClickedTable(int row, int column);
    void loadAllGradeDone();

private:
    void message(const QString &title, const QString &text);
    // The table row of a grade, or -1 when it is not listed.
    int rowOfGrade(const QString &id) const;

    RenameDlg *m_renameDlg = nullptr;
    TitleBar *m_title = nullptr;
    QTableWidget *m_table = nullptr;
    QLineEdit *m_letGradeName = nullptr;
    Button *m_btnAdd = nullptr;
    Button *m_btnClose = nullptr;
};

#endif // CLIENTGRADEDLG_H
