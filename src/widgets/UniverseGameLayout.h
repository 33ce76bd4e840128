#pragma once
// The detail screen of one of the series' games: logos, icon, four
// descriptions, screenshots, the main store button and the platform buttons,
// with a pulse over the buttons every five seconds. Opened after the messages
// "game_id" (a tile) or "baner_id" and "baner_url" (a featured banner) are
// posted. Layout key "UniverseGameLayout".

#include "animation/EffectorGroup.h"
#include "promo/UniverseManager.h"
#include "ui/Layout.h"
#include "widgets/UniverseGameWidget.h"

#include <cstdint>
#include <string>

class UniverseGameLayout : public Layout {
public:
    UniverseGameLayout();
    ~UniverseGameLayout() override;

    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    // Losing focus leaves "back" as the back target.
    void onPause() override;

    // The series game a banner id names ("uni_game1" ... "uni_game5"), or
    // empty; tested on the lower-cased id.
    static std::string seriesGameOfBanner(const std::string& bannerId);

    // The buttons pulsed at the last pulse, with their delays in seconds.
    const std::vector<std::pair<std::string, double>>& lastPulse() const { return m_lastPulse; }
    const UniverseGame& getGame() const { return m_game; }
    Widget* getPlatforms() const { return m_platforms; }

    // System time in milliseconds; replaceable for tests.
    static uint32_t (*systemTime)();

private:
    void fill();
    void pulse();
    void pulseButton(Widget* button, double delaySeconds);

    UniverseGame m_game;
    double m_lastPulseTime;
    Widget* m_platforms = nullptr;
    EffectorGroup m_pulses;
    HeldPictures m_held;
    std::vector<std::pair<std::string, double>> m_lastPulse;
};
