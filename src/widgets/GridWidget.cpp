#include "widgets/GridWidget.h"

#include <tinyxml.h>

#include "utils/XmlHelpers.h"

void GridWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    m_cellWidth = xmlGetFloat(element, "cell_width", m_cellWidth);
    m_cellHeight = xmlGetFloat(element, "cell_height", m_cellHeight);
    // Only a lower-case "h" counts: layouts that wrote "Horizontal" have
    // always been laid out as columns.
    const std::string type = xmlGetString(element, "grid_type", "");
    m_vertical = type.empty() || type[0] != 'h';
}

void GridWidget::enter() {
    Widget::enter();
    arrange();
}

void GridWidget::arrange() {
    const float stepX = m_vertical ? 0.0f : 1.0f;
    const float stepY = m_vertical ? 1.0f : 0.0f;
    ofPoint p(0.0f, 0.0f, 0.0f);
    // A snapshot: a placed child tells its parent, which must not change
    // the list being walked.
    const std::vector<Widget*> children = getChildren();
    for (Widget* child : children) {
        if (child->isVisible()) {
            child->setPositionPoint(p);
            p.x += m_cellWidth * stepX;
            p.y += m_cellHeight * stepY;
        }
        // The wrap is tested after placing, so a cell may overhang the
        // frame's edge as long as it starts inside.
        if (m_frame.width <= p.x) {
            p.x = 0.0f;
            p.y += m_cellHeight;
        }
        if (m_frame.height <= p.y) {
            p.x += m_cellWidth;
            p.y = 0.0f;
        }
    }
}
