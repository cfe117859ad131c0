#ifndef DLGCATELOGSELECTOR_H
#define DLGCATELOGSELECTOR_H

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;

// Lets the user pick several catalogues, e.g. the targets of sharing.
class DlgCatelogSelector : public QDialog
{
    Q_OBJECT

public:
    explicit DlgCatelogSelector(QWidget *parent = nullptr);

    void addCatelog(const QString &name, int id);
    QList<int> selectedIds() const;

    QLabel *label = nullptr;
    QListWidget *listWidget = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

#endif // DLGCATELOGSELECTOR_H
