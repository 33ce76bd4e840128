/*
 * Lays out and animates the grid of group pictures: enter fetches the current game's group names
 * and, when they differ from those last built, replaces the pictures with one GroupImage per name
 * that reports its taps to this grid. layoutChildren takes the template arrangement for that many
 * groups and puts picture i into the cell of the child named i, scaled to fit. A tap opens the
 * group through the game widget. The open and close animations queue effectors on m_effects, which
 * update advances.
 */
#include "screens/GroupLandscapeWidgetGroups.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "animation/EffectorChain.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "utils/ofLog.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/LandscapePaneEffects.h"
#include "widgets/GroupImage.h"
#include "widgets/GroupImagesManager.h"
#include "widgets/WidgetServices.h"

// Only digits are accepted: "" gives 0, and "012" gives 12, the same as "12". The cap is checked
// after each digit, so "1000001" gives -1 and the value never nears long's limit.
long groupPlaceIndex(const std::string& name) {
    long value = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > 1000000) return -1;
    }
    return value;
}

GroupLandscapeWidgetGroups::GroupLandscapeWidgetGroups() { m_template.setXmlFile(kTemplateFile); }

GroupLandscapeWidgetGroups::~GroupLandscapeWidgetGroups() {
    // Effectors point at the pictures through handles; drop them first anyway.
    m_effects.clear();
    m_groupImages.clear();
}

// One name per group the game reports, in the order it reports them; with no current game the list
// stays empty.
void GroupLandscapeWidgetGroups::refreshGroupNames() {
    m_groupNames.clear();
    GameFlow* flow = currentGameFlow();
    Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
    if (!game) return;
    for (const auto& group : game->openedElementsByGroup()) m_groupNames.push_back(group.first);
}

void GroupLandscapeWidgetGroups::enter() {
    setNeedsLayout();
    Widget::enter();
    m_template.enter();
    refreshGroupNames();
    // Pictures are rebuilt only when the names changed since the last rebuild.
    if (m_groupNames != m_laidOutNames) rebuildImages();
}

// The pictures are kept for the next enter; only the running effects are dropped.
void GroupLandscapeWidgetGroups::leave() {
    m_effects.clear();
    Widget::leave();
    m_template.leave();
}

void GroupLandscapeWidgetGroups::rebuildImages() {
    // Effects are cleared before the pictures they point at are destroyed. Recording the names
    // ends update's relayout requests.
    m_effects.clear();
    m_groupImages.clear();
    for (const std::string& name : m_groupNames) {
        auto image = std::make_unique<GroupImage>(name, std::string());
        image->setShowText(true);
        image->loadEffects();
        image->enter();
        addChild(image.get(), 100, true);
        image->setDelegate(this);
        m_groupImages.push_back(std::move(image));
    }
    m_laidOutNames = m_groupNames;
    setNeedsLayout();
}

void GroupLandscapeWidgetGroups::layoutChildren() {
    const size_t count = m_groupNames.size();
    // The template child named by the group count, such as "5" for five groups; without one, the
    // pictures keep their frames.
    Widget* arrangement = m_template.findChild(std::to_string(count), false);
    if (arrangement) {
        WidgetServices* widgets = widgetServices();
        GroupImagesManager* groups = widgets ? widgets->getGroupImagesManager() : nullptr;
        const ofPoint largest = groups ? groups->largestSize : ofPoint();
        // Cells start at the largest group picture size, clamped at 0 and cut to whole units.
        m_cellWidth = static_cast<float>(static_cast<uint32_t>(std::max(0.0f, largest.x)));
        m_cellHeight = static_cast<float>(static_cast<uint32_t>(std::max(0.0f, largest.y)));

        // The first child of each index is its place.
        std::map<long, Widget*> places;
        float maxX = 0.0f;
        float maxY = 0.0f;
        // Place frames are in cell units: places at x 0 to 2 and y 0 to 1 make 3 columns and 2
        // rows.
        for (Widget* child : arrangement->getChildren()) {
            const long index = groupPlaceIndex(child->getName());
            if (index < 0) continue;
            places.emplace(index, child);
            maxX = std::max(maxX, child->getFrame().x);
            maxY = std::max(maxY, child->getFrame().y);
        }
        const float columns = maxX + 1.0f;
        const float rows = maxY + 1.0f;
        const ofRectangle bounds = getLocalBounds();
        // The scale never goes above 1. For width 300 over 3 columns of 120, sx is 0.83; for
        // height 400 over 2 rows of 150, sy is clamped to 1; the cells become 100x125.
        if (m_cellWidth > 0.0f && m_cellHeight > 0.0f) {
            const float sx = std::min(1.0f, bounds.width / columns / m_cellWidth);
            const float sy = std::min(1.0f, bounds.height / rows / m_cellHeight);
            const float s = std::min(sx, sy);
            m_cellWidth *= s;
            m_cellHeight *= s;
        }
        m_offsetX = (bounds.width - m_cellWidth * columns) / 2.0f;
        m_offsetY = (bounds.height - m_cellHeight * rows) / 2.0f;

        // Picture i takes place i, where i is its position in the laid-out names.
        for (size_t i = 0; i < m_groupImages.size(); ++i) {
            GroupImage& image = *m_groupImages[i];
            auto place = places.find(static_cast<long>(i));
            if (place == places.end()) {
                // A picture left where it stood would sit over another group's
                // cell, so it is hidden until the template has a place for it.
                image.setVisible(false);
                // The set's insert reports true only the first time a count is seen.
                if (m_reportedArrangements.insert(count).second)
                    logMessage(OF_WARNING, "%s: the arrangement \"%zu\" has no place for picture %zu; it is hidden",
                               kTemplateFile, count, i);
                continue;
            }
            const ofRectangle& at = place->second->getFrame();
            image.setFrame(ofRectangle(at.x * m_cellWidth + m_offsetX, at.y * m_cellHeight + m_offsetY, m_cellWidth,
                                       m_cellHeight));
            image.setVisible(true);
            image.setAlpha(1.0f);
        }
    }
    Widget::layoutChildren();
}

