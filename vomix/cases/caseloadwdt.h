#ifndef CASELOADWDT_H
#define CASELOADWDT_H

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class CaseCheckWdt;
class CaseEditDlg;
class CaseFullWdt;
class CaseOneWdt;
class CaseEditDlgUtil;
class CaseLoadView;
class CaseLoadWdtUtil;
class CaseLocalStore;
class DlgChangeStatus;
class DlgMoveGallery;
class DlgNewEditFold;
class DLgNewEditImg;
class QLabel;
class QPushButton;
class QVBoxLayout;
class UploadThread;
class WaitDlg;

// The case gallery: photos of installed work in folders three levels deep,
// read from the local tables on every visit. Every change goes to the
// server first; the local tables follow its "yes", then the level shown is
// read again.
class CaseLoadWdt : public QWidget
{
    Q_OBJECT

public:
    explicit CaseLoadWdt(QWidget *parent = nullptr);
    ~CaseLoadWdt() override;

    // The form's widgets, by their object names.
    QPushButton *button(const QString &objectName) const;
    CaseLoadView *caseView() const { return m_caseView; }
    QLabel *captionLabel() const { return m_captionLabel; }
    QLabel *uploadDoneLabel() const { return m_uploadDoneLabel; }
    WaitDlg *waitDlg() const { return m_waitDlg; }
    DlgNewEditFold *newEditFoldDlg() const { return m_newEditFoldDlg; }
    DLgNewEditImg *newEditImgDlg() const { return m_newEditImgDlg; }
    DlgMoveGallery *moveGalleryDlg() const { return m_moveGalleryDlg; }
    DlgChangeStatus *changeStatusDlg() const { return m_changeStatusDlg; }
    CaseEditDlg *editDlg() const { return m_editDlg; }
    CaseFullWdt *fullView() const { return m_fullView; }
    CaseLoadWdtUtil *loadUtil() const { return m_loadUtil; }
    CaseCheckWdt *myCaseList() const { return m_myCaseList; }
    CaseCheckWdt *otherCaseList() const { return m_otherCaseList; }
    QList<CaseOneWdt *> caseCards() const { return m_caseCards; }
    QVariantMap caseGroups() const { return m_caseGroups; }
    QVariantList caseList() const { return m_caseList; }
    QVariantMap caseData() const { return m_caseData; }
    int level() const { return m_level; }
    int currentFoldId() const { return m_currentFoldId; }
    bool selectMode() const { return m_selectMode; }
    bool hideFlag() const { return m_hideFlag; }

    QVariantMap getCaseDetailByFid(int fid = 0) const;
    int getFoldListImageCount(const QVariantMap &fold) const;
    int countFoldImages(const QVariantMap &tree) const;
    QVariantMap getFirstImageInFold(const QVariantMap &fold) const;
    QVariantList getCaseCatelogList(int fid) const;
    QString getSubFoldIds(const QString &ids) const;
    bool deleteLocal(const QStringList &foldIds, const QStringList &imageIds) const;
    bool moveLocalCase(const QStringList &imageIds, int target) const;

signals:
    // The viewer opened on a photo of the folder shown.
    void imageViewerOpened(QWidget *viewer);
    // An upload batch has been written locally (or ended without a photo).
    void uploadBatchDone(int saved, int failed);
    // "查看产品" of the full view: the product bound to the case shown.
    void sShowProduct(QString productId);

public slots:
    void loadData(int id, int level, const QString &levelTitle);
    void loadData(int id = 0, int level = 0);
    void setHide(bool hide) { m_hideFlag = hide; }
    void onBackClicked();
    void onBack2Clicked();
    void onFoldClicked(int id, int level, const QString &levelTitle);
    void hideWaitDlg();

