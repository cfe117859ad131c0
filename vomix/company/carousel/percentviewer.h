#ifndef PERCENTVIEWER_H
#define PERCENTVIEWER_H

#include <QSharedPointer>
#include <QWidget>

class TVItem;

// The download progress of a video that is not yet in the cache.
class PercentViewer : public QWidget
{
    Q_OBJECT

public:
    explicit PercentViewer(QWidget *parent = nullptr);

    void SetItem(QSharedPointer<TVItem> item);
    QSharedPointer<TVItem> item() const { return m_item; }
    // What the widget draws now.
    QString progressText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSharedPointer<TVItem> m_item;
    int m_lastPercent = 0;
};

#endif // PERCENTVIEWER_H
