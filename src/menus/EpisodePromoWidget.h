#pragma once
// A promotion card on an episode menu: image, header, body and a button,
// filled at every enter with the next entry of its kind ("promo_type":
// "episodes_episodes", "episodes_quests", "episodes_puzzles"; any other
// kind is offered the promotions for all episodes only) and hidden when
// there is none. Its shown statistic goes once per enter, when the card's
// centre has stayed strictly inside the design rectangle for half a second
// (scrolled out, the time starts again); its button opens the link, then
// sends the click statistic. Children "promo_image", "promo_header",
// "promo_body" and "promo_button" are found in its subtree, each optional.
// Layout key "EpisodePromoWidget". Main thread only.

#include <string>

#include "menus/PromoPicture.h"
#include "promo/PromoManager.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

struct EpisodePromoEntry;

class EpisodePromoWidget : public Widget, public YButtonDelegate {
public:
    static constexpr double kShownAfterSeconds = 0.5;

    EpisodePromoWidget() = default;
    ~EpisodePromoWidget() override = default;

    // 2 episodes, 3 quests, 4 puzzles, 0 any other type.
    static int kindOfType(const std::string& promoType);

    // The widget's attributes, then "promo_type".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Picks the next entry and fills the card, or hides it.
    void enter() override;
    // Forgets the entry and gives back its count and picture.
    void leave() override;
    void update(double& elapsedMs) override;
    void buttonClicked(YButton* button) override;

    int getKind() const { return m_kind; }
    const EpisodePromoEntry* getEntry() const { return m_entry; }
    bool isShownSent() const { return m_shownSent; }
    double getOnScreenSeconds() const { return m_onScreenSeconds; }
    bool isCounted() const { return m_onScreen.counted(); }

private:
    bool centreInsideDesign();

    int m_kind = 0;
    EpisodePromoEntry* m_entry = nullptr;
    bool m_shownSent = false;
    double m_onScreenSeconds = 0.0;
    PromoOnScreenShare m_onScreen;
    PromoPicture m_picture;
};
