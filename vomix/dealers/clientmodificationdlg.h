#ifndef CLIENTMODIFICATIONDLG_H
#define CLIENTMODIFICATIONDLG_H

#include "fullwindowdialog.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class VXDistributer;

// The form of one dealer over the whole of its window: its data, the
// libraries it may use and the albums it may see. The mode chooses the
// sections: 0 all three, 1 the libraries, 2 the albums.
class ClientModificationDlg : public FullWindowDialog
{
    Q_OBJECT

public:
    ClientModificationDlg(const QString &title, int mode, QWidget *parent = nullptr);

    int mode() const { return m_mode; }

    // Fills the dealer inputs and ticks the dealer's libraries and albums.
    void setDistributer(const VXDistributer &distributer);
    // The boxes of the two lists; `checked` are ticked.
    void setLibraries(const QStringList &names, const QStringList &checked = QStringList());
    void setAlbums(const QStringList &names, const QStringList &checked = QStringList());
    QStringList checkedLibraries() const;
    QStringList checkedAlbums() const;

public slots:
    void on_btn_close_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm(const QString &title);
    void applyMode();
    QWidget *listSection(const QString &name, const QString &caption, const QString &allName,
                         QGridLayout **grid, QCheckBox **all);
    static void fillBoxes(QWidget *owner, QGridLayout *grid, QList<QCheckBox *> &boxes, const QStringList &names,
                          const QStringList &checked);
    static QStringList checkedOf(const QList<QCheckBox *> &boxes);

    int m_mode = 0;
    QWidget *m_info = nullptr;
    QWidget *m_library = nullptr;
    QWidget *m_album = nullptr;
    QGridLayout *m_libraryGrid = nullptr;
    QGridLayout *m_albumGrid = nullptr;
    QCheckBox *m_allLibraries = nullptr;
    QCheckBox *m_allAlbums = nullptr;
    QList<QCheckBox *> m_libraryBoxes;
    QList<QCheckBox *> m_albumBoxes;
    QLineEdit *m_client = nullptr;
    QLineEdit *m_telephone = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_costPricePassword = nullptr;
    QComboBox *m_province = nullptr;
    QComboBox *m_city = nullptr;
    QComboBox *m_brand = nullptr;
};

#endif // CLIENTMODIFICATIONDLG_H
