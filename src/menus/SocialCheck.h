#pragma once
// The check buttons of a share box: SocialCheck ("SocialCheck") stands for
// one social network and shows "ON" or "OFF"; SocialSelector
// ("SocialSelector") lines its visible checks up side by side, centred in
// its width, and answers which networks are on. Main thread only.

#include <string>
#include <vector>

#include "ui/YButton.h"

class SocialCheck : public YButton {
public:
    SocialCheck() = default;

    // The button's attributes, then "social_id".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // "ON" while the player is logged in to the network, else "OFF".
    void enter() override;
    // A press inside flips the state at once, before the release.
    bool touchDown(const ofPoint& point) override;

    // Whether the check shows "ON".
    bool isOn() const { return getState() == "ON"; }
    const std::string& socialId() const { return m_socialId; }
    void setSocialId(const std::string& id) { m_socialId = id; }

private:
    std::string m_socialId;
};

class SocialSelector : public Widget {
public:
    SocialSelector() = default;

    // Collects the visible direct checks and centres them in a row.
    void enter() override;
    // The networks of the checks that are on, in the checks' order.
    std::vector<std::string> onIds() const;
    const std::vector<SocialCheck*>& checks() const { return m_checks; }

private:
    std::vector<SocialCheck*> m_checks;
};
