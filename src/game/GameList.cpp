/*
 * Reads the games-list XML. Each "Package" under "Game" becomes a LogicEpisode keyed by name,
 * unless its "create_if" fails or it lacks a name or file. Its flags are set from the attributes,
 * and its "next" text is recorded both forward and backward. After every package is read,
 * buildChains groups the names into chains that start at packages no other points to. Loops with
 * no head are added as well, each starting at its first listed member. All "unlocked_if" and
 * "create_if" expressions go through one ConditionParser over one SymbolSourceResolver.
 */
#include "game/GameList.h"

#include <tinyxml.h>

#include "game/LogicEpisode.h"
#include "utils/ofLog.h"
#include "core/SymbolSources.h"
#include "utils/ConditionParser.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// Resets the text and read position, so one parser serves every expression of the file.
bool evaluateCondition(ConditionParser& parser, const std::string& expression) {
    parser.text = expression;
    parser.position = 0;
    return parser.evaluate();
}

} // namespace

GameList::GameList() = default;

GameList::~GameList() = default;

void GameList::load(const std::string& path) {
    clear();
    m_path = path;

    TiXmlDocument document;
    if (!xmlLoadFile(&document, path)) return;
    const TiXmlElement* game = document.FirstChildElement("Game");
    if (!game) {
        logMessage(OF_ERROR, "games list \"%s\" has no \"Game\" element", path.c_str());
        return;
    }

    SymbolSourceResolver resolver;
    ConditionParser parser(&resolver);
    // Counts every Package element, skipped ones included, so m_firstPackageName is set only when
    // the file's first element passes create_if.
    int position = 0;
    for (const TiXmlElement* package = game->FirstChildElement("Package"); package;
         package = package->NextSiblingElement("Package"), ++position) {
        const std::string name = xmlGetString(package, "name", std::string());
        const std::string file = xmlGetString(package, "file", std::string());
        const std::string next = xmlGetString(package, "next", std::string());
        const std::string reset = xmlGetString(package, "reset", std::string());
        const std::string inheritProgress = xmlGetString(package, "inherit_progress", std::string());
        const std::string unlockedIf = xmlGetString(package, "unlocked_if", std::string());
        const std::string createIf = xmlGetString(package, "create_if", std::string());

        // Only an "unlocked" value of exactly 1 counts. A true "unlocked_if" can turn unlocked on
        // but never off. "canopened" defaults to 1.
        bool unlocked = xmlGetLeadingInt(package, "unlocked", 0) == 1;
        if (!unlockedIf.empty() && evaluateCondition(parser, unlockedIf)) unlocked = true;
        const bool canBeOpened = xmlGetLeadingInt(package, "canopened", 1) == 1;

        // A package whose create_if fails leaves no trace: no package, no links, no place in the
        // order.
        if (!createIf.empty() && !evaluateCondition(parser, createIf)) continue;
        if (position == 0) m_firstPackageName = name;
        if (name.empty() || file.empty()) continue;

        // A repeated name keeps the first package, so the later episode file
        // need not be read at all.
        if (!m_packages.count(name)) {
            m_listOrder.push_back(name);
            auto episode = std::make_unique<LogicEpisode>(name);
            episode->load(resolveRelativePath(path, file));
            episode->unlocked = unlocked;
            episode->canBeOpened = canBeOpened;
            episode->resetWithNext = reset == "next";
            episode->inheritProgress = inheritProgress;
            m_packages.emplace(name, std::move(episode));
        }
        // emplace keeps the first entry. If A and C both name B as next, m_previousLinks[B] stays
        // A.
        m_nextLinks.emplace(name, next);
        m_previousLinks.emplace(next, name);
    }

    buildChains();
}

void GameList::clear() {
    m_packages.clear();
    m_nextLinks.clear();
    m_previousLinks.clear();
    m_chains.clear();
    m_listOrder.clear();
    m_firstPackageName.clear();
}

// For A→B→C, where C's next names no package, it gives [A,B,C]. For a loop A→B→A it gives [A,B],
// because A would come round again.
GameList::Chain GameList::followLinks(const std::string& head) const {
    Chain chain;
    std::set<std::string> seen;
    std::string current = head;
    // A loop of "next" links ends the chain where a name would come round
    // again; following it would never stop.
    for (auto link = m_nextLinks.find(current); link != m_nextLinks.end() && seen.insert(current).second;
         link = m_nextLinks.find(current)) {
        chain.push_back(current);
        current = link->second;
    }
    return chain;
}

// Heads are created packages that no created package names as next, taken in name order.
void GameList::buildChains() {
    std::set<std::string> chained;
    for (const auto& package : m_packages) {
        if (m_previousLinks.count(package.first)) continue;
        m_chains.push_back(followLinks(package.first));
        chained.insert(m_chains.back().begin(), m_chains.back().end());
    }
    // A loop that closes on itself has no head, and would leave its episodes
    // out of every chain (a main chain of none shows no progress at all).
    // It starts at its package that comes first in the list.
    for (const std::string& name : m_listOrder) {
        if (chained.count(name)) continue;
        Chain chain = followLinks(name);
        // Only a walk that returns to its start is a closed loop; a walk that ends, or that runs
        // into a loop without coming back to this name, is skipped.
        if (chain.empty() || m_nextLinks.at(chain.back()) != name) continue;
        logMessage(OF_ERROR, "games list \"%s\": the \"next\" links of %zu packages form a closed loop; its "
                             "chain starts at \"%s\"",
                   m_path.c_str(), chain.size(), name.c_str());
        chained.insert(chain.begin(), chain.end());
        m_chains.push_back(std::move(chain));
    }
}

std::set<std::string> GameList::getPackages() const {
    std::set<std::string> names;
    for (const auto& package : m_packages) names.insert(package.first);
    return names;
}

LogicEpisode* GameList::findPackage(const std::string& name) const {
    auto it = m_packages.find(name);
    return it == m_packages.end() ? nullptr : it->second.get();
}

std::string GameList::getNext(const std::string& name) const {
    auto it = m_nextLinks.find(name);
    return it == m_nextLinks.end() ? std::string() : it->second;
}

std::vector<std::string> GameList::collectPackages(const std::string& name, bool wholeChain) const {
    for (const Chain& chain : m_chains) {
        for (size_t i = 0; i < chain.size(); ++i) {
            if (chain[i] != name) continue;
            if (wholeChain) return chain;
            // For the chain [A,B,C] and name B, it gives [A,B].
            return std::vector<std::string>(chain.begin(), chain.begin() + static_cast<long>(i) + 1);
        }
    }
    return {};
}
