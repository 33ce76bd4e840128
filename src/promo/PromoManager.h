#pragma once
// The promotions of the series' other games. This build has no promotion
// server, so a request is only counted and logged; the promotions shown on
// screen are counted so that new promotion data can wait until none is.
// Process-wide, made on first use; main thread only.

#include <cstdint>
#include <string>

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

    // Promotion data that came while promotions were on screen waits here
    // until the last of them goes.
    void deferPromoData(const std::string& data);
    bool hasDeferredData() const { return m_hasDeferred; }
    // Takes the deferred data and applies it; nothing without any.
    void applyPromoData();
    int32_t appliedCount() const { return m_applied; }

private:
    PromoManager() = default;

    int32_t m_requests = 0;
    int32_t m_onScreen = 0;
    std::string m_deferred;
    bool m_hasDeferred = false;
    int32_t m_applied = 0;
};
