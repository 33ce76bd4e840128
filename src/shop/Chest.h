#pragma once
// The chest: a timed gift offered once a day (by default) while a video
// advertisement can be played. ChestButton ("ChestButton") shows itself for
// the chest window and counts it down; a click opens MessageBoxChest, whose
// "continue" asks the advertisement service to play; its success grants the
// first-time reward, later ones drawn by weight from "chest_bonuses", and
// MessageBoxChestSuccess shows what was given. All times are unix seconds in
// the settings, so they survive restarts. The button owns the box it opens,
// the box the reward box. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/DialogDelegate.h"
#include "ui/YButton.h"
#include "ui/YMessageBox.h"

class Commodity;

// One reward of the list: the good's name, the running total of the weights
// up to and including this one, and the amount.
struct ChestReward {
    std::string name;
    int32_t cumulativeWeight = 0;
    int32_t amount = 0;
};

// The readable triples of a reward list ("name weight amount ..."), up to
// the first unreadable number; only positive weights and amounts count.
std::vector<ChestReward> parseChestRewards(const std::string& text);
// The reward whose share of the weights holds x (1 .. the total); the first
// when none does; an empty one for an empty list.
ChestReward pickChestReward(const std::vector<ChestReward>& rewards, float x);

class MessageBoxChestSuccess : public YMessageBox, public DialogDelegate {
public:
    static const char* const kLayout;
    MessageBoxChestSuccess();
    ~MessageBoxChestSuccess() override;

    void setReward(Commodity* good, int32_t amount);
    // The amount, the good's icon and its short description.
    void enter() override;
    void leave() override;
    // Every button dismisses the box.
    void buttonClicked(YButton* button) override;

    Commodity* commodity() const { return m_commodity; }
    int32_t amount() const { return m_amount; }

private:
    Commodity* m_commodity = nullptr;
    int32_t m_amount = 0;
    std::string m_icon;
};

class MessageBoxChest : public YMessageBox, public DialogDelegate, public EventListener {
public:
    static const char* const kLayout;
    MessageBoxChest();
    ~MessageBoxChest() override;

    // Listens for the advertisement's answer and the application's return.
    void enter() override;
    // Stamps the showing and stops listening.
    void leave() override;
    // "continue" asks for an advertisement and keeps the box open; any other
    // button dismisses it.
    void buttonClicked(YButton* button) override;
    // A success grants the reward, once per request the box made; a failure
    // or the application's return closes the box. Never consumes the event.
    bool onEvent(Event* event) override;

    // The reward: the first-time one, else one drawn by weight; queues the
    // success box and closes this one.
    void grantReward();

    bool isWaitingForVideo() const { return m_requestPending; }
    MessageBoxChestSuccess* successBox() const { return m_success.get(); }

private:
    void stopListening();

    bool m_requestPending = false;
    std::unique_ptr<MessageBoxChestSuccess> m_success;
};

class ChestButton : public YButton, public YButtonDelegate {
public:
    ChestButton();
    ~ChestButton() override;

    // Hidden until the first update finds the chest available.
    void enter() override;
    // Shows the button and sends "chest_show" when the chest comes, sends
    // "chest_hide" when it goes, and counts the window down in "timer_text".
    void update(double& elapsedMs) override;
    // Opens the chest box; the chest is then away for the interval.
    void buttonClicked(YButton* button) override;

    // Whether the chest is offered now; starts, restarts and ends the chest
    // window in the settings as time passes.
    bool isChestAvailable();
    bool isChestShown() const { return m_chestShown; }
    MessageBoxChest* chestBox() const { return m_box.get(); }

private:
    bool m_chestShown = false;
    std::unique_ptr<MessageBoxChest> m_box;
    std::string m_shownTimer;
};
