// The grid places visible children on equal cells, wrapping at its frame,
// and reads its direction from "grid_type".

#include "widgets/GridWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

namespace {

struct Placed {
    float x, y;
};

// A grid of the frame and cells with `count` children 10 x 10 at (-1, -1);
// the children listed in `hidden` are invisible.
std::vector<Placed> arrange(bool horizontal, ofRectangle frame, float cellW, float cellH, int count,
                            std::vector<int> hidden = {}) {
    TiXmlElement element("Grid");
    element.SetAttribute("cell_width", std::to_string(cellW));
    element.SetAttribute("cell_height", std::to_string(cellH));
    if (horizontal) element.SetAttribute("grid_type", "horizontal");
    GridWidget grid;
    grid.loadFromXml("", &element);
    grid.setFrame(frame);
    std::vector<Widget*> children;
    for (int i = 0; i < count; ++i) {
        auto* child = new Widget("c" + std::to_string(i));
        child->setOwned(true);
        child->setFrame(ofRectangle(-1, -1, 10, 10));
        grid.addChild(child, 0, false);
        children.push_back(child);
    }
    for (int i : hidden) children[i]->setVisible(false);
    grid.enter();
    std::vector<Placed> out;
    for (Widget* child : children) out.push_back({child->getFrame().x, child->getFrame().y});
    grid.leave();
    return out;
}

void expectPlaced(const std::vector<Placed>& got, const std::vector<Placed>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "child " << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "child " << i;
    }
}

TEST(GridWidget, VerticalGridFillsAColumnThenMovesRight) {
    expectPlaced(arrange(false, ofRectangle(0, 0, 300, 300), 100, 100, 5),
                 {{0, 0}, {0, 100}, {0, 200}, {100, 0}, {100, 100}});
}

TEST(GridWidget, HorizontalGridWrapsAfterTheChildThatReachesTheEdge) {
    // The third cell ends at 300, past the 250 edge, and still starts the row's
    // last place: the wrap is tested after placing.
    expectPlaced(arrange(true, ofRectangle(0, 0, 250, 200), 100, 50, 4), {{0, 0}, {100, 0}, {200, 0}, {0, 50}});
}

TEST(GridWidget, InvisibleChildKeepsItsPositionAndTakesNoCell) {
    expectPlaced(arrange(false, ofRectangle(0, 0, 300, 300), 100, 100, 3, {1}), {{0, 0}, {-1, -1}, {0, 100}});
}

TEST(GridWidget, GridTypeStartingWithLowerCaseHIsHorizontal) {
    struct Case {
        const char* type;
        bool vertical;
    };
    const Case cases[] = {{"horizontal", false}, {"h", false},  {"hx", false},     {"Horizontal", true},
                          {"H", true},           {"vertical", true}, {"", true}, {nullptr, true}};
    for (const Case& c : cases) {
        TiXmlElement element("Grid");
        if (c.type) element.SetAttribute("grid_type", c.type);
        GridWidget grid;
        grid.loadFromXml("", &element);
        EXPECT_EQ(grid.isVertical(), c.vertical) << (c.type ? c.type : "(none)");
        EXPECT_FLOAT_EQ(grid.getCellWidth(), 100.0f);
        EXPECT_FLOAT_EQ(grid.getCellHeight(), 100.0f);
    }
}

} // namespace
