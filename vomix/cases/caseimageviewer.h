#ifndef CASEIMAGEVIEWER_H
#define CASEIMAGEVIEWER_H

#include <QList>
#include <QMainWindow>
#include <QVariantList>

class FullView;
class ImageLoad;
class QPushButton;
class QThread;

// The photos of one gallery folder one at a time, over the screen's
// available area; arrow keys and two buttons step through them. A picture
// missing from the cache is fetched on a thread of its own while its
// percentage shows. Deletes itself when closed, after its threads ended.
class CaseImageViewer : public QMainWindow
{
    Q_OBJECT

public:
    explicit CaseImageViewer(QWidget *parent = nullptr);
    ~CaseImageViewer() override;

    void setPhotoList(const QVariantList &photos);
    void showPhotoById(const int &id);

    int currentIndex() const { return m_index; }
    QString currentUrl() const { return m_currentUrl; }
    FullView *view() const { return m_view; }
    int runningDownloads() const { return m_downloads.size(); }
    QList<QThread *> downloadThreads() const;
    // The picture on show, empty while it is missing.
    QPixmap shownPicture() const { return m_shown; }

signals:
    // A download has ended; `shown` tells whether the current picture is on screen.
    void downloadEnded(bool shown);

public slots:
    void onBackClicked();
    void onPreClciked();
    void onNextClicked();
    void downloadProcess(int percent, ImageLoad *loader);
    void setImage();

private slots:
    void downloadFinished(QThread *thread);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    // A window of its own over the gallery: it takes the keys at once.
    void showEvent(QShowEvent *event) override;

private:
    struct Download
    {
        ImageLoad *loader = nullptr;
        QThread *thread = nullptr;
        QString url;
    };

    void showCurrent();
    void showPicture(const QPixmap &picture);

    QVariantList m_photos;
    QList<Download> m_downloads;
    QString m_currentUrl;
    QString m_pendingUrl;
    QPixmap m_shown;
    FullView *m_view = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    int m_index = -1;
};

#endif // CASEIMAGEVIEWER_H
