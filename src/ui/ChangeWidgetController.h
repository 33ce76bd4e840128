#pragma once
// Decides which screen is current and carries changes out between frames:
// requests wait in a locked queue, and each change runs on the owner's
// update through a fixed sequence of states (hide the old screen, enter the
// new one, run the transition while both are updated and drawn, show the new
// one, leave and release the old one). Keeps a back stack of the real
// screens shown and preloads screens in small time slices. It makes no
// screens itself: its delegate supplies, holds and releases them by name.
//
// The application owns the main switcher and is its delegate; container
// widgets may own one to flip between panes. Everything but requestChange
// runs on the thread that made the switcher (the main thread). The preload
// queue and the transition hold their screens through liveness handles, so a
// screen deleted meanwhile is skipped, never touched.

#include <array>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "animation/EffectorGroup.h"
#include "core/IUpdatable.h"
#include "ui/Widget.h"

class ChangeWidgetController;

// Supplier of screens and receiver of the change notices.
class ChangeWidgetControllerDelegate {
public:
    virtual ~ChangeWidgetControllerDelegate() = default;
    // The named screen is becoming current (the old one is still live).
    virtual void layoutChangeStarted(ChangeWidgetController* controller, const std::string& name) = 0;
    // The change to the named screen is complete; the old one is released.
    virtual void layoutChangeFinished(ChangeWidgetController* controller, const std::string& name) = 0;
    // A screen already held, or null.
    virtual Widget* getLayout(ChangeWidgetController* controller, const std::string& name) = 0;
    // Creates or revives the screen and holds it once more; null when there is none.
    virtual Widget* acquireLayout(ChangeWidgetController* controller, const std::string& name) = 0;
    virtual void releaseLayout(ChangeWidgetController* controller, const std::string& name) = 0;
};

class ChangeWidgetController : public IUpdatable {
public:
    // The request name that means "go back".
    static constexpr const char* kBack = "CWC_BACK";
    // Milliseconds of preloading per frame; one step may run over.
    static constexpr double kPreloadBudgetMs = 5.0;

    enum State {
        kIdle = 0,
        kPreload = 1,
        kHideOld = 2,
        kStartChange = 3,
        kFirstFrame = 4,
        kTransition = 5,
        kShowNew = 6,
        kFinish = 7,
    };

    ChangeWidgetController();
    ~ChangeWidgetController() override;
    ChangeWidgetController(const ChangeWidgetController&) = delete;
    ChangeWidgetController& operator=(const ChangeWidgetController&) = delete;

    // Asks for a change to the screen (kBack: back) with the transition key
    // ("" or an unknown key: none). On the owning thread the screen is held
    // and starts preloading at once, and a name that cannot be held, or the
    // current screen, is dropped. From another thread only the pair is
    // queued; the owning thread holds, checks and preloads it when it next
    // updates.
    void requestChange(const std::string& name, const std::string& transition = std::string());
    // Shows the screen at once, with no transition and no notices; queued
    // requests are dropped and the back stack is left as it is.
    void switchNow(const std::string& name);
    // Holds the screen and queues it for preloading; null when it cannot be held.
    Widget* preloadLayout(const std::string& name);
    void cancelPreload();
    // Idle with nothing shown; held screens stay held.
    void reset();
    // Drops names off the top of the back stack until one of the names is on top.
    void trimBackStack(const std::vector<std::string>& names);
    // Drops names off the top of the back stack until one of the names has
    // been dropped (or the stack is empty), forgets queued requests and asks
    // for the last name dropped ("" when none was).
    void popBackTo(const std::string& transition, const std::vector<std::string>& names);

    // The transition, then the states for as long as they go on, then up to
    // kPreloadBudgetMs of preloading.
    void update(double& elapsedMs) override;
    // The old screen while a change runs, then the current one over it,
    // both cut to the letterboxed design area once the screen scaler knows
    // the design and the window.
    void draw();
    // Preload steps from the back of the queue until it is empty or, with a
    // budget (milliseconds, 0 for none), until the budget has passed on the
    // kit's clock (checked before each step). Whether the queue is empty.
    bool runPreloadQueue(double budgetMs);

    // Held screens: each name is acquired from the delegate once.
    Widget* acquireLayout(const std::string& name);
    void releaseLayout(const std::string& name);

    // The two facts that decide whether input may reach the screens.
    bool hasRequests() const;
    bool isTransitionRunning() const { return !transitions.empty(); }
    // In state 0 with nothing left to preload: screens may be purged.
    bool isIdle() const { return m_state == kIdle && preloadQueue.empty(); }

    int getState() const { return m_state; }
    const std::string& getCurrentName() const { return m_currentName; }
    const std::string& getPreviousName() const { return m_previousName; }
    // The queued (name, transition) pairs, oldest first.
    std::vector<std::pair<std::string, std::string>> pendingRequests() const;
    const std::set<std::string>& getHeldLayouts() const { return m_heldLayouts; }

    // Back requests are honoured and the back stack is kept.
    bool backEnabled = true;
    // Names of the real screens shown, oldest first.
    std::deque<std::string> backStack;
    // Preload steps, taken from the back.
    PreloadQueue preloadQueue;
    // The running transition effect; owns it.
    EffectorGroup transitions;
    // Not owned; set by the owner.
    ChangeWidgetControllerDelegate* delegate = nullptr;
    // Send "event_widget_did_change" at the end of each change.
    bool postChangeEvent = true;

private:
    struct Request {
        std::string name;
        std::string transition;
        // Held, checked and preloading; false for a request from another
        // thread until the owning thread takes it up.
        bool checked = true;
    };
    using StateStep = bool (ChangeWidgetController::*)(double& elapsedMs);

    bool onOwnerThread() const { return std::this_thread::get_id() == m_owner; }
    // Holds a requested screen and starts its preload; false when the request
    // is to be dropped.
    bool admit(const std::string& name);
    // Checks the requests other threads queued, in their places.
    void adoptRequests();
    void clearRequests();
    Widget* currentScreen();
    Widget* oldScreen();
    // Whether the application's message queue marks the screen intermediate;
    // take removes the mark.
    static bool markedIntermediate(const std::string& name, bool take);
    void startTransition(const std::string& key, Widget* from, Widget* to);

    bool stateIdle(double& elapsedMs);
    bool statePreload(double& elapsedMs);
    bool stateHideOld(double& elapsedMs);
    bool stateStartChange(double& elapsedMs);
    bool stateFirstFrame(double& elapsedMs);
    bool stateTransition(double& elapsedMs);
    bool stateShowNew(double& elapsedMs);
    bool stateFinish(double& elapsedMs);

    int m_state = kIdle;
    std::string m_previousName;
    std::string m_currentName;
    mutable std::mutex m_lock;
    std::deque<Request> m_requests;  // guarded by m_lock
    std::set<std::string> m_heldLayouts;
    std::array<StateStep, 8> m_states;
    std::thread::id m_owner;
};
