#pragma once
// The full-screen promotion of the series' other games. The promotion
// manager hands it the content file of each promotion it has downloaded;
// showPromo offers the first whose file is there. Until the full-screen box
// exists, the offer is kept as the content shown last. A completed quest
// ("event_quest_completed") asks for the offer. Process-wide, made on first
// use (the application makes it while loading); main thread only.

#include <string>
#include <vector>

#include "core/EventListener.h"

class FullscreenPromoOperator : public EventListener {
public:
    static FullscreenPromoOperator& instance();

    // A promotion whose content lives at the path (in the documents folder).
    void addPromotion(const std::string& contentPath);
    void clearPromotions();

    // Shows the box of the first promotion whose content file exists; nothing
    // when there is none.
    void showPromo();

    // How often a promotion was asked for, and the content shown last ("" for none).
    int requestCount() const { return m_requests; }
    const std::string& shownContent() const { return m_shownContent; }
    void resetShown();

    // A completed quest shows the promotion; never consumes the event.
    bool onEvent(Event* event) override;

private:
    FullscreenPromoOperator();

    std::vector<std::string> m_promotions;
    std::string m_shownContent;
    int m_requests = 0;
};
