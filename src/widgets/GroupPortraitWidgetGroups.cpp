/*
 * Puts one GroupImage button for each opened group of the current game onto the numbered slots of
 * a template arrangement. enter collects the group names. The next layout picks the template for
 * the selector, then the child of that template named after the group count, builds the buttons
 * inside m_container and anchors that container. Button presses come back through buttonClicked as
 * an event. groupSlots maps the digit-named children of an arrangement to slot numbers.
 */
#include "widgets/GroupPortraitWidgetGroups.h"

#include <tinyxml.h>

#include <cstdlib>

#include "core/EventManager.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "utils/ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "widgets/GroupImage.h"
#include "widgets/GroupImagesManager.h"
#include "widgets/WidgetServices.h"

namespace {

const char kClosedGroupPressed[] = "closed_group_pressed";

// Only names made entirely of '0' to '9' qualify, so "2a", "-1" and "" are not slots.
bool isDecimal(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::map<uint32_t, Widget*> groupSlots(const Widget& arrangement) {
    std::map<uint32_t, Widget*> slots;
    for (Widget* child : arrangement.getChildren()) {
        if (!isDecimal(child->getName())) continue;
        const auto number = static_cast<uint32_t>(std::strtoul(child->getName().c_str(), nullptr, 10));
        // emplace keeps the first child, so of two children "2" and "02", the earlier one in child
        // order is slot 2.
        slots.emplace(number, child);
    }
    return slots;
}

GroupPortraitWidgetGroups::GroupPortraitWidgetGroups() : m_container("groups") {}

GroupPortraitWidgetGroups::~GroupPortraitWidgetGroups() {
    // The pictures are destroyed before the container is detached from this widget.
    m_groupImages.clear();
    m_container.detachFromParent();
}

void GroupPortraitWidgetGroups::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    const std::pair<const char*, int32_t> files[] = {{"left", kLeft}, {"middle", kMiddle}, {"right", kRight}};
    for (const auto& file : files) {
        const std::string name = xmlGetString(element, file.first, "");
        if (name.empty()) continue;
        std::unique_ptr<Widget>& holder = m_templates[file.second];
        // A template widget is created once per key, so a second file for the same key only
        // changes its XML file.
        if (!holder) holder = std::make_unique<Widget>(file.first);
        holder->setXmlFile(resolveRelativePath(basePath, name));
    }
    // The attribute falls back to the current selector, so a layout without it keeps kLeft or a
    // value set earlier.
    m_selector = xmlGetInt(element, "selector", m_selector);
}

Widget* GroupPortraitWidgetGroups::getTemplate(int32_t key) const {
    auto found = m_templates.find(key);
    return found == m_templates.end() ? nullptr : found->second.get();
}

void GroupPortraitWidgetGroups::enter() {
    // The container is added only when it is not already a child, so entering twice does not add
    // it twice.
    if (m_container.getParent() != this) addChild(&m_container, 0, true);
    setNeedsLayout();
    Widget::enter();
    for (auto& entry : m_templates) entry.second->enter();
    // The names are cleared first, so entering without a current game leaves the widget with no
    // groups.
    m_groupNames.clear();
    GameFlow* flow = currentGameFlow();
    Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
    if (!game) return;
    for (const auto& group : game->openedGroups()) m_groupNames.push_back(group.first);
}

void GroupPortraitWidgetGroups::leave() {
    if (m_container.getParent() == this) removeChild(&m_container);
    Widget::leave();
    for (auto& entry : m_templates) entry.second->leave();
}

void GroupPortraitWidgetGroups::layoutChildren() {
    Widget::layoutChildren();
    Widget* chosen = getTemplate(m_selector);
    if (!chosen) return;
    // The arrangement is the template's direct child named after the group count. For example,
    // with three opened groups the child is "3". If it is missing, no pictures are built.
    Widget* arrangement = chosen->findChild(std::to_string(m_groupNames.size()), false);
    if (!arrangement) return;
    WidgetServices* services = widgetServices();
    GroupImagesManager* groups = services ? services->getGroupImagesManager() : nullptr;
    const ofPoint largest = groups ? groups->largestSize : ofPoint();
    const ofPoint& scale = arrangement->getTransform().getScale();
    // The largest tile size is truncated to a whole number, then scaled by the arrangement's own
    // scale. For example, 96.7 at scale 1.5 gives a cell 144 wide.
    const float cellWidth = static_cast<float>(static_cast<uint32_t>(largest.x)) * scale.x;
    const float cellHeight = static_cast<float>(static_cast<uint32_t>(largest.y)) * scale.y;
    const std::map<uint32_t, Widget*> slots = groupSlots(*arrangement);

    // The previous pictures are dropped before rebuilding, so each layout shows one set.
    m_groupImages.clear();
    for (size_t i = 0; i < m_groupNames.size(); ++i) {
        auto image = std::make_unique<GroupImage>(m_groupNames[i], std::string());
        image->setShowText(true);
        image->enter();
        auto slot = slots.find(static_cast<uint32_t>(i));
        if (slot == slots.end()) {
            // Kept in the list, so indices still match the names, but shown
            // nowhere.
            logMessage(OF_WARNING, "GroupPortraitWidgetGroups %s: arrangement %zu has no slot %zu for group %s",
                       getPath().c_str(), m_groupNames.size(), i, m_groupNames[i].c_str());
            image->setVisible(false);
        } else {
            const ofRectangle cell = slot->second->getFrame();
            // Slot frames give grid positions rather than pixels. For example, a slot at (2, 1)
            // with a 144×144 cell puts the picture at (288, 144).
            image->setFrame(ofRectangle(cell.x * cellWidth, cell.y * cellHeight, cellWidth, cellHeight));
        }
        m_container.addChild(image.get(), 100, true);
        image->setDelegate(this);
        m_groupImages.push_back(std::move(image));
    }
    // The container is fitted to its pictures before the anchor is set, so the anchor places it by
    // the size it has now.
    m_container.fitToChildren(false);
    // The names just used are recorded, so callers can tell what the last layout showed.
    m_laidOutNames = m_groupNames;
    switch (m_selector) {
    case kLeft:
        m_container.setAnchor(0x221);
        break;
    case kRight:
        m_container.setAnchor(0x223);
        break;
    case kMiddle:
        m_container.setAnchor(0x222);
        break;
    default:
        break;
    }
    // A second layout pass places the container, which has just been resized and anchored.
    Widget::layoutChildren();
}

void GroupPortraitWidgetGroups::buttonClicked(YButton* button) {
    auto* image = dynamic_cast<GroupImage*>(button);
    // Only GroupImage buttons send the event; other buttons with this delegate are ignored.
    if (!image) return;
    sendEventByName(kClosedGroupPressed, this, EventParameter::fromObject(image));
}
