#ifndef IMAGELOAD_H
#define IMAGELOAD_H

#include <QObject>
#include <QString>

// Makes sure one picture is in the picture cache, on a thread its owner
// made for it: doRun() (full picture) or downThumb() (thumbnail) blocks that
// thread while the download runs; stop() breaks it off from the GUI thread.
class ImageLoad : public QObject
{
    Q_OBJECT

public:
    ImageLoad(const QString &url, int number, const QString &kind, const QString &key,
              QObject *parent = nullptr);

    int number() const { return m_number; }
    QString kind() const { return m_kind; }
    QString text() const { return m_text; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked) { m_marked = marked; }
    void setText(const QString &text) { m_text = text; }

    void stop();

signals:
    void sDone();
    void sStop();
    void sThumbDone();
    void sUpdate(int percent, ImageLoad *load);

public slots:
    void doRun();
    void downThumb();
    void rateUpdate(int percent);

private:
    // True when the picture was already in the cache.
    bool fetch(bool withProgress);

    QString m_url;
    QString m_key;
    QString m_kind;
    QString m_text;
    int m_number;
    bool m_progressComplete = false;
    bool m_marked = false;
    QAtomicInt m_stopped;
};

#endif // IMAGELOAD_H
