#ifndef IMAGEVIEWER_H
#define IMAGEVIEWER_H

#include "vxtvshow.h"

#include <QImage>
#include <QSharedPointer>
#include <QWidget>

class TVItem;

// Draws the current carousel picture as large as the widget allows in its
// own shape, or its download progress until the file is in.
class ImageViewer : public QWidget
{
    Q_OBJECT

public:
    explicit ImageViewer(QWidget *parent = nullptr);

    void ShowItem(QSharedPointer<TVItem> item);
    QSharedPointer<TVItem> currentItem() const { return m_item; }
    // What the widget draws while the file is not in: the progress, or why
    // its download failed; nothing while a list without pictures is shown.
    QString progressText() const;

signals:
    void _DoubleClicked();
    void _ESCPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QImage m_image;
    QSharedPointer<TVItem> m_item;
    VXTVShow::Holders m_holders;
    // shown "none" on purpose (a list without pictures), not yet anything
    bool m_showsNone = false;
};

#endif // IMAGEVIEWER_H
