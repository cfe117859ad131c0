#ifndef SETGROUPDLG_H
#define SETGROUPDLG_H

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class Button;
class Material;
class QHBoxLayout;
class QLineEdit;
class SetGroupDlgUtil;
class SingleSetWdt;
class TitleBar;

// Edits a named group of products around a starting product: one picture
// tile per product in the group's order. Tiles are added or get another
// product through the product picker, swap with their right neighbour, and
// the group is saved on the server (and kept locally once it is taken).
class SetGroupDlg : public QDialog
{
    Q_OBJECT

public:
    explicit SetGroupDlg(QWidget *parent = nullptr);

    void setStartProduct(const QString &id);
    void setLibraryId(const QString &lid);

    QList<SingleSetWdt *> tiles() const { return m_list; }
    QString groupName() const;
    SetGroupDlgUtil *util() const { return m_util; }

public slots:
    void addImage();
    void setProWithId(const QString &id);
    void doClear();
    void doConfirm();
    // A group as the server keeps it: {"pids": ",12,15,", "group_name": ...}.
    void loadDone(const QString &content);
    void saveDone(const QString &content);

private:
    void changeImage(SingleSetWdt *tile);
    void doSwap(SingleSetWdt *tile);
    void openPicker();
    void removeTiles();
    void showSwapButtons();

    TitleBar *m_title = nullptr;
    QLineEdit *m_lnName = nullptr;
    QHBoxLayout *m_tileRow = nullptr;
    Button *m_btnAdd = nullptr;
    Button *m_btnClear = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
    SetGroupDlgUtil *m_util = nullptr;
    Material *m_picker = nullptr;
    QPointer<SingleSetWdt> m_replacing;
    QList<SingleSetWdt *> m_list;
    QString m_startId;
    QString m_libraryId;
};

#endif // SETGROUPDLG_H
