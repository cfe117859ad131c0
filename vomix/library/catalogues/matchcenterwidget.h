#ifndef MATCHCENTERWIDGET_H
#define MATCHCENTERWIDGET_H

#include <QWidget>

// A panel whose background is black, as translucent as `color` says
// (0 clear ... 255 opaque).
class MatchCenterWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int color READ color WRITE setColor)

public:
    explicit MatchCenterWidget(QWidget *parent = nullptr);

    void setColor(int alpha);
    // Write-only in effect: reading gives 0.
    int color() const { return 0; }
};

#endif // MATCHCENTERWIDGET_H
