#pragma once
// The wheel of fortune ("MessageBoxFortune", also "Fortune"): eight sectors
// filled from the prize table "fortune_wheel_slots", a free spin every
// "fortune_free_spin_cooldown" seconds and paid spins for mana. A prize is
// drawn when a spin starts, from draws per cycle that every win uses up; the
// wheel then turns there with a slow-out easing while the pointer is pushed
// aside by the sector borders and hangs straight again once it stops; the
// prize comes a second after the stop.
// Three jackpot stars pay out at once; fewer are paid when the player
// leaves. A spin's drawn prize is written beside its price the moment it
// starts, so a game killed mid-spin pays it at the next start instead of
// keeping the price and losing the prize. Made and owned by the screen
// registry; main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/DialogDelegate.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

class BonusPack;
class CommodityManager;
class Config;

// a + (b - a) * (sin((t^0.36 - 0.5) * pi) + 1) / 2: fast at first, slowing
// smoothly toward b at t = 1.
double easeWheel(double a, double b, double t);
// The remainder of a / b with the sign of a.
double signedFmod(double a, double b);
// The first index whose interval [running total, running total + weight)
// holds (rand15() / 32768) * sum; -1 for a sum of 0 or when none does.
// Negative weights count as 0.
int weightedPick(const std::vector<int32_t>& weights);

// One prize of the table.
struct WheelSlot {
    std::string name;
    int32_t quantity = 0;
    int32_t appearProb = 0;
    int32_t chooseProb = 0;
    int32_t counter = 0;
    // name "_" quantity: the member of "fortune_save_counter" for this prize.
    std::string counterKey() const { return name + "_" + std::to_string(quantity); }
};

class MessageBoxFortune : public Layout, public YButtonDelegate, public DialogDelegate {
public:
    static constexpr int kSectors = 8;
    // The fixed time one spin step advances: a frame runs as many steps as
    // its elapsed time holds, so the spin lasts as long on the clock at any
    // frame rate (a busy machine's slow frames take bigger bites).
    static constexpr float kStepMs = 0.5555556f;
    // The pointer's rest, in degrees: straight down over the top centre,
    // where the drawn sector stops.
    static constexpr float kArrowRestDegrees = 0.0f;
    // The prize of the spin under way, until it is paid.
    static constexpr char kPendingPrizeKey[] = "fortune_pending_prize";

    // Pays a prize a spin left unpaid (the game ended while the wheel
    // turned) and clears the record; nothing without one. Called at start,
    // once the goods and packs are loaded.
    static void payInterruptedSpin(Config& settings, CommodityManager& goods);

    MessageBoxFortune();
    ~MessageBoxFortune() override;

    // The layout, then the free-spin countdown's format from the text of
    // the label "countdown".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Rebuilds the wheel from the settings: a new choice and placement of
    // prizes, the stars, the prices; reseeds the random source with the
    // application clock.
    void enter() override;
    // A spin still under way is settled first, so a paid prize is never lost.
    void leave() override;
    // The screen, the buttons, then the spin steps of the frame's time.
    void update(double& elapsedMs) override;
    // "back": a running spin's prize, then the stars, then back.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void buttonClicked(YButton* button) override;
    // The no-mana box's "more" opens the money shop.
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Starts a spin toward a freshly drawn prize; nothing while spinning or
    // on a wheel without prizes.
    void startSpin();
    // One fixed step of the motion (milliseconds).
    void spinStep(float stepMs);
    // The index in wheelSlots() of the prize to give; clamped, so with every
    // draw used up the last prize.
    int drawPrize();
    // Grants the drawn prize; nothing while the wheel turns or none is drawn.
    void grantPrize();
    // Pays the stars collected so far (1, 2 or 3) and clears them.
    void grantJackpot();

    // Sums the chosen prizes' counters, loading them from
    // "fortune_save_counter" or saving them into it.
    int64_t syncCounters(bool save);
    void resetCounters();

    const std::vector<WheelSlot>& wheelSlots() const { return m_wheelSlots; }
    const std::vector<WheelSlot>& candidates() const { return m_candidates; }
    const std::vector<int>& sectorOfSlot() const { return m_sectorOfSlot; }
    bool isSpinning() const { return m_spinning; }
    bool isStopped() const { return m_stopped; }
    bool isFreeSpinAvailable() const { return m_freeSpinAvailable; }
    int drawnIndex() const { return m_drawnIndex; }
    float angle() const { return m_angle; }
    float targetAngle() const { return m_targetAngle; }
    float startAngle() const { return m_startAngle; }
    double durationMs() const { return m_durationMs; }
    double elapsedMs() const { return m_elapsedMs; }
    float arrowAngle() const { return m_arrowAngle; }
    float arrowVelocity() const { return m_arrowVelocity; }
    int jackpotStars() const { return m_jackpotStars; }
    const int32_t* jackpotMana() const { return m_jackpotMana; }
    const std::string& chestPackName() const { return m_chestPackName; }
    const std::string& countdownFormat() const { return m_countdownFormat; }
    uint32_t spinCount() const { return m_spinCount; }
    uint32_t spinSize() const { return m_spinSize; }
    const BonusPack* rewardPack() const { return m_rewardPack.get(); }

private:
    void parseTable(const std::string& text);
    void chooseSlots();
    void layoutWheel();
    void showStars(int count);
    void updateButtons();
    void playWinAnimation();
    // Grants a spin's prize at once when the screen goes mid-spin.
    void settlePendingSpin();
    bool canSpin() const;
    void showJackpotPrices();
    void recordPendingPrize();

    bool m_freeSpinAvailable = false;
    std::vector<WheelSlot> m_candidates;
    std::vector<WheelSlot> m_wheelSlots;
    std::vector<int> m_sectorOfSlot;
    WidgetHandle<Widget> m_wheel;
    WidgetHandle<Widget> m_arrow;
    WidgetHandle<Widget> m_stars;

    float m_prevAngle = 0.0f;
    float m_angle = 0.0f;
    float m_startAngle = 0.0f;
    float m_targetAngle = 0.0f;
    bool m_spinning = false;
    bool m_stopped = false;
    int m_drawnIndex = -1;
    double m_elapsedMs = 0.0;
    double m_durationMs = 0.0;
    // Frame time not yet worked off by a whole step.
    double m_unsteppedMs = 0.0;
    float m_arrowAngle = 0.0f;
    float m_arrowVelocity = 0.0f;

    int m_jackpotStars = 0;
    int32_t m_jackpotMana[3] = {0, 0, 0};
    std::unique_ptr<BonusPack> m_rewardPack;
    std::string m_chestPackName;
    std::string m_countdownFormat;
    uint32_t m_spinCount = 0;
    uint32_t m_spinSize = 0;
    // What the countdown shows, so a steady second sets no text.
    std::string m_shownCountdown;
};
