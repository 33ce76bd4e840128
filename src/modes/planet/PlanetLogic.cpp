/*
 * Keeps the planet's element records. init builds them from the planet file's layer names, kept
 * only where a game of the main package knows the name, and marks the main episode's start
 * elements as opened base elements. load then overlays the saved shown times, and
 * refreshOpenedElements recomputes opened from the games. The screen afterwards asks which element
 * waits to be shown, marks or hides elements, and requests random picks along the width or near an
 * angle. Those picks read the picture positions and the angle and distance that
 * computeElementPolarPositions fills in. Records change in memory and reach the file only when
 * save runs.
 */
#include "modes/planet/PlanetLogic.h"

#include <tinyxml.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DamagedFile.h"
#include "game/Game.h"
#include "game/GameList.h"
#include "game/LogicEpisode.h"
#include "modes/planet/PlanetControl.h"
#include "modes/planet/PlanetFiles.h"
#include "modes/planet/PlanetHost.h"
#include "utils/AffineTransform.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"

namespace {

const char kTutorialSaveFile[] = "tutorials_save.xml";
// A reset of this episode starts the game over: the planet's intro and the
// tutorials are shown again.
const char kFirstMainEpisode[] = "main_game_1";

// A game counts when it is unlocked itself or its episode record is; with a null episode only the
// game's own flag decides.
bool isUnlocked(Game& game) { return game.isUnlocked() || (game.episode() && game.episode()->unlocked); }

// Uniform in [0, 1).
double drawUnit() { return static_cast<double>(rand15()) / (RAND15_MAX + 1.0); }

} // namespace

PlanetLogic::PlanetLogic(PlanetHost* host) : m_host(host) { init(); }

PlanetLogic::~PlanetLogic() = default;

// A null m_host means the installed host is looked up at every call, so a host installed later is
// used without rebuilding the logic.
PlanetHost& PlanetLogic::host() const { return m_host ? *m_host : planetHost(); }

// Going through uint32_t keeps only the low 32 bits of the host time, read back as signed, so
// times past the 32-bit range wrap and can come out negative.
int32_t PlanetLogic::now32() const { return static_cast<int32_t>(static_cast<uint32_t>(host().now())); }

// --- Building and files ---

std::set<std::string> PlanetLogic::collectElementNames(NameKind kind, bool unlockedOnly, bool allGames) {
    std::set<std::string> names;
    PlanetHost& games = host();
    const GameList* list = games.gameList();
    // Without a game list there are no names at all, and init then builds no elements.
    if (!list) return names;
    Game* current = games.getGame(games.currentGameName());
    // The order of collectPackages is what "up to the current game" means below.
    for (const std::string& package : list->collectPackages(games.mainGameName(), true)) {
        Game* game = games.getGame(package);
        // Missing games are always skipped; locked games are skipped only when unlockedOnly is
        // set.
        if (!game || (unlockedOnly && !isUnlocked(*game))) continue;
        switch (kind) {
        case kAllElements:
            for (const auto& entry : game->elements()) names.insert(toLower(entry.first));
            break;
        case kVisibleElements:
            for (const auto& entry : game->visibleElements()) names.insert(toLower(entry.first));
            break;
        case kOpenedElements:
            for (const auto& entry : game->openedElements()) names.insert(toLower(entry.first));
            break;
        }
        // The current game's names are added before the break. If the current game is not in the
        // list, or is skipped as locked, the walk covers every game.
        if (!allGames && game == current) break;
    }
    return names;
}

