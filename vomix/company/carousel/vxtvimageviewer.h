#ifndef VXTVIMAGEVIEWER_H
#define VXTVIMAGEVIEWER_H

#include "vxtvviewer.h"

class ImageViewer;
class QTimer;

// Shows the list's pictures in turn, 3000 ms each.
class VXTVImageViewer : public VXTVViewer
{
    Q_OBJECT

public:
    // The widget's parent is the page that shows it.
    explicit VXTVImageViewer(QWidget *page);
    ~VXTVImageViewer() override;

    void View(const QString &id) override;
    void Start() override;
    void Stop() override;
    QWidget *Widget() override;
    void SetViewList(TVViewListPtr list) override;
    int Type() override { return 0; }
    bool IsActive() override;

    ImageViewer *imageViewer() const { return m_widget; }
    // The step timer, for tests that step it by hand.
    QTimer *stepTimer() const { return m_timer; }
    int position() const { return m_position; }

public slots:
    void ShowNext();

private:
    void showAt(int position);

    ImageViewer *m_widget;
    QTimer *m_timer;
    TVViewListPtr m_list;
    int m_position = 0;
};

#endif // VXTVIMAGEVIEWER_H
