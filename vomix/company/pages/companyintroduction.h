#ifndef COMPANYINTRODUCTION_H
#define COMPANYINTRODUCTION_H

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class Button;
class Certificate;
class ColorDlg;
class CompanyOtherModel;
class LabelButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QVBoxLayout;
class ShareSettingWidget;
class VideoList;
class VXImageScroller;

// The company introduction of one brand: top picture, profile, certificates,
// contact data with extra rows and the QR code, each section with its own
// edit toggle.
class CompanyIntroduction : public QWidget
{
    Q_OBJECT

public:
    explicit CompanyIntroduction(QWidget *parent = nullptr);

    void setData(const QVariantMap &record, const QString &brand);
    void loadLocalData(const QString &brand);
    void setViewOnly(bool on);
    void hideBrandTitle();
    void closeShareSetting();

    // Held while a dialog opened from this page or a section inside it (a
    // file chooser, a question, the picture manager) runs: the page is on
    // the stack under that dialog, so whoever replaces pages waits for
    // sDialogsClosed before deleting it.
    class DialogScope
    {
    public:
        // `inside` is the page or any widget within it; outside a page the
        // scope marks nothing.
        explicit DialogScope(QWidget *inside);
        ~DialogScope();
        DialogScope(const DialogScope &) = delete;
        DialogScope &operator=(const DialogScope &) = delete;

    private:
        QPointer<CompanyIntroduction> m_page;
    };

    // Asks for a picture and puts it in place of the one of `id` (a new
    // record when `id` is empty); the picture id, empty when refused. The
    // page keeps the id for its brand.
    QString uploadPicture(const QString &type, const QString &id);
    // False when the server did not store the profile: the page's data stay
    // as they were and the refusal is shown.
    bool saveIntro();
    void saveContact();
    bool isInDialog() const { return m_dialogs > 0; }

    QString brand() const { return m_brand; }
    QString recordBrand() const { return m_recordBrand; }
    QString topPictureId() const { return m_topPicId; }
    QString microId() const { return m_microId; }
    QMap<QString, QString> topPictureIds() const { return m_topPicIds; }
    QColor textColor() const { return m_color; }
    QString pointSize() const { return m_fontSize; }
    QVariantMap savedContact() const { return m_contact; }
    QList<CompanyOtherModel *> otherRows() const;
    bool isViewOnly() const { return m_viewOnly; }
    bool isShareOpen() const { return !m_shareClosed; }
    // Whether the profile, the certificates or the contact is being edited.
    bool isEditing() const { return m_introEdit || m_certificateEdit || m_contactEdit; }

