#pragma once
// Push notifications (and launch parameters of their form): each becomes a
// handler chosen by its type, waits, and starts at the next screen change,
// one at a time, each notification number once per player across runs. The
// manager also keeps the player's choice of receiving them in step with the
// platform, asks about it on request and passes a new push token on. The
// application creates it while loading, only where the device supports
// remote notifications, and owns it. Main thread only.

#include "core/EventListener.h"
#include "core/FactoryObject.h"
#include "ui/DialogDelegate.h"

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One notification's work, made by the factory key "remote_notification_" +
// its type.
class RemoteNotification : public im::FactoryObject {
public:
    ~RemoteNotification() override = default;
    // Starts the work: state is "launched" for a notification that came with
    // the launch, params the payload's "params" as compact JSON text.
    virtual void handle(const std::string& state, const std::string& params) = 0;
    // The work has finished; the next notification may start.
    bool done = false;
};

// Nothing to do in the game: done at once.
class RemoteNotificationReminder : public RemoteNotification {
public:
    void handle(const std::string& state, const std::string& params) override;
};

// A message, with a button that runs a game command when the payload names
// one; without a message it is done at once.
class RemoteNotificationNews : public RemoteNotification, public DialogDelegate {
public:
    void handle(const std::string& state, const std::string& params) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Only these commands may come from outside, and only with what they
    // are allowed to reach: a registered screen, or a link for the opener.
    static bool isAllowedCommand(const std::string& action, const std::vector<std::string>& params);

    std::string action;
    std::vector<std::string> params;
};

// A bonus: the catalogue's pack of the name the payload gives is granted and
// its reward box shown with the payload's message.
class RemoteNotificationBonus : public RemoteNotification, public DialogDelegate {
public:
    void handle(const std::string& state, const std::string& params) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
};

class RemoteNotificationManager : public EventListener, public DialogDelegate {
public:
    static constexpr int32_t kTagOn = 2;
    static constexpr int32_t kTagOff = 3;

    // Reads the platform's state and the player's setting and brings them
    // into step; then listens for screen changes and token changes.
    RemoteNotificationManager();
    // The current notification goes; pending ones are never run.
    ~RemoteNotificationManager() override;
    RemoteNotificationManager(const RemoteNotificationManager&) = delete;
    RemoteNotificationManager& operator=(const RemoteNotificationManager&) = delete;

    // Queues the notification of that type; false when no handler exists.
    bool receive(const std::string& type, uint32_t number, const std::string& params);
    // At every screen change: retires a finished notification and starts the
    // oldest pending one whose number was not handled before.
    void runQueued();

    // Asks the player to switch the bonus notifications on or off; the event
    // named is sent with the answer.
    void askBonusNotifications(bool on, const std::string& answerEvent);

    bool onEvent(Event* event) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // 0 off, 1 switched on and asked of the platform, 2 on.
    int state() const { return m_state; }
    size_t pendingCount() const { return m_pending.size(); }
    RemoteNotification* current() const { return m_current.get(); }
    const std::string& answerEvent() const { return m_answerEvent; }

    // The numbers of the setting's quoted CSV; fields that are no whole
    // unsigned decimal number are skipped.
    static std::set<uint32_t> parseProcessed(const std::string& text);
    static std::string writeProcessed(const std::set<uint32_t>& numbers);

private:
    struct Pending {
        std::unique_ptr<RemoteNotification> handler;
        uint32_t number = 0;
        std::string state;
        std::string params;
    };

    std::list<Pending> m_pending;
    std::unique_ptr<RemoteNotification> m_current;
    std::string m_answerEvent;
    int m_state = 0;
};
