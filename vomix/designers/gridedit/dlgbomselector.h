#ifndef DLGBOMSELECTOR_H
#define DLGBOMSELECTOR_H

#include <QDialog>
#include <QMap>
#include <QModelIndex>
#include <QVariantList>

class QComboBox;
class QListWidget;
class QPushButton;

// A part picker: the parts of one catalogue as thumbnails, one of them
// chosen by a click, and new parts uploaded from picture files. The opener
// fills `parts` and the catalogue combo box.
class DlgBomSelector : public QDialog
{
    Q_OBJECT

public:
    explicit DlgBomSelector(QWidget *parent = nullptr);

    // The part name as a row shows it: longer than 5 characters becomes
    // its first 4 followed by "..".
    static QString shortName(const QString &name);

    void setItemChecked(int row, bool marked);
    int selectedRow = -1;
    // catalogue name -> the part records of that catalogue
    QMap<QString, QVariantList> parts;

    QComboBox *cmbCatelog = nullptr;
    QListWidget *lstBom = nullptr;
    QPushButton *btnUpload = nullptr;

public slots:
    void doActiveCatelog(const QString &name);
    void doUploadSystemBom(bool checked = false);
    void on_lstBom_clicked(const QModelIndex &index);
};

#endif // DLGBOMSELECTOR_H
