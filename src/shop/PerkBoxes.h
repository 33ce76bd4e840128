#pragma once
// The message boxes of the light and the perks. MessageBoxPentagram shows
// the light power in steps and sells steps for an ad or for mana, or the top
// light; it closes itself once the light is full. AdGlowListener pays the
// steps of an ad the pentagram box asked for. MessageBoxFrameProgress
// explains a frame perk and how far the player is from unlocking it.
// MessageBoxShowInAppBonus advertises the best running timed bonus of the
// products. The boxes opened by the application's commands are their own
// delegate and delete themselves once closed. Main thread only.

#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"

class ProgressBar;

class MessageBoxPentagram : public YMessageBox, public DialogDelegate, public EventListener {
public:
    static constexpr const char* kLayout = "message_box/message_box_pentagram.xml";

    MessageBoxPentagram();
    ~MessageBoxPentagram() override;

    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    void buttonClicked(YButton* button) override;
    bool onEvent(Event* event) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool deletesItselfWhenClosed() const override { return true; }

    int adLightSteps() const { return m_adSteps; }
    int manaLightSteps() const { return m_manaSteps; }
    int manaPrice() const { return m_manaPrice; }
    bool adAvailable() const { return m_adAvailable; }

private:
    void readConfig();
    void updateTexts();
    void updateButtons();
    void requestAd();

    bool m_adAvailable = false;
    int m_adSteps = 1;
    int m_manaSteps = 4;
    int m_manaPrice = 200;
    int m_topLightPrice = 0;
    bool m_adRequested = false;
    YButton* m_button1 = nullptr;
    YButton* m_buttonBottom = nullptr;
    YButton* m_close = nullptr;
    float m_secondsToAdRequest = 1.0f;
    bool m_listening = false;
};

// Pays "event_ad_glow_return" in light steps, but only for an ad the
// pentagram box asked for.
class AdGlowListener : public EventListener {
public:
    static AdGlowListener* instance();
    static bool exists();

    // The pentagram box asked for an ad: its answer may pay once.
    void expectReturn() { m_expected = true; }
    bool onEvent(Event* event) override;

private:
    AdGlowListener();
    ~AdGlowListener() override = default;
    AdGlowListener(const AdGlowListener&) = delete;
    AdGlowListener& operator=(const AdGlowListener&) = delete;

    bool m_expected = false;
};

class MessageBoxFrameProgress : public YMessageBox, public DialogDelegate {
public:
    static constexpr const char* kLayout = "message_box/message_box_unlock_frame_progress.xml";

    explicit MessageBoxFrameProgress(const std::string& perkName);

    void enter() override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool deletesItselfWhenClosed() const override { return true; }

    const std::string& perkName() const { return m_perkName; }

private:
    std::string m_perkName;
    ProgressBar* m_progress = nullptr;
};

class MessageBoxShowInAppBonus : public YMessageBox {
public:
    static constexpr const char* kLayout = "message_box/message_box_inapp_bonus.xml";

    explicit MessageBoxShowInAppBonus(const std::string& layoutPath = kLayout);

    // Whether the box may be shown now: never on a Steam store.
    static bool shouldShow();

    void enter() override;
    void buttonClicked(YButton* button) override;
};
