#ifndef ALBUMCOVERWIDGET_H
#define ALBUMCOVERWIDGET_H

#include <QWidget>

class AlbumCoverView;
class AlbumDlg;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The album cover page: the search line, whose albums to show (the
// factory's own or one dealer's), the new and delete buttons, and the
// cover grid under them.
class AlbumCoverWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumCoverWidget(QWidget *parent = nullptr);
    ~AlbumCoverWidget() override;

    void reloadView();
    void reload();
    void loadCovers();

    AlbumCoverView *view() const { return m_view; }
    QComboBox *dealerBox() const { return m_comboBox; }
    QLineEdit *searchBox() const { return m_lineEditSearchBox; }
    QPushButton *deleteButton() const { return m_btnDeleteAlbum; }
    QPushButton *newButton() const { return m_btnNewAlbum; }
    bool isReadOnly() const { return m_readOnly; }
    AlbumDlg *albumDlg() const { return m_albumDlg; }

signals:
    // A hot area's product to show; the main window shows the product page.
    void productWanted(QString id);

public slots:
    void showAlbum(QString id);
    void doNew();
    void doDeleteOK();
    void searchString();

private:
    void buildForm();

    QFrame *m_frame = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLineEdit *m_lineEditSearchBox = nullptr;
    QComboBox *m_comboBox = nullptr;
    QPushButton *m_btnDeleteAlbum = nullptr;
    QPushButton *m_btnNewAlbum = nullptr;
    AlbumCoverView *m_view = nullptr;
    bool m_readOnly = false;
    AlbumDlg *m_albumDlg = nullptr;
};

#endif // ALBUMCOVERWIDGET_H
