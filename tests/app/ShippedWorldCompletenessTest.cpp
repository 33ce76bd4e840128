// One list of everything a player would miss in the shipped world: an
// element without a picture, without a name or a description in a shipped
// language, one its episode's start set cannot reach, or one that takes part
// in no reaction at all; a group without a name or a description. (Group
// tiles are checked with the picture tool's own check.) The list must be empty; when it is not, it names
// every gap at once so a content change can be mended in one go.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ScriptableDevice.h"
#include "game/GameList.h"
#include "game/LogicEpisode.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ElementImagesManager2.h"
#include "media/Localization.h"
#include "media/PictureDevice.h"
#include "app/ApplicationEnvironment.h"

namespace {

const std::string kRoot = PK_DATA_DIR;

// Elements the start set opens through the episode's reactions, honouring
// the result conditions the way the game does.
std::set<std::string> reachableFromStart(const LogicEpisode& episode) {
    std::set<std::string> opened = episode.startElements;
    for (bool grew = true; grew;) {
        grew = false;
        for (const LogicReactionInfo& reaction : episode.reactions) {
            const auto& sources = reaction.source.names();
            if (!std::all_of(sources.begin(), sources.end(), [&](const std::string& s) { return opened.count(s) > 0; }))
                continue;
            for (const std::string& name : reaction.result.names()) {
                const StringTriple condition = reaction.result.findCondition(name);
                const std::string& kind = condition.first;
                const bool given = kind == "-+" || kind == "-?" ? opened.count(condition.second) > 0
                                                                : kind != "--" && kind != "-!";
                if (given && opened.insert(name).second) grew = true;
            }
        }
    }
    return opened;
}

TEST(ShippedWorldCompleteness, NoElementLacksAPictureANameADescriptionAWayInOrAReaction) {
    installDevice(std::make_unique<PictureDevice>());
    ScopedRecordingBackend backend;
    ApplicationEnvironment environment(kRoot, "1024x768");
    ElementImagesManager2& pictures = *environment.application.getElementImagesManager();
    pictures.load("elements/elements.xml", &environment.images());

    std::vector<std::pair<std::string, std::unique_ptr<Localization>>> languages;
    for (const std::string& code : Localization(kRoot + "/localization", "EN").getLanguages()) {
        auto localization = std::make_unique<Localization>(kRoot + "/localization", "EN");
        std::set<std::string> characters;
        localization->setLanguage(code, characters);
        languages.emplace_back(code, std::move(localization));
    }
    ASSERT_GE(languages.size(), 2u);

    GameList games;
    games.load(kRoot + "/data/pellix_morv.xml");
    ASSERT_FALSE(games.getPackagesInOrder().empty());

    std::vector<std::string> gaps;
    std::set<std::string> seen;
    for (const std::string& package : games.getPackagesInOrder()) {
        const LogicEpisode* episode = games.findPackage(package);
        ASSERT_NE(episode, nullptr) << package;
        const std::set<std::string> reachable = reachableFromStart(*episode);
        std::set<std::string> inReactions;
        for (const LogicReactionInfo& reaction : episode->reactions) {
            for (const std::string& name : reaction.source.names()) inReactions.insert(name);
            for (const std::string& name : reaction.result.names()) inReactions.insert(name);
        }
        for (const auto& entry : episode->elements.elements) {
            const std::string& name = entry.first;
            const std::string where = package + ": " + name;
            if (!reachable.count(name)) gaps.push_back(where + " cannot be reached from the start set");
            if (!inReactions.count(name)) gaps.push_back(where + " takes part in no reaction");
            if (!seen.insert(name).second) continue;
            if (!pictures.imageFor(name).image) gaps.push_back(where + " has no picture");
            for (const auto& [code, language] : languages) {
                if (language->getText(name, true).empty()) gaps.push_back(where + " has no " + code + " name");
                if (language->getText(name + "_DESC", true).empty())
                    gaps.push_back(where + " has no " + code + " description");
            }
        }
        for (const auto& group : episode->elements.groups) {
            if (!seen.insert("group " + group.first).second) continue;
            for (const auto& [code, language] : languages) {
                if (language->getText(group.first, true).empty())
                    gaps.push_back(package + ": group " + group.first + " has no " + code + " name");
                if (language->getText(group.first + "_DESC", true).empty())
                    gaps.push_back(package + ": group " + group.first + " has no " + code + " description");
            }
        }
    }
    EXPECT_GT(seen.size(), 420u);
    std::string list;
    for (const std::string& gap : gaps) list += "\n  " + gap;
    EXPECT_TRUE(gaps.empty()) << gaps.size() << " gaps:" << list;
    installDevice(nullptr);
}

}  // namespace
