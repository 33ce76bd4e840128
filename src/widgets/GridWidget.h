#pragma once
// A container that places its visible children on a grid of equal cells each
// time it enters: down a column that wraps at its frame's height (vertical)
// or along a row that wraps at its frame's width (horizontal). Children keep
// their own sizes; later size or child changes wait for the next entry.
// Layout key "Grid".

#include <string>

#include "ui/Widget.h"

class GridWidget : public Widget {
public:
    GridWidget() = default;

    // The widget's attributes, then "cell_width", "cell_height" and
    // "grid_type" (a lower-case "h" first makes it horizontal).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void arrange();

    float getCellWidth() const { return m_cellWidth; }
    float getCellHeight() const { return m_cellHeight; }
    bool isVertical() const { return m_vertical; }

private:
    float m_cellWidth = 100.0f;
    float m_cellHeight = 100.0f;
    bool m_vertical = true;
};
