#ifndef CASEEDITDLG_H
#define CASEEDITDLG_H

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

class Button;
class CaseEditDlgUtil;
class CaseEditView;
class ChooseCityWidget;
class ProductSearchBox;
class TitleBar;
class UploadThread;

// The case editor: photos picked in its list become cases of the gallery's
// folder, with the product, city and compound chosen here. A new case is
// saved one record per photo; an existing case is saved as one record
// ("edit_case") with its further photos.
class CaseEditDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CaseEditDlg(QWidget *parent = nullptr);
    ~CaseEditDlg() override;

    void reset();
    void setIsNew(bool isNew) { m_isNew = isNew; }
    bool isNew() const { return m_isNew; }
    void setFid(const QString &fid) { m_fid = fid; }
    void showAddTile();
    void setData(const QVariantMap &caseMap);

    QVariantMap caseRecord() const { return m_case; }
    QVariantList results() const { return m_results; }
    CaseEditView *view() const { return m_view; }
    ProductSearchBox *productSearch() const { return m_proSearch; }
    ChooseCityWidget *cityChooser() const { return m_cityChoose; }
    Button *confirmButton() const { return m_btnConfirm; }
    Button *cancelButton() const { return m_btnCancel; }

    // The thumbnail kept in the picture cache for a photo of `size`:
    // 300 x 235 at most for a new case's photo.
    static QSize thumbnailSize(const QSize &size);

public slots:
    // Saves every photo of the list the server does not hold yet: after a
    // refusal, pressing again sends only the photos refused.
    void doNewConfirm();
    void doConfirm();
    void saveDone(const QString &content, const QVariantMap &request = QVariantMap());
    // The answer for record `index` of the results: its id, or a warning.
    void newSaveDone(const QString &content, int index);
    void onUploadOver(const QString &batch);

signals:
    void sUpdateData(QVariantMap caseMap);
    void sNewData(QVariantMap caseMap);
    void caseAdded(QVariantList cases);

private:
    // One press of 确定 for new cases: its "save_case" requests still out
    // and the photos the server took. A photo goes to the upload queue only
    // once its case is saved, all of a round together when its last answer
    // is in; a refused photo never does.
    struct SaveRound
    {
        quint64 session = 0;
        int open = 0;
        QList<QPair<QString, QString>> accepted; // photo path, picture address
    };

    void onConfirmClicked();
    void onSaveAnswer(const QString &content, const QVariant &tag);
    void queueAccepted(const QString &round, const SaveRound &ended);
    void finishIfDone();
    QVariantMap clientFields(bool log) const;
    // Copies the photo into the picture cache under `url`, with its
    // thumbnail under the size variant; `coverHeight` > 0 scales it to that
    // height instead of into 300 x 235.
    static void seedCache(const QString &path, const QString &url, int coverHeight);
    bool checkUploadable(const QString &path);
    void uploadCover(const QString &caseId, const QString &path, const QString &url);
    void uploadCasePhoto(const QString &caseId, const QString &path);

    TitleBar *m_title = nullptr;
    CaseEditView *m_view = nullptr;
    ProductSearchBox *m_proSearch = nullptr;
    ChooseCityWidget *m_cityChoose = nullptr;
    Button *m_btnConfirm = nullptr;
    Button *m_btnCancel = nullptr;
    CaseEditDlgUtil *m_util = nullptr;
    UploadThread *m_uploadThread = nullptr;

    QVariantMap m_case;
    bool m_isNew = false;
    QString m_fid;
    QString m_caseId;
    // The new cases of this editing, one record per photo (with its "id"
    // once saved), and the photo of each record.
    QVariantList m_results;
    QStringList m_resultPaths;
    // reset() starts a new editing: answers of rounds sent before it still
    // upload what the server took, and change nothing here.
    quint64 m_session = 0;
    QHash<QString, SaveRound> m_rounds;
    // Upload batches of this editing still running; other screens' are not ours.
    QSet<QString> m_uploads;
    // The tag of the last edit of an existing case: an earlier one's answer is not ours.
    QString m_round;
};

#endif // CASEEDITDLG_H
