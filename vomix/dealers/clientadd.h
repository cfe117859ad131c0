#ifndef CLIENTADD_H
#define CLIENTADD_H

#include "modaldialog.h"
#include "vxclient.h"
#include "waitcursor.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

class Button;
class ChooseCityWidget;
class ClientGradeDlg;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPushButton;
class TitleBar;

// The form in which a dealer account is created or changed; it saves on
// the server itself and hands the saved dealer back through its signals.
// Inside its window it lies in the middle of it, at any size of the window.
class ClientAdd : public ModalDialog
{
    Q_OBJECT

public:
    explicit ClientAdd(QWidget *parent = nullptr);
    ~ClientAdd() override;

    void setLibraries(const QMap<QString, QString> &libraries);
    void setAlbums(const QMap<QString, QString> &albums);
    void set3dShows(const QMap<QString, QString> &shows);
    void setContacts(const QVariantMap &contacts);
    void hideContacts();
    void setBrand(const QString &brand);
    void prepareAdd();
    void setClient(const QVariantMap &client);

    QString tickedLibraries() const;
    // The ids of the albums ticked: two albums may share a name.
    QString tickedAlbums() const;
    // Ticks the albums a dealer's "albums" text gives.
    void tickAlbums(const QString &granted);
    QString tickedShowIds() const;
    VXClient clientFromForm() const;
    QString clientId() const { return m_clientId; }
    QStringList accountPhones() const { return m_accountPhones; }

    QList<QCheckBox *> libraryBoxes() const { return m_libraryBoxes; }
    QList<QCheckBox *> albumBoxes() const { return m_albumBoxes; }
    QList<QCheckBox *> showBoxes() const { return m_showBoxes; }
    ClientGradeDlg *gradeDialog() const { return m_gradeDialog; }

    int row = -1;
    int modifying = 0;

signals:
    void sReload();
    void sReloadGrade();
    void infoSaved(int row, const VXClient &client);
    void clientAdded(const QVariantMap &client);

public slots:
    void doSave();
    void showPassWord(bool on);
    void telePhoneChange(const QString &text);
    void doAddGrade();
    void doReloadGrade();
    void doSelectGrade(int index);
    void doAddDoorPic();
    void doLibCheckBox();
    void doAlbumnCheckBom();
    void doAll3dShowClicked(bool on);
    void modifyAllLibSltState(int state);
    void modifyAllAbmSltState(int state);
    void check3dShowAllClicked(bool on);
    void showPermissionDialg();
    void setClientArea(const QString &id);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadAllUser();
    void loadAllUserDone(QNetworkReply *reply);
    struct SentSave;
    void saveDone(QNetworkReply *reply, const SentSave &sent);
    // `what` was not saved: `answer` is the server's word on it.
    void refused(const QString &what, const QString &answer);
    void load3dShows();
    // The showroom command's answer ("yes" when kept).
    QString sendShows(const QString &clientId, const QString &showIds);
    // Queues the picture for the dealer; returns the (scaled) file it sends.
    QString uploadDoorPicture(const QString &clientId, const QString &picture);
    void showPricePassword();
    void fillGrades();
    QStringList brandList() const;
    QCheckBox *addBox(QList<QCheckBox *> &boxes, QGridLayout *grid, const QString &caption);
    void message(const QString &text);
    // The account of the dealer shown, to which cloud folders are given:
    // from its record, or from the shared dealer list, which has it also
    // for a dealer saved since the record was made. Empty for a new one.
    QString dealerUid() const;
    void updatePermissionButton();

    QVariantMap m_clientMap;
    // the id of the grade the edited dealer has; empty for a new one
    QString m_dealerGradeId;
    // the edited dealer's record carried its password
    bool m_passwordStored = false;
    QString m_clientId;
    // counts the fillings of the form (a new dealer, or one to change)
    quint64 m_formSerial = 0;
    QList<QCheckBox *> m_libraryBoxes;
    QList<QCheckBox *> m_albumBoxes;
    QMap<QString, QString> m_albumNames; // the albums offered, id -> name
    QList<QCheckBox *> m_showBoxes;
    QMap<QString, QString> m_showNames;
    QStringList m_accountPhones;
    QString m_dealerPhone;
    ClientGradeDlg *m_gradeDialog = nullptr;
    QString m_newDoorPicture;
    QString m_doorPicture;
    // the cost-price password read for this dealer: shown only on request
    QString m_pricePassword;
    bool m_pricePasswordRead = false;
    WaitCursor m_wait{WaitCursor::Later};

    TitleBar *m_title = nullptr;
    QLineEdit *m_letName = nullptr;
    ChooseCityWidget *m_cityChoose = nullptr;
    QWidget *m_gradeRow = nullptr;
    QComboBox *m_cbGrade = nullptr;
    Button *m_btnAddGrade = nullptr;
    QWidget *m_areaRow = nullptr;
    QWidget *m_noteRow = nullptr;
    QComboBox *m_cbArea = nullptr;
    QLineEdit *m_letContactPhone = nullptr;
    QLineEdit *m_letAddress = nullptr;
    QLabel *m_lbNote = nullptr;
    QLineEdit *m_letNote = nullptr;
    QCheckBox *m_checkBoxLib = nullptr;
    QGridLayout *m_layoutLib = nullptr;
    QCheckBox *m_checkBoxAlbum = nullptr;
    QGridLayout *m_layoutAlbum = nullptr;
    QWidget *m_showTitle = nullptr;
    QWidget *m_showWidget = nullptr;
    QCheckBox *m_checkBox3dShow = nullptr;
    QGridLayout *m_layout3D = nullptr;
    QLineEdit *m_letTelephone = nullptr;
    QLabel *m_lblPhone = nullptr;
    QComboBox *m_cbBrand = nullptr;
    QLineEdit *m_letPassword = nullptr;
    QCheckBox *m_cbShowPass = nullptr;
    QLabel *m_lbPricePsd = nullptr;
    QLabel *m_pricePsdCaption = nullptr;
    QLineEdit *m_priceRatio = nullptr;
    QWidget *m_permissionRow = nullptr;
    QPushButton *m_btnAssignPermission = nullptr;
    QWidget *m_doorRow = nullptr;
    QLabel *m_labDoorPic = nullptr;
    Button *m_btnAddDoorPic = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnClose = nullptr;
};

#endif // CLIENTADD_H
