#ifndef CASEFULLWDT_H
#define CASEFULLWDT_H

#include <QList>
#include <QPixmap>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class CaseBottomView;
class CaseFullWdtUtil;
class FullView;
class ImageLoad;
class QLabel;
class QThread;

// One case of a gallery list large over the gallery window, with its
// address, its photo strip, the bound product and arrows through the list.
// Every showing counts a view; the list goes back with the changes made
// while browsing when the view closes. A picture missing from the cache is
// fetched on a thread of its own while its percentage shows.
class CaseFullWdt : public QWidget
{
    Q_OBJECT

public:
    explicit CaseFullWdt(QWidget *parent = nullptr);
    ~CaseFullWdt() override;

    void clearCase();
    void setCaseList(const QVariantList &cases);
    void setHide(bool hide);
    void showCase(const QVariantMap &caseMap);

    QVariantList caseList() const { return m_cases; }
    QVariantMap currentCase() const { return m_current; }
    int currentIndex() const { return m_index; }
    QString currentUrl() const { return m_currentUrl; }
    int runningDownloads() const { return m_downloads.size(); }
    QList<QThread *> downloadThreads() const;
    // The picture handed to the big view last, null while it is missing.
    QPixmap shownPicture() const { return m_shown; }
    FullView *fullView() const { return m_view; }
    CaseBottomView *strip() const { return m_strip; }
    QLabel *addressLabel() const { return m_address; }
    Button *productButton() const { return m_btnProduct; }
    Button *previousButton() const { return m_btnPre; }
    Button *nextButton() const { return m_btnNext; }
    Button *backButton() const { return m_btnBack; }
    Button *quitButton() const { return m_btnQuit; }

signals:
    void sUpdateAll(QVariantList cases);
    void sShowProduct(QString productId);

public slots:
    void showPre();
    void showNext();
    void updateDetail(const QVariantList &photos);
    void loadImage(const QString &photoId, const QString &pictureUrl);
    void downloadProcess(int percent, ImageLoad *loader);
    void setImage();
    void showProduct();

private slots:
    void downloadFinished(QThread *thread);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Download
    {
        ImageLoad *loader = nullptr;
        QThread *thread = nullptr;
        QString url;
    };

    void buildForm();
    void step(int by);
    void updateArrows();
    void writeBack();
    void showPicture(const QString &url, int number, const QString &kind);
    void setShown(const QPixmap &picture);
    bool downloading(const QString &url) const;

    FullView *m_view = nullptr;
    QLabel *m_address = nullptr;
    CaseBottomView *m_strip = nullptr;
    Button *m_btnProduct = nullptr;
    Button *m_btnPre = nullptr;
    Button *m_btnNext = nullptr;
    Button *m_btnBack = nullptr;
    Button *m_btnQuit = nullptr;
    CaseFullWdtUtil *m_util = nullptr;

    QVariantList m_cases;
    QVariantMap m_current;
    int m_index = -1;
    QString m_currentUrl;
    QList<Download> m_downloads;
    QPixmap m_shown;
};

#endif // CASEFULLWDT_H
