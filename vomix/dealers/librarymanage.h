#ifndef LIBRARYMANAGE_H
#define LIBRARYMANAGE_H

#include <QList>
#include <QStringList>
#include <QWidget>

class LibraryManageUtil;
class LibraryRecord;
class QPushButton;
class QTableWidget;

// The factory's picture libraries: enable, disable, rename, delete, the
// online-shop switch, creating, publishing, the library password, the
// deletion records and sending everything to another factory account.
// Row n of the table is element n of PublicFunc::libraryNames().
class LibraryManage : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryManage(QWidget *parent = nullptr);

    // Asks for the factory's libraries; the table fills when they arrive.
    void loadLibraries();
    void fillTable(const QStringList &names, const QStringList &ids, const QList<int> &isOpen,
                   const QList<int> &isVshop);

    QTableWidget *table() const { return m_table; }
    LibraryRecord *recordWindow() const { return m_record; }

signals:
    void sFresh();

public slots:
    void doPublish();
    void doAdd();
    void doDelete(int row, int column);
    void doRename(int row, int column);
    void doActive(int row, int column);
    void doInactive(int row, int column);
    void doOK();
    void doCancel();
    void cellClicked(int row, int column);
    void loadDataDone(const QString &text);
    void setPassWord();
    void showDelRecord();
    void sendData();
    void publishDone(const QString &reply);
    void doVshopLib(int row, int column);

private:
    void appendRow(const QString &name, const QString &id, int isOpen, const QVariant &isVshop);
    void setOpenInList(int row, int isOpen);
    QString rowId(int row) const;
    QString rowName(int row) const;
    static void message(const QString &text, const QString &title = QString());
    static bool ask(const QString &question);
    static void confirm(const QString &text);

    LibraryManageUtil *m_util = nullptr;
    QPushButton *m_publish = nullptr;
    LibraryRecord *m_record = nullptr;
    QTableWidget *m_table = nullptr;
};

#endif // LIBRARYMANAGE_H
