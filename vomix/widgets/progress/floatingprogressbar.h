#ifndef FLOATINGPROGRESSBAR_H
#define FLOATINGPROGRESSBAR_H

#include "transferprogressview.h"

#include <QPointer>

class QProgressBar;

// The thin bar a transfer shows at the top of the screen while it runs.
// Installed as the transfers' progress view when the widgets library loads.
class FloatingProgressBar : public TransferProgressView
{
public:
    FloatingProgressBar();
    // Installs the factory again (after a test replaced it, say).
    static void install();
    ~FloatingProgressBar() override;

    void setProgress(qint64 done, qint64 total) override;
    QProgressBar *bar() const;

private:
    QPointer<QProgressBar> m_bar;
};

#endif // FLOATINGPROGRESSBAR_H
