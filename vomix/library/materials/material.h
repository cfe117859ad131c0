#ifndef MATERIAL_H
#define MATERIAL_H

#include <QDialog>
#include <QStringList>
#include <QVariantMap>

class AddView;
class Button;
class Catelog;
class QCheckBox;
class QWidget;
class SearchBox;
class TitleBar;
class VXCatelogView;

// The modal picker of materials, colours or products: catalogues on the
// left, thumbnails to tick on the right. It changes no data: the choice
// leaves through its signals just before it closes.
class Material : public QDialog
{
    Q_OBJECT

public:
    explicit Material(QWidget *parent = nullptr);

    // Before setLibrary, which hands the kind on to the category column.
    void setType(const QString &kind);
    QString type() const { return m_kind; }
    void setLibrary(const QString &lid);
    void setIds(const QString &ids);
    void setSingleSelection(bool single);
    void clearSelection();

    AddView *view() const { return m_view; }
    Catelog *categoryColumn() const { return m_leftWidget; }
    VXCatelogView *catalogueTree() const { return m_treeView; }

signals:
    void sAdd(QString ids);
    void sAdd(QString ids, QVariantMap records);
    void sAddProduct(QStringList product);
    void sShowDlg();

private slots:
    void catelogClicked(QString cid);
    void onCatelogClicked(QString cid, QString sortType);
    void yesClick();
    void enterMaterial();
    void doSearch();

private:
    QString m_kind;
    TitleBar *m_title = nullptr;
    Catelog *m_leftWidget = nullptr;
    VXCatelogView *m_treeView = nullptr;
    SearchBox *m_searchBox = nullptr;
    QCheckBox *m_ckbAll = nullptr;
    AddView *m_view = nullptr;
    QWidget *m_lbBottom = nullptr;
    Button *m_btnMaterial = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // MATERIAL_H
