#pragma once
// The records behind the portrait game screen's group area: one opened group
// with its element images (GroupPanel), the selected element with its wobble
// (ElementSelection), the map of the group grid's images and the operations
// that clone and clear them, and the grid's column-and-scale table. None of
// these images is a child in the widget tree: the records own them, run
// their life cycle and hand them to the GroupsDrawer to be drawn. Main thread
// only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "utils/ofTypes.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"

class GroupPanel {
public:
    struct Entry {
        std::string name;
        std::unique_ptr<ElementImage> image;
    };

    // Closed: the group image has no group name.
    GroupPanel();
    // The element images leave before they are destroyed.
    ~GroupPanel();
    GroupPanel(const GroupPanel&) = delete;
    GroupPanel& operator=(const GroupPanel&) = delete;

    bool isOpen() const { return !m_groupImage.getGroupName().empty(); }
    GroupImage& groupImage() { return m_groupImage; }
    const GroupImage& groupImage() const { return m_groupImage; }
    std::vector<Entry>& elements() { return m_elements; }
    const std::vector<Entry>& elements() const { return m_elements; }

    // An open panel's group image leaves, loses its group and enters again
    // empty; a closed one is left alone. The list is emptied in both cases.
    void close();
    void clearElements();

    ElementImage* findElementImage(const std::string& name) const;
    // The index is taken unsigned, so -1 is past every end.
    ElementImage* elementImageAt(uint32_t index) const;
    std::string elementNameAt(uint32_t index) const;
    int32_t indexOfElement(const std::string& name) const;
    // The first entry whose frame strictly contains the point (an edge
    // misses); -1 when none does.
    int32_t elementIndexAt(const ofPoint& point) const;

    void enter();
    void leave();
    // Clones of the other panel's element images, in its order.
    void copyElementsFrom(const GroupPanel& other);

private:
    GroupImage m_groupImage;
    std::vector<Entry> m_elements;
};

// The selected element of one screen. Only the panel and index say whether
// something is selected; the name is kept after clear.
class ElementSelection {
public:
    void select(GroupPanel* panel, int32_t index);
    // Straightens the selected image, then forgets panel and index.
    void clear();
    // Swings the selected image by the screen's running time.
    void update(double runningMs);

    GroupPanel* panel() const { return m_panel; }
    const std::string& elementName() const { return m_elementName; }
    int32_t index() const { return m_index; }

private:
    ElementImage* selectedImage() const;

    GroupPanel* m_panel = nullptr;
    std::string m_elementName;
    int32_t m_index = -1;
};

// The rotation in degrees, wrapped into [0, 360), of the selected element at
// the screen's running time: 5 degrees either way, nine swings a second.
float wobbleRotation(double runningMs);

// Group name -> the group grid's image, in byte-wise name order.
using GroupImageMap = std::map<std::string, std::unique_ptr<GroupImage>>;

// A new entered image of the same group (widget name = group name) with the
// source's frame, alpha, rotation, badge and halo flags and press effects.
std::unique_ptr<GroupImage> cloneGroupImage(GroupImage& image);
// A new entered image of the same element record with the source's frame,
// alpha and rotation.
std::unique_ptr<ElementImage> cloneElementImage(ElementImage& image);
// Every image leaves and is destroyed; the map ends empty.
void clearGroupImageMap(GroupImageMap& map);
// The target is cleared, then holds clones of the source's images, each
// updated once with no elapsed time.
void copyGroupImageMap(GroupImageMap& target, const GroupImageMap& source);

struct GroupGridShape {
    int columns;
    float scale;
};
// Columns and image scale of the group grid for a count of images. Variant 0
// is the side grid beside an open group, variant 1 the full grid.
GroupGridShape groupGridColumnsAndScale(uint32_t count, int variant);
