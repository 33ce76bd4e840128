#pragma once
// The clickable picture of an element group: the group's tile from the
// group images manager drawn as a button, a "new" badge with the number of
// the group's unseen elements, a halo in the group's colour that fades in as
// the tile grows towards its full cell size, and the group's name as a
// caption. The play screens keep one per group; layout files place them as
// "GroupImage". The tile and the halo are held while the button's screen is
// entered; the badge follows the current game every frame.

#include <cstdint>
#include <string>
#include <vector>

#include "utils/ofTypes.h"
#include "media/TextLayout.h"
#include "ui/YButton.h"
#include "ui/YImage.h"

class GroupImagesManager;
class ScalingFont;
class ScalingImage;

class GroupImage : public YButton {
public:
    // The layout form: no group yet, and no badge even when one is asked for.
    GroupImage();
    // Named with the widget name, else the group name; the badge is shown and
    // the button takes the size of one cell of the group sheets.
    GroupImage(const std::string& groupName, const std::string& widgetName);
    ~GroupImage() override;

    // The button's attributes, then "group", "show_badge", "show_halo" and
    // "show_text".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;

    // Leaves and enters again when the name differs, so tile, colour and
    // caption follow the new group.
    void setGroupName(const std::string& name);
    const std::string& getGroupName() const { return m_groupName; }
    // Takes another group image's group, frame, alpha, rotation and flags.
    GroupImage* setGroup(GroupImage* other);

    void setShowBadge(bool show) { m_showBadge = show; }
    bool getShowBadge() const { return m_showBadge; }
    void setShowHalo(bool show) { m_showHalo = show; }
    bool getShowHalo() const { return m_showHalo; }
    void setShowText(bool show) { m_showText = show; }
    bool getShowText() const { return m_showText; }

    // The button, then the caption when it is shown.
    void enter() override;
    // Drops the caption fonts, which a language change replaces.
    void leave() override;
    // The tile, halo and caption.
    void drawSelf() override;
    // The button's pictures, then the group's tile; outside a landscape
    // layout set also the halo and the group's colour.
    void loadResources(bool async) override;
    void unloadResources() override;
    // The children, then the badge in the top right corner, scaled as the
    // button is against its first size.
    void layoutChildren() override;
    // The badge of the current game's new-element count, then the button.
    void update(double& elapsedMs) override;

    // The badge picture's path ("" for none); it is held while shown.
    void setBadgeImage(const std::string& path);
    const std::string& getBadgePath() const { return m_badgePath; }
    const YImage& getBadge() const { return m_badge; }
    ScalingImage* getHaloImage() const { return m_haloImage; }
    uint32_t getGroupColor() const { return m_groupColor; }
    // The halo's alpha, 0..1, at the button's present size.
    float haloAlpha() const;

    const ofRectangle& getCaptionRect() const { return m_captionRect; }
    uint32_t getCaptionColor() const { return m_captionColor; }
    const std::string& getCaptionText() const { return m_captionText; }
    bool isSmallCaption() const { return m_smallCaption; }
    ScalingFont* getCaptionFont() const { return m_captionFont; }
    ScalingFont* getSmallCaptionFont() const { return m_smallCaptionFont; }

    static constexpr const char* kHaloPath = "interface/group_select.png";

protected:
    // The group's name wrapped into the caption box, in the second font
    // when the first overflows it.
    void layoutCaption();
    // Under the tile's lower third, on the picture's band: 13/16 of the frame wide.
    ofRectangle captionRect() const;
    std::string captionText() const;
    // "group" and "veryverysmall" when the font set has the first, else
    // "medium" and "small".
    void loadCaptionFonts();
    void releaseBadge();
    // The size of one cell of the group sheets; 0 x 0 before they are read.
    static ofPoint cellSize();

private:
    // The badge takes its picture's size.
    class Badge : public YImage {
    public:
        Badge() { m_autoSize = true; }
    };

    std::string m_badgePath;
    Badge m_badge;
    std::string m_groupName;
    bool m_showBadge = true;
    bool m_showHalo = false;
    ScalingImage* m_haloImage = nullptr;
    uint32_t m_groupColor = 0xFFFFFFFFu;
    bool m_showText = false;
    ScalingFont* m_captionFont = nullptr;
    ScalingFont* m_smallCaptionFont = nullptr;
    ofRectangle m_captionRect;
    uint32_t m_captionColor = 0xFF000000u;
    std::string m_captionText;
    bool m_smallCaption = false;
    // The width the caption was last wrapped for; -1 before the first wrap.
    float m_captionWrapWidth = -1.0f;
    // The caption laid out in the rectangle it was laid out for, so that a
    // steady frame draws without laying it out again.
    std::vector<TextRun> m_captionRuns;
    ofRectangle m_captionRunsRect;
    bool m_captionRunsValid = false;
};
