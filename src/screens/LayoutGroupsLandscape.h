#pragma once
// The landscape play screen ("LayoutGroupsLandscape"): a thin host for the
// game widget "game" and its toolbar. While entered it is the command
// handler "layout_groups" and turns commands into requests to the game
// widget, keeps the toolbar in step with the game, applies the three kinds
// of hint, shows the count of unread notifications on the log button and
// sends the player on to the next episode, the game-over screen or back.
// Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/Layout.h"

class BaseGroupLandscapeGameWidget;
class LogicReactionInfo;

class LayoutGroupsLandscape : public Layout, public EventListener {
public:
    LayoutGroupsLandscape();
    ~LayoutGroupsLandscape() override;

    // The hint record for a kind: the current game's hint for every kind.
    virtual LogicReactionInfo& findHint(LogicReactionInfo& record, int kind);
    // Leaves the hinted element for the hint page.
    virtual void postHintElement(const std::string& element, const LogicReactionInfo& record);
    // Kind 1 shows an element on the hint page, 2 opens the two groups, 3
    // presents and combines the pair; each spends one hint of its kind.
    virtual void applyHint(int kind);

    // The layout, then the play screen's tutorial, goods presenter and offer
    // notification.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    // Gives back the log badge's picture.
    void unloadResources() override;
    void update(double& elapsedMs) override;
    // On the grids the pause button is pressed; then as closeGroups.
    void onBack() override;
    // Every known command is performed; the answer is always false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // Every event heard is consumed.
    bool onEvent(Event* event) override;

    void updateToolbar();
    // "close_groups": the page opened last over a pane's groups goes;
    // without one, the open groups close.
    void closeGroups();
    // "initialize": presents the current hint's pair without spending.
    void showFirstHintReaction();
    void nextEpisode();
    static void returnToEpisodeMenu(const std::string& type);
    void location();
    void setLogBadge(const std::string& picture);
    void releaseLogBadge();

    BaseGroupLandscapeGameWidget* gameWidget() const { return m_gameWidget; }
    const std::string& badgePicture() const { return m_badgePicture; }

private:
    using Params = std::vector<std::string>;
    using Operation = std::function<void(LayoutGroupsLandscape&, const Params&)>;

    void switchPane(int side, const std::vector<std::string>& params);
    // Presents the record's pair when both sources are visible; false when
    // one is not (the caller shows the dead-end box).
    bool presentHintPair(const LogicReactionInfo& record);
    void showDeadEnd();
    void sendIntroEvents();

    std::map<std::string, Operation> m_commands;
    BaseGroupLandscapeGameWidget* m_gameWidget = nullptr;
    std::string m_badgePicture;
    bool m_badgeOn = true;
};
