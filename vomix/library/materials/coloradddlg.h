#ifndef COLORADDDLG_H
#define COLORADDDLG_H

#include <QDialog>

class Button;
class Catelog;
class ColorAddView;
class QCheckBox;
class QLabel;
class QLineEdit;
class TitleBar;

// The modal colour picker: the colour catalogues, a search and the colour
// thumbnails. The choice leaves through sAddColor just before it closes.
class ColorAddDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ColorAddDlg(QWidget *parent = nullptr);

    void refreshCatalogue();
    void setIds(const QString &ids);

    ColorAddView *view() const { return m_view; }
    Catelog *catalogue() const { return m_catelog; }

signals:
    void sAddColor(QString ids, QString name);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void catelogClicked(QString cid);
    void doSearch();
    void doSelectAll();
    void yesClick();

private:
    QString m_cid;
    TitleBar *m_title = nullptr;
    Catelog *m_catelog = nullptr;
    QCheckBox *m_chkSelectAll = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    Button *m_btnSearch = nullptr;
    ColorAddView *m_view = nullptr;
    QLabel *m_lbBottom = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // COLORADDDLG_H
