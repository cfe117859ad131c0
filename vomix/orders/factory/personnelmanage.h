#ifndef PERSONNELMANAGE_H
#define PERSONNELMANAGE_H

#include <QVariantList>
#include <QWidget>

class AddPersonnelWidget;
class QNetworkReply;
class QTableWidget;
class SearchBox;

// The account's measuring and installing personnel: a table with edit and
// delete per row, a search, and the form that adds and edits a person.
class PersonnelManage : public QWidget
{
    Q_OBJECT

public:
    explicit PersonnelManage(QWidget *parent = nullptr);

    // The reply of the list load; its request belongs to the opener.
    void loadDataDone(QNetworkReply *reply);
    void fillTable(const QString &reply);
    void addRow(const QVariantMap &person);

    QVariantList personnel() const { return m_personnel; }
    QTableWidget *table() const { return m_table; }
    AddPersonnelWidget *form() const { return m_form; }

public slots:
    void showAddPersonnel();
    void doClicked(int row, int column);
    void doAdd(const QVariantMap &person);
    void doEdit(const QVariantMap &person);
    void doSearch(const QString &text);

private:
    void makeForm();
    void fillCells(int row, const QVariantMap &person);
    int rowOfPerson(const QString &id) const;

    SearchBox *m_searchBox;
    QTableWidget *m_table;
    AddPersonnelWidget *m_form = nullptr;
    QVariantList m_personnel;
};

#endif // PERSONNELMANAGE_H
