#ifndef ACCESSOHORIVIEW_H
#define ACCESSOHORIVIEW_H

#include <QListView>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class ImageLoad;
class QMovie;
class QStandardItem;
class QStandardItemModel;
class QThread;
class QTimer;

// The accessories of a catalogue in one row of cards. Missing pictures are
// fetched one at a time, each on a thread of its own, thumbnails first.
class AccessoHoriView : public QListView
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ThumbUrlRole,
        FileUrlRole
    };

    explicit AccessoHoriView(QWidget *parent = nullptr);
    ~AccessoHoriView() override;

    QStandardItemModel *itemModel() const { return m_model; }
    QVariantMap params() const { return m_params; }
    int queuedThumbnails() const { return m_thumbQueue.size(); }
    int queuedPictures() const { return m_fileQueue.size(); }
    bool isLoading() const { return m_running.load != nullptr; }

signals:
    void sClicked(QString id);

public slots:
    void loadAccesso(QString cid);
    void setupAccesso(QVariantList accessories);
    void loadAccessoDone();
    void imageDown();
    void threadRun();

private:
    // A picture loader with the thread it runs on; the thread starts when
    // the loader's turn comes.
    struct Task
    {
        QPointer<QThread> thread;
        ImageLoad *load = nullptr;
        bool thumb = false;
        QString url;
        quint64 serial = 0;
    };

    void queue(const QString &url, int number, bool thumb);
    void discard(Task &task);
    void stopAll();
    void animateLoading();
    QStandardItem *itemOf(int number) const;

    QStandardItemModel *m_model = nullptr;
    QVariantMap m_params;
    QList<Task> m_thumbQueue;
    QList<Task> m_fileQueue;
    Task m_running;
    quint64 m_serial = 0;
    QMovie *m_loading = nullptr;
    QTimer *m_loadTimer = nullptr;
};

#endif // ACCESSOHORIVIEW_H
