#pragma once
// This edition's game object: it wires the planet mode and its missions to
// the reactions of the main games, ticks the edition's tutorials thirty times
// a second, starts them when their screen appears, and offers the
// rate-the-game box when the count of opened elements reaches one of the
// configured points.

#include "app/IPellixGame.h"
#include "core/EventListener.h"
#include "core/IReload.h"
#include "core/TimerFirings.h"
#include "core/TimerListener.h"

#include <cstdint>
#include <string>
#include <vector>

class PellixKavrin : public IPellixGame, public EventListener, public TimerListener, public IReload {
public:
    // The tutorial tick: a thirtieth of a second.
    static constexpr float kTickSeconds = 0.033333f;

    PellixKavrin();
    ~PellixKavrin() override;

    void init() override;
    void shutdown() override;
    bool hasPlanetNews() override;

    // "event_element_reaction", "event_widget_did_change", "event_game_reset";
    // always false, so every other listener hears them too.
    bool onEvent(Event* event) override;
    // Ticks the tutorials with the milliseconds added since the previous
    // firing, each counted once.
    void onTimer(double& elapsedMs) override;
    // After a cloud save replaced the local one.
    void reload() override;

    // The opened-element count at which the rate box was last offered (not
    // saved: after a restart it may be offered again at the same count).
    int32_t lastRateProgress = 0;
    // The rate box is due, and waits until the reaction's own screens (the
    // reaction, its result) have been left.
    bool rateBoxDue = false;

private:
    void offerRateBox();
    void showDueRateBox(const std::string& screen);

    // Each millisecond of the tutorial tick counted once.
    TimerFirings m_firings{kTickSeconds};
};

// Reads "config_when_suggest_rate_and_review": a JSON array of numbers
// (fractions truncated). The shipped default writes the numbers in braces,
// "{20, 60, 120}", which reads the same. False for anything else.
bool parseRateProgressPoints(const std::string& text, std::vector<int32_t>& points);
