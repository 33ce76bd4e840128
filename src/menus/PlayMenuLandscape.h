#pragma once
// The landscape play menu ("PlayMenuLandscape"): a column of entry buttons
// on the left and, in its descendant "right", one sub-screen of the screen
// registry at a time ("MainGameMenu" first), switched by a screen switcher
// of the menu's own. The entries are the "item_" buttons of the direct
// children named "button_..."; the entry of the sub-screen shown is marked
// "selected". Commands addressed to "cur_sublayout" reach the sub-screen
// shown. The menu remembers the last sub-screen across visits. Made and
// owned by the screen registry; main thread only.

#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

class PlayMenuLandscape : public Layout, public EventListener, public ChangeWidgetControllerDelegate {
public:
    // The handler name of the sub-screen shown.
    static constexpr const char* kSubLayoutHandler = "cur_sublayout";
    // The first sub-screen.
    static constexpr const char* kFirstSubLayout = "MainGameMenu";

    PlayMenuLandscape();
    ~PlayMenuLandscape() override;

    // The base enter; then every direct child named "button_..." is hidden,
    // its "item_..." buttons become the entries, and the menu listens for
    // "event_play_menu_left_page_loaded".
    void enter() override;
    // The base operation; with no sub-screen in the pane yet, the
    // remembered one (or "MainGameMenu") is asked for. Then a
    // "PLAY_MENU_RIGHT" message, when one waits, picks the sub-screen.
    void didAppear() override;
    // Leaves the event bus and takes the sub-screen down at once (the name
    // is kept for the next visit), then the base leave.
    void leave() override;
    // The screen, then the pane. The sub-screen is a child of "right" and
    // advances with the screen; the pane only carries its changes out.
    void update(double& elapsedMs) override;
    // "on_right" [sub-screen]: asks the pane for it unless it is shown
    // already; true. Without a parameter, and for every other command, false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // "event_play_menu_left_page_loaded": the remembered sub-screen, or
    // "MainGameMenu". Never consumed.
    bool onEvent(Event* event) override;

    // The pane's delegate. A change to a sub-screen not yet shown registers
    // it as "cur_sublayout" (the name goes when no such screen is live) and
    // marks its entry: "item_" + name, or the sub-screen's "btn_selected".
    void layoutChangeStarted(ChangeWidgetController* controller, const std::string& name) override;
    // Logs the sub-screen now shown.
    void layoutChangeFinished(ChangeWidgetController* controller, const std::string& name) override;
    // The registry's screens; one acquired goes into "right" (z 0) when
    // there is one, and one released leaves it undeleted.
    Widget* getLayout(ChangeWidgetController* controller, const std::string& name) override;
    Widget* acquireLayout(ChangeWidgetController* controller, const std::string& name) override;
    void releaseLayout(ChangeWidgetController* controller, const std::string& name) override;

    const std::string& currentSubLayout() const { return m_currentSubLayout; }
    ChangeWidgetController& pane() { return m_pane; }
    std::vector<YButton*> itemButtons() const;

private:
    void takeSubLayoutDown();
    void markEntry(const std::string& name);

    // The sub-screen shown, or last shown before the menu left.
    std::string m_currentSubLayout;
    // Whether that sub-screen is in the pane now.
    bool m_subLayoutShown = false;
    ChangeWidgetController m_pane;
    std::vector<WidgetHandle<YButton>> m_itemButtons;
};
