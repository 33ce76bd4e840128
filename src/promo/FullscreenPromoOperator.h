#pragma once
// The full-screen promotion of the series' other games. The promotion
// manager hands it the content file of each promotion it has downloaded;
// showPromo offers the first whose file is there. Until the full-screen box
// exists, the offer is kept as the content shown last. Process-wide, made on
// first use; main thread only.

#include <string>
#include <vector>

class FullscreenPromoOperator {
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

private:
    FullscreenPromoOperator() = default;

    std::vector<std::string> m_promotions;
    std::string m_shownContent;
    int m_requests = 0;
};
