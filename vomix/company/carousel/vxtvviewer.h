#ifndef VXTVVIEWER_H
#define VXTVVIEWER_H

#include "vxtvviewlist.h"

#include <QObject>

class QWidget;

// One of the carousel's two viewers: it keeps the shared list and its place
// in it; its widget draws.
class VXTVViewer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~VXTVViewer() override = 0;

    virtual void View(const QString &id) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual QWidget *Widget() = 0;
    // Taking a list shows nothing and restarts nothing.
    virtual void SetViewList(TVViewListPtr list) = 0;
    // 0 pictures, 3 videos.
    virtual int Type() = 0;
    virtual bool IsActive() = 0;

signals:
    void _ViewStarted();
    void _ViewFinished();
    void _MaximizeViewerSize();
    void _MinimizeViewerSize();
    // The entry with this id is the one shown now.
    void _ItemShown(QString id);

protected:
    // Both viewers: the double click enlarges or shrinks, Escape only shrinks.
    void toggleEnlarged();
    void leaveEnlarged();
    bool isEnlarged() const { return m_enlarged; }
    // Escape on `widget` while enlarged only shrinks it: it goes no further,
    // so the page under it is not left by the same key.
    void takeEscapeWhileEnlarged(QWidget *widget);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_enlarged = false;
};

#endif // VXTVVIEWER_H
