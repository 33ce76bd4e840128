#pragma once
// What the reaction screen tests share: the shipped world with its goods and
// the sounds of a reaction and its result.

#include <string>
#include <vector>

#include "app/ShippedFlowWorld.h"
#include "utils/json/JsonDocument.h"

class ReactionWorld : public ShippedFlowWorld {
public:
    ReactionWorld() {
        app->getCommodityManager()->load(app->resourcePath("shop/commodities.xml"));
        openGames();
        loadLoggedSounds({"flight", "flash", "new_element", "old_element", "synthesis_complete"},
                         {"new_element", "morv_thanks"});
        markRequests();
    }

    // Forgets the screen requests made so far, for requests().
    void markRequests() { m_mark = requestedScreens().size(); }
    // How often the screen was asked for since the last mark.
    size_t requests(const std::string& name) const {
        const auto all = requestedScreens();
        size_t count = 0;
        for (size_t i = m_mark; i < all.size(); ++i) count += all[i].first == name ? 1 : 0;
        return count;
    }
    // The names of the shipped game's elements, in name order.
    std::vector<std::string> names(size_t count) {
        std::vector<std::string> out;
        for (const auto& entry : game().elements()) {
            if (out.size() == count) break;
            out.push_back(entry.first);
        }
        return out;
    }
    void setLight(int light) { config().setInt("initgame_params_light_power", light); }
    std::vector<std::string> playedSounds() const {
        std::vector<std::string> played;
        for (const std::string& line : sounds) played.push_back(line.substr(6));
        return played;
    }

private:
    size_t m_mark = 0;
};

// A "REACTION_ELEMENTS" text as the play screen writes it: the two sources
// with their frames, the results with their marks, no properties, the
// sources in order and the cost.
inline std::string reactionMessage(const std::string& game, const std::vector<std::string>& sources,
                                   const std::vector<std::pair<std::string, bool>>& results, int cost = 0,
                                   const std::vector<std::pair<std::string, std::string>>& properties = {}) {
    JsonDocument document("{}");
    document.addChild("game", JSON_STRING).setString(game);
    JsonValue elements = document.addChild("elements", JSON_ARRAY);
    for (size_t i = 0; i < sources.size(); ++i) {
        JsonValue entry = elements.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(sources[i]);
        entry.addChild("rect", JSON_STRING).setString(i == 0 ? "40.0000000,112.5000000,96.0000000,96.0000000"
                                                             : "600.0000000,300.0000000,96.0000000,96.0000000");
    }
    JsonValue list = document.addChild("results", JSON_ARRAY);
    for (const auto& [name, isNew] : results) {
        JsonValue entry = list.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(name);
        entry.addChild("new", JSON_BOOL).setBool(isNew);
    }
    JsonValue changes = document.addChild("properties", JSON_ARRAY);
    for (const auto& [name, value] : properties) {
        JsonValue entry = changes.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(name);
        entry.addChild("value", JSON_STRING).setString(value);
    }
    JsonValue names = document.addChild("sources", JSON_ARRAY);
    for (const std::string& name : sources) names.addChild("", JSON_STRING).setString(name);
    document.addChild("cost", JSON_INT).setInt(cost);
    return document.write();
}