void PlanetLogic::init() {
    // Clearing first lets a second init rebuild from scratch. Resetting chooseMode matters because
    // a leftover true would make findNextElementToShow look for chosen elements instead of opened
    // ones.
    m_elements.clear();
    chooseMode = false;
    PlanetHost& files = host();
    const std::string path = planetFilePath(files);
    std::string text;
    if (path.empty() || !files.readResource(path, text)) {
        logMessage(OF_WARNING, "The planet file %s cannot be read; the planet has no elements", path.c_str());
        return;
    }
    std::vector<std::string> layers;
    if (!readPlanetLayerNames(text, layers)) {
        logMessage(OF_WARNING, "The planet file %s has no layers; the planet has no elements", path.c_str());
        return;
    }

    const std::set<std::string> elementNames = collectElementNames(kAllElements, false, true);
    for (const std::string& name : layers) {
        // Layer names are compared as written against lower-cased game names, so a layer name with
        // upper-case letters never becomes an element.
        if (name.empty() || !elementNames.count(name)) continue;
        // With a duplicate layer name, emplace keeps the first record.
        m_elements.emplace(name, std::make_unique<PlanetElement>(name));
    }

    const GameList* list = files.gameList();
    const LogicEpisode* mainEpisode = list ? list->findPackage(files.mainGameName()) : nullptr;
    if (mainEpisode) {
        for (const std::string& start : mainEpisode->startElements) {
            PlanetElement* element = findElement(toLower(start));
            if (!element) continue;
            element->opened = true;
            // Stamping them shown now keeps them from ever waiting to be shown, and base keeps
            // them out of countOpenedElements, hideNewElements and onGameReset.
            element->showed = now32();
            element->base = true;
        }
    }
    // load runs after the start stamps so that saved times replace them. refreshOpenedElements
    // then clears every opened flag, start elements included, sets the flags again from the games
    // and writes nothing.
    load();
    chooseMode = false;
    refreshOpenedElements(false);
}

void PlanetLogic::load() {
    // With no elements there is nothing to match, so the save is neither read nor rewritten.
    if (m_elements.empty()) return;
    PlanetHost& files = host();
    const std::string path = planetSavePath(files);
    std::string text;
    if (path.empty() || !files.readDocument(path, text)) return;
    std::vector<std::pair<std::string, int32_t>> shown;
    if (!readPlanetSave(text, shown)) {
        // Only when setting the damaged text aside succeeds is a new save written from the current
        // records; otherwise the file stays as found.
        if (setAsideDamagedFile(path, text, "Planet save", "does not parse", "the planet keeps its start values"))
            save();
        return;
    }
    for (const auto& entry : shown) {
        // Saved names with no planet element are ignored, and elements missing from the save keep
        // the values init gave them.
        if (PlanetElement* element = findElement(entry.first)) element->showed = entry.second;
    }
}

void PlanetLogic::save() {
    if (m_elements.empty()) return;
    PlanetHost& files = host();
    const std::string path = planetSavePath(files);
    if (path.empty()) return;
    TiXmlDocument document;
    TiXmlElement* list = xmlAddElement(xmlAddElement(&document, "Planet"), "Elements");
    // Map order writes the entries sorted by name.
    for (const auto& entry : m_elements) entry.second->save(xmlAddElement(list, "Element"));
    files.writeDocument(path, xmlPrintDocument(document));
}

// --- Following the games ---

PlanetElement* PlanetLogic::findElement(const std::string& name) const {
    auto it = m_elements.find(name);
    return it == m_elements.end() ? nullptr : it->second.get();
}

void PlanetLogic::refreshOpenedElements(bool saveIfChanged) {
    // Because every flag is cleared first, an element no longer opened in any counting game loses
    // opened.
    for (auto& entry : m_elements) entry.second->opened = false;
    // Every flag was cleared, so any opened planet element counts as a change.
    bool changed = false;
    // Only unlocked games count, and only up to the current one.
    for (const std::string& name : collectElementNames(kOpenedElements, true, false)) {
        PlanetElement* element = findElement(name);
        if (!element || element->opened) continue;
        element->opened = true;
        changed = true;
    }
    // Without saveIfChanged nothing is written, as in init.
    if (changed && saveIfChanged) save();
}

