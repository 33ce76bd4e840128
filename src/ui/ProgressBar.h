#pragma once
// The value model shared by the progress widgets: a value kept within a
// minimum and a maximum, read as a percentage, with a hook that runs when a
// setter changes something. Widgets mix it in and redraw from the hook.

class ProgressBar {
public:
    virtual ~ProgressBar() = default;

    // The value clamped into min..max; the hook runs when x differs from the
    // value before.
    void setValue(double x);
    // The new maximum; the minimum follows it down, the value is clamped,
    // and the hook runs when x differs from the maximum before.
    void setMax(double x);
    // The new minimum; the maximum follows it up, the value is clamped, and
    // the hook runs when x differs from the minimum before.
    void setMin(double x);
    double getValue() const { return m_value; }
    double getMin() const { return m_min; }
    double getMax() const { return m_max; }
    // 0..100 over a valid range (max above min, value inside it); else 0.
    double getPercent() const;

    // Runs after a change; empty here.
    virtual void onValueChanged() {}

protected:
    double clampToRange(double x) const;

    double m_min = 0.0;
    double m_max = 1.0;
    double m_value = 0.0;
};