    // visibility and moving
    void getBatchChangeStatus();
    void onSendCaseHide(int isHide);
    void onSendCaseIdAndHide(int id, int isHide);
    void onMoveGalleryButton(bool checked = false);
    void onCaseCatelogClicked(int caseCatelogId);
    // folders and names
    void onNewFoldClicked();
    void onRenameFoldClicked(int id, const QString &name);
    void onRenameImgClicked(int id, const QString &name);
    void onSendFoldName(int id, const QString &name);
    void onSendImgName(int id, const QString &name);
    // selection and deleting
    void onEditClicked();
    void onCancelDeleteClicked();
    void onSelectAllClicked();
    void onConfirmDeleteClicked();
    void onRefreshed();
    void onImageClicked(int id);
    // photo upload
    void onUploadImageClicked();
    // the editor and the cases handed to other screens
    void doAdd();
    void doEdit(const QVariantMap &caseMap);
    void addNewData(const QVariantMap &caseMap);
    void updateData(const QVariantMap &caseMap);
    void doDelete(const QVariantMap &caseMap);
    void showFullCase(const QVariantMap &caseMap, const QVariantList &cases);
    void updateContent(const QVariantList &cases);
    void showMyCase();
    void showOtherCase(const QString &key);
    // Shared-case mode: a reply {"mine": [...], "other": [...]}.
    void loadDataDone(const QString &reply);

private slots:
    void onUploadBatchOver(const QString &batch, const QStringList &stored, const QStringList &failed);
    void onSaveDone(const QString &content, const QVariant &tag);

private:
    struct UploadBatch
    {
        int foldId = 0;
        QStringList files;
        QMap<QString, QString> urls; // local path -> picture address
    };
    struct SaveBatch
    {
        QVariantList records;
        int answered = 0;
        QStringList refusals;
        int uploadFailures = 0;
    };

    void buildForm();
    void initViews();
    void initConnections();
    void updateToolButtons();
    void updateBreadcrumb();
    void updateCaption();
    // Reads the level shown again, from its stored record.
    void reloadLevel();
    void showNotice(const QString &text);
    void leaveSelection();
    CaseLocalStore store() const;
    static QString areaText();
    void seedPictureCache(const QString &path, const QString &url) const;
    void finishSaveBatch(const QString &tag);
    void removeBuffered(const QString &key);
    void setupCase(const QString &reply);
    void setupMyCase(const QVariantList &cases);
    void setupOtherCase(const QVariantList &cases);
    void addCaseCard(const QString &key, const QVariantList &cases);
    CaseCheckWdt *makeCaseList(bool clientView);
    void ensureEditDlg();
    void openEditor(QObject *requester, bool isNew, const QVariantMap &caseMap);
    void setRequester(QObject *requester);
    // The card of a group of the shared cases, by its key (null: none).
    CaseOneWdt *caseCard(const QString &key) const;

    QStringList m_tmpSelectedImages;
    CaseLoadView *m_caseView = nullptr;
    DlgNewEditFold *m_newEditFoldDlg = nullptr;
    DLgNewEditImg *m_newEditImgDlg = nullptr;
    DlgMoveGallery *m_moveGalleryDlg = nullptr;
    DlgChangeStatus *m_changeStatusDlg = nullptr;
    QLabel *m_captionLabel = nullptr;
    UploadThread *m_uploadThread = nullptr;
    CaseEditDlgUtil *m_editUtil = nullptr;
    WaitDlg *m_waitDlg = nullptr;
    QLabel *m_uploadDoneLabel = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QHash<QString, QPushButton *> m_buttons;
    QLabel *m_label2 = nullptr;

    QVariantMap m_caseData;
    QVariantMap m_levels;
    QString m_levelTitles[3];
    bool m_isDealer = false;
    bool m_hideFlag = false;
    bool m_selectMode = false;
    bool m_selectAll = true;
    int m_currentFoldId = 0;
    int m_level = 0;
    QHash<QString, UploadBatch> m_uploadBatches;
    QHash<QString, SaveBatch> m_saveBatches;

    CaseEditDlg *m_editDlg = nullptr;
    // The screen that last opened the editor or the full view: their
    // results are written back there. Every shared load makes the cards
    // anew, so a card is also kept by its group's key: the editor's answer
    // finds its case again in the card of that group, by id; a card that
    // is gone leaves m_requester null.
    QPointer<QObject> m_requester;
    std::optional<QString> m_requesterCard;
    // The case the editor was opened on, to find it again when its answer comes.
    QVariantMap m_editedCase;
    QVariantList m_caseList;
    QVariantMap m_caseGroups;
    CaseFullWdt *m_fullView = nullptr;
    CaseCheckWdt *m_myCaseList = nullptr;
    CaseCheckWdt *m_otherCaseList = nullptr;
    QList<CaseOneWdt *> m_caseCards;
    CaseLoadWdtUtil *m_loadUtil = nullptr;
    QString m_bufferKey = QStringLiteral("0");
};

#endif // CASELOADWDT_H
