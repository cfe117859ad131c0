#ifndef VXMODELHELPER_H
#define VXMODELHELPER_H

#include <QFutureWatcher>
#include <QHash>
#include <QPersistentModelIndex>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QStandardItem;

// Makes the icons of list items from local picture files on the global
// thread pool while the list is already shown. The pool works on copies and
// posts each icon through a relay it shares with the helper, which the
// helper cuts when it goes: nothing waits for a run, a new run or the
// helper's end only cancels the old one.
class VXModelHelper : public QObject
{
    Q_OBJECT

public:
    struct ItemData
    {
        QStandardItem *item = nullptr; // owned by the view's model
        QString path;
        QSize size;
    };

    explicit VXModelHelper(QObject *parent = nullptr);
    ~VXModelHelper() override;

    // Cancels a run still going (its late icons are dropped), then starts
    // one over `entries` and returns at once.
    void startIcons(const QList<VXModelHelper::ItemData> &entries);

    // The work for one entry, on a pool thread; true when the icon was made.
    static bool makeItemIcon(const VXModelHelper::ItemData &entry);

    // The icon canvas of a picture: white, the picture centred and shrunk to fit.
    static QImage iconCanvas(const QString &path, const QSize &size);

signals:
    // The current run has handed over every icon it made.
    void iconsDone();

private:
    struct Relay;

    void applyIcon(int run, QStandardItem *item, const QImage &canvas);

    QObject *m_owner;
    QFutureWatcher<bool> *m_watcher;
    std::shared_ptr<Relay> m_relay;
    // Where each item of the runs stands in its model, so that an icon
    // arriving after its row was removed is dropped instead of set on a
    // deleted item.
    struct Target
    {
        int run;
        bool inModel;
        QPersistentModelIndex index;
    };
    QHash<QStandardItem *, Target> m_targets;
    int m_run = 0;
};

#endif // VXMODELHELPER_H