void PlanetLogic::onGameReset(Game* game) {
    if (!game) return;
    PlanetHost& program = host();
    const std::string screen = program.currentScreenName();
    // While either quest screen is current the planet records are left alone, but the
    // first-episode handling below still runs.
    if (screen != "TreeQuests" && screen != "QuestsMenu") {
        bool changed = false;
        for (const auto& entry : game->elements()) {
            PlanetElement* element = findElement(toLower(entry.first));
            // Base elements and unopened ones are skipped, so a start element keeps its state
            // through any reset.
            if (!element || element->base || !element->opened) continue;
            element->opened = false;
            element->chosen = false;
            element->showed = 0;
            changed = true;
        }
        if (changed) save();
    }
    if (game->episode() && game->episode()->name == kFirstMainEpisode) {
        // Clearing showed_intro brings the planet intro back; an empty tutorials path skips the
        // delete.
        if (Config* config = program.config()) config->setBool(ConfigKey::showed_intro, false);
        const std::string tutorials = program.dataPath(kTutorialSaveFile);
        if (!tutorials.empty()) program.deleteFile(tutorials);
    }
}

// --- What the planet shows ---

PlanetElement* PlanetLogic::findNextElementToShow() const {
    // Map order means the alphabetically first waiting element is returned.
    for (const auto& entry : m_elements) {
        const PlanetElement& element = *entry.second;
        if (element.showed != 0) continue;
        // In chooseMode opened is not looked at, so a chosen element waits to be shown even if it
        // is not opened.
        if (chooseMode ? element.chosen : element.opened) return entry.second.get();
    }
    return nullptr;
}

int PlanetLogic::countElementsToShow() const {
    int count = 0;
    // This ignores chooseMode and chosen, so in chooseMode the count can differ from what
    // findNextElementToShow walks.
    for (const auto& entry : m_elements) count += entry.second->opened && entry.second->showed == 0 ? 1 : 0;
    return count;
}

int PlanetLogic::countOpenedElements() const {
    int count = 0;
    // Base elements never count, so a game with only its start elements opened gives 0.
    for (const auto& entry : m_elements) count += entry.second->opened && !entry.second->base ? 1 : 0;
    return count;
}

void PlanetLogic::markAllShown() {
    const int32_t now = now32();
    for (auto& entry : m_elements) {
        // Elements shown before keep their earlier time, and every newly shown one gets the same
        // stamp.
        if (entry.second->opened && entry.second->showed == 0) entry.second->showed = now;
    }
}

void PlanetLogic::hideNewElements() {
    for (auto& entry : m_elements) {
        PlanetElement& element = *entry.second;
        // Start elements stay shown. Every other opened element waits to be shown again, and its
        // picture, if it has one, is hidden.
        if (!element.opened || element.base) continue;
        element.showed = 0;
        if (PlanetImage* image = element.image.get()) image->hide();
    }
}

void PlanetLogic::clearChosen() {
    for (auto& entry : m_elements) {
        if (!entry.second->chosen) continue;
        entry.second->chosen = false;
        entry.second->showed = 0;
    }
}

// --- Picking what appears next ---

bool PlanetLogic::isNeverPicked(const std::string& name) {
    return name == "earth" || name == "fire" || name == "water";
}

int PlanetLogic::drawQuotaOffset() const {
    // The seed is taken from the system time at every call, so two calls made with the same seed
    // value draw the same offset.
    srand15(host().systemTime());
    const double r = -1.0 + 2.0 * drawUnit();
    // -2r lies in (-2, 2]: only r = -1 itself would give 2.
    const int k = static_cast<int>(std::trunc(-2.0 * r));
    // For example, r = 0.3 gives -0.6, truncated to 0; r = -0.7 gives 1.4, truncated to 1; r = 0.8
    // gives -1.6, truncated to -1.
    return k > 1 ? 1 : k;
}

bool PlanetLogic::pickMaybe(PlanetElement& element) {
    // An element with a negative distance is never picked. Otherwise a unit draw below 0.5 leaves
    // it out, so about half the tries pick.
    if (element.distance < 0.0f || drawUnit() * 10.0 < 5.0) return false;
    element.showed = 0;
    element.chosen = true;
    return true;
}

