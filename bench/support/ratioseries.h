#ifndef RATIOSERIES_H
#define RATIOSERIES_H

#include <QList>
#include <QString>

// Rates of one figure against a reference timed in the same round, so that a
// round on a busier machine moves both sides together.
class RatioSeries
{
public:
    // Seconds of the reference and of ours for the same bytes.
    void add(double referenceSeconds, double ourSeconds);

    bool isEmpty() const { return m_ratios.isEmpty(); }
    double median() const;
    double minimum() const;
    double maximum() const;
    // "1.02x (min 0.95x, max 1.10x)"
    QString summary() const;

    static double median(QList<double> values);

private:
    QList<double> m_ratios;
};

#endif // RATIOSERIES_H
