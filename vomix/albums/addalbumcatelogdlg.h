#ifndef ADDALBUMCATELOGDLG_H
#define ADDALBUMCATELOGDLG_H

#include <QDialog>

class Button;
class QComboBox;
class QLineEdit;
class TitleBar;

// Asks for a chapter's name and its first and last page, for adding and
// for editing a chapter of an album.
class AddAlbumCatelogDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AddAlbumCatelogDlg(QWidget *parent = nullptr);

    void setPageCount(int n);
    // name, first page, last page
    void setValues(const QStringList &values);

    QLineEdit *nameEdit() const { return m_letName; }
    QComboBox *startBox() const { return m_cbxStart; }
    QComboBox *endBox() const { return m_cbxEnd; }
    Button *yesButton() const { return m_btnYes; }
    Button *noButton() const { return m_btnNo; }

signals:
    // "-1&name&first&last"
    void sAddCatelog(QString info);

public slots:
    void confirm();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TitleBar *m_title = nullptr;
    QLineEdit *m_letName = nullptr;
    QComboBox *m_cbxStart = nullptr;
    QComboBox *m_cbxEnd = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // ADDALBUMCATELOGDLG_H