    Button *replaceButton() const { return m_btnReplace; }
    Button *editButton() const { return btnEdit; }
    Button *certificateButton() const { return btnAdd; }
    Button *contactButton() const { return btnAddress; }
    Button *addOthersButton() const { return btnAddOthers; }
    Button *shareButton() const { return btnShare; }
    Button *brandButton() const { return btnBrand; }
    Button *colorButton() const { return btnColor; }
    Button *deleteMicroButton() const { return btnDelete; }
    LabelButton *microButton() const { return btnMicro; }
    QLabel *topImage() const { return lbTopImage; }
    QLabel *brandLabel() const { return lbBrand; }
    QTextEdit *profileEdit() const { return textEdit; }
    QSpinBox *sizeBox() const { return spinBox; }
    QWidget *contactArea() const { return contactWgt; }
    QWidget *othersArea() const { return addOtherWgt; }
    QWidget *fontBar() const { return widget_font; }
    QLineEdit *nameEdit() const { return lnName; }
    QLineEdit *addressEdit() const { return lnAddress; }
    QLineEdit *phoneEdit() const { return lnPhone; }
    QLineEdit *faxEdit() const { return lnFax; }
    QLineEdit *webEdit() const { return lnWeb; }
    QLineEdit *emailEdit() const { return lnEmail; }
    Certificate *certificateList() const { return listView; }
    VideoList *videoList() const { return lstVideo; }
    VXImageScroller *imageScroller() const { return ImageScroller; }
    QPushButton *manageImagesButton() const { return pushButtonTovraImageedit; }
    ShareSettingWidget *sharePanel() const { return m_share; }
    ColorDlg *colorDialog() const;

public slots:
    void mdfEditState();
    void saveAllEdit();
    void changeImage();
    void changeDetail();
    void addCertificate();
    void changeAddress();
    void changeMicro();
    void addVideo();
    void deleteMicro();
    void doShareSetting();
    void shareClicked();
    void doAddCompanyOther();
    void doDeleteOthers();
    void showColorDlg();
    void doColorSet(const QColor &colour);
    void doFontSet(int size);
    void manageCompanyIntroImage();
    void loadCompanyIntroImage();

signals:
    void sShareClicked();
    void sMouseClicked();
    void sChangePic(const QString &key, const QString &sizedKey, const QString &type, const QString &brand);
    void sChangeIntro(const QString &text, const QString &colour, const QString &size, const QString &brand);
    void sChangeContact(const QVariantMap &contact, const QString &brand);
    void sReloadData(const QString &brand);
    void sIsEdit(bool noneEditing);
    // The last dialog the page had open has returned.
    void sDialogsClosed();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setupForm();
    void initUi();
    void initConnections();
    void initEditionUi();
    void beginIntroEdit();
    void beginContactEdit();
    void emitIsEdit();
    void setContactEditable(bool on);
    void releaseOtherRows();
    void addOtherRow(CompanyOtherModel *row);
    void showSampleTexts();
    void hideSampleTexts();
    void applyColorText(const QString &text);
    void applyFontSize(const QString &size);
    void showTopPicture(const QString &file);
    void showMicro(const QPixmap &picture);
    // "color: rgb(r,g,b);font: <size>pt "微软雅黑";" and its variants
    QString textStyle() const;

    Button *m_btnReplace = nullptr;
    QString m_topPicId;
    QString m_microId;
    QString m_brand;
    QColor m_color;
    QString m_fontSize;
    ShareSettingWidget *m_share = nullptr;
    QList<QPointer<CompanyOtherModel>> m_others;
    QPointer<ColorDlg> m_colorDlg;
    QMap<QString, QString> m_topPicIds;
    QString m_recordBrand;
    bool m_picToggle = false;
    bool m_introEdit = false;
    bool m_certificateEdit = false;
    bool m_videoEdit = false;
    bool m_contactEdit = false;
    bool m_viewOnly = false;
    bool m_shareClosed = true;
    int m_dialogs = 0;
    QVariantMap m_contact;
    int m_contactBaseHeight = 0;
    static constexpr int RowHeight = 25;
    static constexpr int RowSpacing = 10;

    QLabel *lbBrand = nullptr;
    Button *btnBrand = nullptr;
    QPushButton *pushButtonTovraImageedit = nullptr;
    Button *btnShare = nullptr;
    QLabel *lbTopImage = nullptr;
    VXImageScroller *ImageScroller = nullptr;
    QLabel *lbIntro = nullptr;
    Button *btnEdit = nullptr;
    QWidget *widget_font = nullptr;
    Button *btnColor = nullptr;
    QLabel *btnFont = nullptr;
    QSpinBox *spinBox = nullptr;
    QTextEdit *textEdit = nullptr;
    QWidget *video = nullptr;
    Button *btnVideoAdd = nullptr;
    VideoList *lstVideo = nullptr;
    QWidget *certificate = nullptr;
    QLabel *lbCertificate = nullptr;
    Button *btnAdd = nullptr;
    Certificate *listView = nullptr;
    Button *btnAddress = nullptr;
    QWidget *contactWgt = nullptr;
    QLineEdit *lnName = nullptr;
    QLineEdit *lnAddress = nullptr;
    QLineEdit *lnPhone = nullptr;
    QLineEdit *lnFax = nullptr;
    QLineEdit *lnWeb = nullptr;
    QLineEdit *lnEmail = nullptr;
    QWidget *addOtherWgt = nullptr;
    QVBoxLayout *m_othersLayout = nullptr;
    Button *btnAddOthers = nullptr;
    LabelButton *btnMicro = nullptr;
    Button *btnDelete = nullptr;
};

#endif // COMPANYINTRODUCTION_H