void PlanetLogic::chooseAlongWidth(unsigned width) {
    // The quota is 9, 10 or 11. For example, width 1000 with offset 0 gives quota 10 and slots of
    // 100 pixels by integer division.
    const unsigned quota = static_cast<unsigned>(10 - drawQuotaOffset());
    const unsigned slot = width / quota;
    double left = 0.0;
    unsigned count = 0;
    // Elements are visited once in name order. One whose x lies beyond the current window is
    // passed over, even if the window later moves onto it.
    for (auto it = m_elements.begin(); it != m_elements.end() && count < quota; ++it) {
        PlanetElement& element = *it->second;
        if (isNeverPicked(element.name)) continue;
        // A picture gone with its screen tells nothing about where it was.
        PlanetImage* image = element.image.get();
        if (!image) continue;
        const double x = image->getFrame().x;
        // The window [left, left + slot] moves one slot right only after an element counts, so
        // each slot yields at most one counted element.
        if (x < left || x > left + slot) continue;
        // An element that is already chosen counts without a new draw.
        if (element.chosen || pickMaybe(element)) {
            ++count;
            left += slot;
        }
    }
}

void PlanetLogic::chooseNearAngle(float angle) {
    // The quota is 1, 2 or 3.
    const int quota = 2 - drawQuotaOffset();
    // Not wrapped: near 0 the elements just below 360 are not looked at.
    const float centre = normalizeDegrees(angle);
    const float low = centre - 10.0f;
    // For example, an angle of 95 looks at elements whose angle lies from 85 to 105 inclusive.
    const float high = centre + 10.0f;
    int count = 0;
    for (auto it = m_elements.begin(); it != m_elements.end() && count < quota; ++it) {
        PlanetElement& element = *it->second;
        if (isNeverPicked(element.name) || element.angle < low || element.angle > high) continue;
        if (element.chosen || pickMaybe(element)) ++count;
    }
}

void PlanetLogic::computeElementPolarPositions(IPlanetControl& control) {
    Widget* planet = control.planet();
    if (!planet) return;
    const ofRectangle bounds = planet->getLocalBounds();
    const ofPoint c(bounds.width * 0.5f, bounds.height * 0.5f);
    // The inverse of the planet's world transform brings each picture's world-space centre into
    // the planet's local space.
    const AffineTransform toPlanet = invertTransform(planet->getWorldTransform());
    const float s = control.scaler().levelToScale(1.0f);
    // The radius is half the planet bounds' diagonal, scaled. For example, width 400, height 300
    // and s = 1 give sqrt(200² + 150²) = 250.
    const float radius = std::sqrt(c.x * c.x + c.y * c.y) * s;
    // Angles are measured from straight up (270 degrees on a y-down screen).
    const ofPoint up(0.0f, -1.0f);
    for (auto& entry : m_elements) {
        PlanetElement& element = *entry.second;
        PlanetImage* image = element.image.get();
        if (!image) continue;
        const ofRectangle own = image->getLocalBounds();
        const ofPoint world = transformPoint(ofPoint(own.width * 0.5f, own.height * 0.5f), image->getWorldTransform());
        const ofPoint local = transformPoint(world, toPlanet);
        const ofPoint v((local.x - c.x) * s, (local.y - c.y) * s);
        const float cross = up.x * v.y - up.y * v.x;
        const float dot = up.x * v.x + up.y * v.y;
        // atan2 of the cross and dot products with straight up gives the angle turning clockwise
        // on screen. For example, a picture right of centre has v (1, 0), cross 1 and dot 0, which
        // gives 90 degrees.
        element.angle = normalizeDegrees(std::atan2(cross, dot) * 180.0f / static_cast<float>(M_PI));
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        // The length is kept only within half the radius; pictures farther out get 0. Distance is
        // never negative after this, so every element with a picture passes pickMaybe's distance
        // test.
        element.distance = length <= radius * 0.5f ? length : 0.0f;
    }
}
