/*
 * Declares a dialog that holds the records of the brand on show and turns button presses into
 * server requests, settings and signals. The public slots serve as the form's handlers and as the
 * receivers of replies, and they share the brand name and the record map. loadData starts the path
 * that ends in showRecords.
 */
#ifndef BRANDDLG_H
#define BRANDDLG_H

#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class BackSetDlg;
class BrandDlgUtil;
class Button;
class Catelog;
class DashLabel;
class QLabel;
class SetLogoDlgUtil;

// The older brand dialog: a list of the account's brands and, for the brand
// shown, its sign-in and main-window logos and backgrounds. For the default
// brand it also copies the pictures into the settings the sign-in page and
// the main window read.
class BrandDlg : public QWidget
{
    Q_OBJECT

public:
    explicit BrandDlg(QWidget *parent = nullptr);
    ~BrandDlg() override;

    QString brand() const { return m_brand; }
    QVariantMap records() const { return m_records; }
    Catelog *brandList() const { return m_brandList; }

    // brandInfo is the server's reply as text, a list of records for one or more brands.
    void showBrand(const QString &brand, const QString &brandInfo);
    // The keys are the types "0" to "3", the values the records as maps.
    void showRecords(const QVariantMap &records);
    void refreshBrandList(const QString &name);
    void setBrandName(const QString &name);

signals:
    void sLoginLogo();
    void sLoginPix();
    void sMainLogo();
    void sMainPix();
    void sRename(QString newName, QString oldName);
    void sDelete();
    void sDefault();
    void sChangeImageStart();
    void sChangeImageDone();
    // A signal in spite of its name, sent by addText and addImage.
    void setLogo();

public slots:
    void loadData(QString brand);
    void loadDone(QString reply);
    void doAdd(QString name);
    void doRename();
    void doDelete();
    void setDefault();
    void defaultDone(QString reply);
    void changeLoginLogo();
    void changeMainLogo();
    void addText();
    void addImage();
    void uploadImage(QString path, QString type, int state);
    void changeLoginImage();
    void changeMainImage();
    void backChange(QString path, QString type, int state, bool isNew);
    void changeState(QString type, int state);
    void changeDone(QString reply, QString id);
    void clearLogin();
    void clearMain();

private:
    void buildForm();
    void askNewBrand();
    bool isDefaultBrand() const;
    void setDefaultButton(bool isDefault);
    void openBackgroundDialog(const QString &type);
    void clearLogo(const QString &type);
    DashLabel *previewOf(const QString &type) const;
    void storeBrandList(const QStringList &names);

    // the form
    Catelog *m_brandList = nullptr;
    Button *m_btnAdd = nullptr;
    QLabel *m_lblBrand = nullptr;
    Button *m_btnDefault = nullptr;
    Button *m_btnRename = nullptr;
    Button *m_btnDelete = nullptr;
    DashLabel *m_loginPreview = nullptr;
    DashLabel *m_mainPreview = nullptr;
    Button *m_loginText = nullptr;
    Button *m_loginImage = nullptr;
    Button *m_mainText = nullptr;
    Button *m_mainImage = nullptr;
    // the sign-in and main picture rows' background and clear buttons
    Button *m_loginBack = nullptr;
    Button *m_mainBack = nullptr;
    Button *m_loginClear = nullptr;
    Button *m_mainClear = nullptr;
    QLabel *m_waiting = nullptr;

    // Which logo addText and addImage change: true for type "0", false for type "2".
    bool m_loginMode = false;
    // Records of the brand on show by type; a missing entry means that an edit has to insert one
    // first.
    QVariantMap m_records;
    BrandDlgUtil *m_util = nullptr;
    QString m_brand;
    // Made on first use as a child of parentWidget(), not of this dialog, and then reused.
    BackSetDlg *m_backgroundDialog = nullptr;
    SetLogoDlgUtil *m_setLogoUtil = nullptr;
};

#endif // BRANDDLG_H
