#ifndef TRANSFERPROGRESSVIEW_H
#define TRANSFERPROGRESSVIEW_H

#include <QtGlobal>

#include <functional>
#include <memory>

// What a transfer shows of its progress on screen. The transfer layer has
// no widgets: the widgets library installs the factory of the floating bar,
// and a program without it transfers without a bar.
class TransferProgressView
{
public:
    using Factory = std::function<std::unique_ptr<TransferProgressView>()>;

    virtual ~TransferProgressView() = default;
    virtual void setProgress(qint64 done, qint64 total) = 0;

    static void setFactory(Factory factory);
    // A new view, or none when no factory is installed. GUI thread only.
    static std::unique_ptr<TransferProgressView> create();
};

#endif // TRANSFERPROGRESSVIEW_H
