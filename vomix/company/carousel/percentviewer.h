#ifndef PERCENTVIEWER_H
#define PERCENTVIEWER_H

#include <QSharedPointer>
#include <QWidget>

class TVItem;

// The download progress of a video that is not yet in the cache, or that
// the video cannot be played: its download failed or the player gave up.
class PercentViewer : public QWidget
{
    Q_OBJECT

public:
    explicit PercentViewer(QWidget *parent = nullptr);

    // A new entry clears the word that its video cannot be played.
    void SetItem(QSharedPointer<TVItem> item);
    void showCannotPlay();
    QSharedPointer<TVItem> item() const { return m_item; }
    // What the widget draws now.
    QString progressText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSharedPointer<TVItem> m_item;
    int m_lastPercent = 0;
    bool m_cannotPlay = false;
};

#endif // PERCENTVIEWER_H
