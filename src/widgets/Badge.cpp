/*
 * Turns a count into one cached picture. setCount maps a count of n to picture n-1, capped at the
 * last picture, acquires it from the image cache and first releases the one shown before.
 * releaseShown gives the picture back and empties the texture. Badge gets its counts from the
 * event bus between enter and leave; EpisodeBadge works out its count from the current game flow
 * at enter and on each event it hears; QuestProgressBadge works out its count once, at enter, from
 * the current game's progress. m_shownIndex is -1 whenever no picture is held.
 */
#include "widgets/Badge.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/EventManager.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "utils/ofUtils.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

ImageManager* images() { return mediaImages(); }

}  // namespace

Badge::~Badge() {
    // The bus may already be gone at shutdown, so it is asked to drop this listener only while it
    // is alive; the held picture is released either way.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    releaseShown();
}

void Badge::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    // Names are split on semicolons, commas, spaces and tabs, so "e_a; e_b" gives two names.
    splitString(m_eventNames, xmlGetString(element, "events", ""), ";, \t", true);
    for (const TiXmlElement* file = element->FirstChildElement("File"); file; file = file->NextSiblingElement("File")) {
        const std::string path = trim(xmlGetText(file, ""));
        // Blank File entries are skipped, so picture indices count only non-empty paths.
        if (!path.empty()) m_countImages.push_back(path);
    }
}

void Badge::enter() {
    Widget::enter();
    releaseShown();
    EventManager* bus = EventManager::instance();
    for (const std::string& name : m_eventNames) bus->addListener(name, this);
}

void Badge::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    // A left screen keeps no count picture: the next enter starts empty anyway.
    releaseShown();
    Widget::leave();
}

bool Badge::onEvent(Event* event) {
    if (!event) return false;
    // An int32_t object is used as it is. A number counts only if it is finite, whole and within
    // int32_t, so 3.0 gives 3, while 2.5, NaN or 1e12 change nothing.
    if (const int32_t* count = event->parameter.asObject<int32_t>()) {
        setCount(*count);
    } else if (std::optional<double> number = event->parameter.asNumber()) {
        const double value = *number;
        if (std::isfinite(value) && value == std::floor(value) && value >= std::numeric_limits<int32_t>::min() &&
            value <= std::numeric_limits<int32_t>::max())
            setCount(static_cast<int32_t>(value));
    }
    // The event is never reported as handled here.
    return false;
}

void Badge::releaseShown() {
    // The range check covers an index that no longer fits m_countImages; the path at that index is
    // the key the picture was acquired under.
    if (m_shownIndex >= 0 && m_shownIndex < static_cast<int32_t>(m_countImages.size())) {
        if (ImageManager* cache = images()) cache->releaseImage(m_countImages[m_shownIndex]);
    }
    m_shownIndex = -1;
    clearTexture();
}

void Badge::setCount(int32_t count) {
    // Without pictures a positive count has nothing to show: the badge stays empty.
    if (count <= 0 || m_countImages.empty()) {
        releaseShown();
        return;
    }
    // Count 1 maps to index 0. With three pictures, a count of 7 gives min(6, 2) = 2, the last
    // picture.
    const int32_t index = std::min(count - 1, static_cast<int32_t>(m_countImages.size()) - 1);
    // Counts of 5 and then 7 with three pictures both give index 2, so the held picture is kept
    // without a release and a new acquire.
    if (index == m_shownIndex) return;
    releaseShown();
    m_shownIndex = index;
    ImageManager* cache = images();
    ScalingImage* image = cache ? cache->acquireImage(m_countImages[index]) : nullptr;
    if (!image) return;
    setTexture(image);
    // A layout that gave no size takes the picture's size; a badge that was given a size keeps its
    // own bounds.
    if (m_localBounds.width == 0.0f || m_localBounds.height == 0.0f)
        setSize(ofRectangle(0.0f, 0.0f, image->getWidth(), image->getHeight()));
}

void EpisodeBadge::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Badge::loadFromXml(basePath, element);
    // Read after the badge's own attributes; an empty game type makes recount always give 0.
    m_gameType = xmlGetString(element, "game_type", "");
}

void EpisodeBadge::enter() {
    Badge::enter();
    // The count is set at once instead of waiting for the first event.
    recount();
}

bool EpisodeBadge::onEvent(Event* event) {
    (void)event;
    // Any event heard, whatever its parameter, triggers a full recount from the game flow.
    recount();
    return false;
}

void EpisodeBadge::recount() {
    int32_t count = 0;
    GameFlow* flow = currentGameFlow();
    if (!m_gameType.empty() && flow) {
        for (Game* game : flow->getGames())
            if (game && game->gameType() == m_gameType && game->has("new") && ofToInt(game->get("new")) != 0) ++count;
    }
    setCount(count);
}

void QuestProgressBadge::enter() {
    Badge::enter();
    GameFlow* flow = currentGameFlow();
    if (!flow) return;
    Game* game = flow->getGame(flow->getCurrentGameName());
    if (!game) return;
    Game::Count progress;
    game->countElements(progress, false, false, false);
    const int32_t percent =
        progress.second == 0 ? 0 : static_cast<int32_t>(progress.first * 100u / progress.second);
    const int32_t last = game->has("last_viewed_progress") ? ofToInt(game->get("last_viewed_progress")) : 0;
    // Only whole tens count: from 12 to 35 per cent gives (35 - 12) / 10 = 2. Any drop gives zero
    // or less, which setCount shows as nothing.
    const int32_t steps = (percent - last) / 10;
    setCount(steps);
    setVisible(steps > 0);
    // The parent lays out its children again because this badge's visibility may have changed.
    if (Widget* parent = getParent()) parent->layoutChildren();
}
