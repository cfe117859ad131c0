#ifndef VXTVVIDEOVIEWER_H
#define VXTVVIDEOVIEWER_H

#include "vxtvviewer.h"

class VideoViewer;

// Plays the list's videos one after the other.
class VXTVVideoViewer : public VXTVViewer
{
    Q_OBJECT

public:
    // The widget's parent is the page that shows it.
    explicit VXTVVideoViewer(QWidget *page);
    ~VXTVVideoViewer() override;

    void View(const QString &id) override;
    void Start() override;
    void Stop() override;
    QWidget *Widget() override;
    void SetViewList(TVViewListPtr list) override;
    int Type() override { return 3; }
    bool IsActive() override;

    VideoViewer *videoViewer() const { return m_widget; }
    int position() const { return m_position; }

public slots:
    void ShowNext();

private:
    void showAt(int position);

    VideoViewer *m_widget;
    TVViewListPtr m_list;
    int m_position = 0;
};

#endif // VXTVVIDEOVIEWER_H
