#pragma once
// The promotions of the series' other games. This build has no promotion
// server, so a request is only counted and logged; the promotions shown on
// screen are counted so that new promotion data can wait until none is.
// Process-wide, made on first use; main thread only.

#include <cstdint>

class PromoManager {
public:
    static PromoManager& instance();

    // Asks the promotion server for the current promotions again.
    void requestPromos();
    int32_t requestCount() const { return m_requests; }

    // Promotions on screen: new data is deferred while any is.
    void promotionShown() { ++m_onScreen; }
    void promotionHidden() {
        if (m_onScreen > 0) --m_onScreen;
    }
    int32_t promotionsOnScreen() const { return m_onScreen; }

private:
    PromoManager() = default;

    int32_t m_requests = 0;
    int32_t m_onScreen = 0;
};
