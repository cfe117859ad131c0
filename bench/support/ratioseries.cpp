/*
 * Collects one speed ratio per round and reduces them to median, minimum and maximum, each 0 for
 * an empty series.
 */
#include "ratioseries.h"

#include <algorithm>

// A time of ours that is 0 or negative, as for a failed run, counts as ratio 0.
void RatioSeries::add(double referenceSeconds, double ourSeconds)
{
    // A rate ratio: above 1 means we were faster than the reference.
    m_ratios.append(ourSeconds > 0 ? referenceSeconds / ourSeconds : 0.0);
}

double RatioSeries::median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    // Sorts the by-value copy, so the caller's order stays: 3, 1, 4, 2 gives (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double RatioSeries::median() const
{
    return median(m_ratios);
}

double RatioSeries::minimum() const
{
    return m_ratios.isEmpty() ? 0 : *std::min_element(m_ratios.cbegin(), m_ratios.cend());
}

double RatioSeries::maximum() const
{
    return m_ratios.isEmpty() ? 0 : *std::max_element(m_ratios.cbegin(), m_ratios.cend());
}

QString RatioSeries::summary() const
{
    return QStringLiteral("%1x (min %2x, max %3x)")
            .arg(median(), 0, 'f', 2)
            .arg(minimum(), 0, 'f', 2)
            .arg(maximum(), 0, 'f', 2);
}
