#ifndef ROUNDPROGRESSBAR_H
#define ROUNDPROGRESSBAR_H

#include <QGradientStops>
#include <QWidget>

// A ring that fills clockwise from the top with the value's share of the
// range, the percentage written in the middle. Range and value are real
// numbers; the range is kept ordered and the value inside it.
class RoundProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit RoundProgressBar(QWidget *parent = nullptr);

    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    double value() const { return m_value; }

public slots:
    void setRange(double min, double max);
    void setMinimum(double min);
    void setMaximum(double max);
    void setValue(double value);
    void setValue(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

    double m_min = 0.0;
    double m_max = 100.0;
    double m_value = 0.0;
    // Colours along the ring, filled by the first paint; a range change asks
    // the next paint to lay them out again.
    QGradientStops m_stops;
    bool m_rebuild = false;

private:
    void clampValue();
    void rangeChanged();
    void rebuildGradient();

    QConicalGradient m_gradient;
};

#endif // ROUNDPROGRESSBAR_H