// The name check comes after Widget::update and keeps asking for a layout until the pictures are
// rebuilt.
void GroupLandscapeWidgetGroups::update(double& elapsedMs) {
    double elapsed = elapsedMs;
    m_effects.update(elapsed);
    Widget::update(elapsedMs);
    if (m_groupNames != m_laidOutNames) setNeedsLayout();
}

// Taps are ignored while any effector is held; the picture is matched by pointer and opens the
// laid-out name at its index.
void GroupLandscapeWidgetGroups::buttonClicked(YButton* button) {
    if (!m_effects.empty()) return;
    for (size_t i = 0; i < m_groupImages.size() && i < m_laidOutNames.size(); ++i) {
        if (m_groupImages[i].get() != button) continue;
        if (m_gameWidget) m_gameWidget->openGroup(this, m_laidOutNames[i], false);
        return;
    }
}

GroupImage* GroupLandscapeWidgetGroups::imageOf(const std::string& group) const {
    for (size_t i = 0; i < m_groupImages.size() && i < m_laidOutNames.size(); ++i)
        if (m_laidOutNames[i] == group) return m_groupImages[i].get();
    return nullptr;
}

// grid is the widget that is shown and hidden; the pictures and effects animated are this
// object's.
void GroupLandscapeWidgetGroups::playOpenAnimation(GroupLandscapeWidgetGroups* grid, const std::string& group,
                                                   const ofRectangle& target, double durationMs, double delayMs) {
    if (!grid) return;
    // A layout still pending would put the pictures back mid-flight.
    if (m_groupNames != m_laidOutNames || m_layoutDirty) {
        layoutChildren();
        m_layoutDirty = false;
    }
    // The grid is shown after delayMs. The tapped picture then flies to target while the others
    // collapse to their centres at once and fade out along with the grid. Last, the grid is hidden
    // and its alpha put back to 1.
    auto* chain = new EffectorChain();
    chain->add(landscape::setVisible(grid, true, delayMs));
    auto* together = new EffectorGroup();
    for (size_t i = 0; i < m_groupImages.size() && i < m_laidOutNames.size(); ++i) {
        GroupImage* image = m_groupImages[i].get();
        const ofRectangle frame = image->getFrame();
        if (m_laidOutNames[i] == group) {
            together->add(landscape::moveFrame(image, frame, target, durationMs));
            together->add(landscape::fade(image, 1.0f, 1.0f, 0.0));
        } else {
            together->add(landscape::moveFrame(image, frame, landscape::centreOf(frame), 0.0));
            together->add(landscape::fade(image, 1.0f, 0.0f, durationMs));
            together->add(landscape::fade(grid, 1.0f, 0.0f, durationMs));
        }
    }
    chain->add(together);
    chain->add(landscape::setVisible(grid, false));
    chain->add(landscape::fade(grid, 0.0f, 1.0f, 0.0));
    m_effects.add(chain);
    double none = 0.0;
    m_effects.update(none);
    // The sound starts now, not after delayMs.
    playSound("group_open");
}

void GroupLandscapeWidgetGroups::playCloseAnimation(GroupLandscapeWidgetGroups* grid, const std::string& group,
                                                    const ofRectangle& source, double durationMs) {
    if (!grid) return;
    // Laying out first makes each picture's current frame its own cell, which the moves below end
    // at.
    layoutChildren();
    m_layoutDirty = false;
    // These go straight into m_effects rather than a chain, so they all start together.
    m_effects.add(landscape::setVisible(grid, true));
    for (size_t i = 0; i < m_groupImages.size() && i < m_laidOutNames.size(); ++i) {
        GroupImage* image = m_groupImages[i].get();
        const ofRectangle frame = image->getFrame();
        if (m_laidOutNames[i] == group) {
            m_effects.add(landscape::moveFrame(image, source, frame, durationMs));
            m_effects.add(landscape::fade(image, 1.0f, 1.0f, 0.0));
        } else {
            m_effects.add(landscape::moveFrame(image, landscape::centreOf(frame), frame, durationMs));
            m_effects.add(landscape::fade(image, 0.0f, 1.0f, durationMs));
        }
    }
    double none = 0.0;
    m_effects.update(none);
    playSound("group_close");
}

// buttonClicked uses the stricter test of an empty effect group.
bool GroupLandscapeWidgetGroups::isAnimating() { return !m_effects.isFinished(); }

void GroupLandscapeWidgetGroups::playSound(const char* name) {
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled(name);
}
