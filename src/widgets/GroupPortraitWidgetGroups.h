#pragma once
// The opened groups of the current game as group buttons on the numbered
// slots of an arrangement chosen by how many groups there are. Arrangements
// come from up to three template files ("left", "right", "middle"); the
// "selector" attribute picks one (0 left, 1 right, 2 middle) and anchors the
// pictures west, east or centre. A press on a picture sends
// "closed_group_pressed" with the picture. Layout key
// "GroupPortraitWidgetGroups".

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Widget.h"
#include "ui/YButton.h"

class GroupImage;

// The slot of each number among an arrangement's children: a child whose
// whole name is decimal digits ("02" is slot 2, "2a" is none); the first
// child of a number wins.
std::map<uint32_t, Widget*> groupSlots(const Widget& arrangement);

class GroupPortraitWidgetGroups : public Widget, public YButtonDelegate {
public:
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kRight = 1;
    static constexpr int32_t kMiddle = 2;

    GroupPortraitWidgetGroups();
    ~GroupPortraitWidgetGroups() override;

    // The widget's attributes, then the template files "left", "middle" and
    // "right" (relative to this layout file's folder) and "selector".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Shows the container, loads the templates and takes the current game's
    // opened groups in name order; the pictures follow at the next layout.
    void enter() override;
    void leave() override;
    void layoutChildren() override;
    void buttonClicked(YButton* button) override;

    void setSelector(int32_t selector) { m_selector = selector; }
    int32_t getSelector() const { return m_selector; }
    Widget* getTemplate(int32_t key) const;
    Widget& getContainer() { return m_container; }
    const std::vector<std::string>& getGroupNames() const { return m_groupNames; }
    const std::vector<std::string>& getLaidOutNames() const { return m_laidOutNames; }
    const std::vector<std::unique_ptr<GroupImage>>& getGroupImages() const { return m_groupImages; }

private:
    std::map<int32_t, std::unique_ptr<Widget>> m_templates;
    std::vector<std::string> m_groupNames;
    std::vector<std::string> m_laidOutNames;
    // Declared after the container: pictures leave it before it goes.
    Widget m_container;
    std::vector<std::unique_ptr<GroupImage>> m_groupImages;
    int32_t m_selector = kLeft;
};
