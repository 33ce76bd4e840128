/*
 * Keeps a value between a minimum and a maximum that push each other, and calls the hook when a
 * setter's argument differs from the old field.
 */
#include "ui/ProgressBar.h"

#include <algorithm>

double ProgressBar::clampToRange(double x) const {
    // A NaN fails both comparisons and lands on the minimum.
    return std::max(m_min, std::min(x, m_max));
}

void ProgressBar::setValue(double x) {
    const double before = m_value;
    m_value = clampToRange(x);
    // The raw x is compared, not the clamped value: with max 1 and value 1, setValue(5) still runs
    // the hook.
    if (x != before) onValueChanged();
}

void ProgressBar::setMax(double x) {
    const double before = m_max;
    m_max = x;
    m_min = std::min(m_min, x);
    m_value = clampToRange(m_value);
    if (x != before) onValueChanged();
}

void ProgressBar::setMin(double x) {
    const double before = m_min;
    m_min = x;
    m_max = std::max(m_max, x);
    m_value = clampToRange(m_value);
    if (x != before) onValueChanged();
}

double ProgressBar::getPercent() const {
    if (!(m_max > m_min) || m_value < m_min || m_value > m_max) return 0.0;
    // Min 0, max 200 and value 50 give 100 / 200 * 50 = 25.
    return 100.0 / (m_max - m_min) * (m_value - m_min);
}
