#pragma once
// The common part of the reaction result screens ("ReactionResult"): it
// reads the "REACTION_RESULT" message, lists the known results, tells new
// elements from known ones (each name counted once), shows the light left,
// the reaction's parameter panels "property_<name>", a quote and a title,
// plays the sounds, sends the discovery events, grants the goods that come
// with progress, and offers share, wiki, promo and back. The landscape and
// portrait forms lay the row out and animate it. Made once by the screen
// registry and reused; every enter undoes the previous one. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/EffectorGroup.h"
#include "game/Game.h"
#include "ui/Layout.h"

class JsonDocument;
class Label;
class MessageBoxShareReaction;

class LayoutReactionResult : public Layout {
public:
    using ShownResult = std::pair<Game::ElementInfo*, bool>;

    LayoutReactionResult();
    ~LayoutReactionResult() override;

    void enter() override;
    // "share", "wiki", "promo" and "back" (which works once per enter).
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    std::string takeBackTarget() override { return "Groups"; }
    void onPause() override { setBackTarget("Groups"); }

    virtual void setupAnimation(Game* game, Widget* groups, Widget* elements) = 0;
    virtual void setupButtons(JsonDocument& message);
    // Back to the game screen through the application's "game_layout".
    virtual bool closeToGame(const std::vector<std::string>& params);
    virtual Widget* createElementImage(Game::ElementInfo* element) = 0;

    bool share(const std::vector<std::string>& params);

    const std::string& firstName() const { return m_firstName; }
    const std::map<std::string, bool>& seenNames() const { return m_seenNames; }
    const std::vector<ShownResult>& shownResults() const { return m_shownResults; }
    uint32_t newCount() const { return m_newCount; }
    EffectorGroup& effects() { return m_effects; }
    Game* game() const { return m_game; }
    bool isLeaving() const { return m_leaving; }
    MessageBoxShareReaction* shareBox() const { return m_shareBox.get(); }

protected:
    void fillResults(JsonDocument& message, Game* game);
    void showPromoForElement(Game::ElementInfo* element);
    // The social network's score: the elements opened over the main chain.
    void postDiscoveryScore();
    void showTitle();
    void showNewMarks();
    void playResultSounds(bool anyNew);
    void grantProgressGoods();
    void grantGood(const std::string& name);
    // The dialogs, the widgets and the effects, each frame.
    void updateScreen(double& elapsedMs);

    std::string m_firstName;
    EffectorGroup m_effects;
    std::map<std::string, bool> m_seenNames;
    std::vector<ShownResult> m_shownResults;
    std::vector<Widget*> m_propertyWidgets;
    std::vector<std::pair<Label*, std::string>> m_propertyTexts;
    Game* m_game = nullptr;
    uint32_t m_newCount = 0;
    std::unique_ptr<MessageBoxShareReaction> m_shareBox;
    bool m_leaving = false;
};

// Whether a result's "new" mark is a JSON true (anything else is not new).
bool resultIsNew(JsonDocument& message, int index);
