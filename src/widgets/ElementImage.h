#pragma once
// The element icon the player sees everywhere: a framed tile with the
// element's picture, its name as a caption below, and a frame that tells its
// display state (ghost, final, without pair). Every picture comes from the
// application's element images manager; the icon only picks records, places
// them and draws them, scaled uniformly to its frame.
//
// Records are looked up and the caption laid out only when the icon
// refreshes (a rebind, an enter, or a display state that changed); a steady
// frame draws what it kept. A bound record's state is derived again only
// when the game's marks version has moved since (game/ElementMarks.h), so a
// steady frame asks nothing about the element. A ghost with its ghost time
// set is the exception: it refreshes every frame.

#include <cstdint>
#include <string>
#include <vector>

#include "utils/ofTypes.h"
#include "media/TextLayout.h"
#include "widgets/BaseElementImage.h"

class ScalingImage;

// One drawing layer: a rectangle of a picture owned by the element images
// manager, drawn at its own size. No picture: nothing is drawn.
struct ElementImageLayer {
    ScalingImage* image = nullptr;
    ofRectangle rect;
};

class ElementImage : public BaseElementImage {
public:
    // Without element: the widget is named "empty".
    ElementImage();
    explicit ElementImage(const std::string& elementName, const std::string& widgetName = std::string());
    explicit ElementImage(Game::ElementInfo* record, const std::string& widgetName = std::string());
    ~ElementImage() override = default;

    virtual int32_t getDisplayState() const { return m_displayState; }
    // Stores the state the frame shows; nothing is refreshed. A bound record
    // decides the state again at the next refresh.
    virtual void setDisplayState(int32_t state) { m_displayState = state; }
    virtual bool getShowCaption() const { return m_showCaption; }
    // Takes effect at the next refresh.
    virtual void setShowCaption(bool show) { m_showCaption = show; }
    virtual void drawCaption();

    // Re-reads the pictures of the element and its state from the manager
    // and lays the caption out again.
    void refresh() override;
    // Shadow, frame, picture, caption, overflow, the selection when selected
    // and a quest element's extra picture, in that order, all mirrored by
    // the icon's flips; a transparent icon has neither shadow, frame nor
    // overflow. An icon whose frame picture has no width or height draws
    // nothing.
    void drawSelf() override;
    // Lays the caption out: the element's display name, wrapped into the
    // box under the picture in the state's colour, kept as runs until the
    // next refresh. A name that does not fit the box in the first caption
    // font (taller than the box, or a word cut where no break mark fits)
    // takes the second (level 1), and one that does not fit there either
    // the third (level 2).
    virtual void updateImages();

    const ElementImageLayer& getStateLayer() const { return m_stateLayer; }
    const ElementImageLayer& getPictureLayer() const { return m_pictureLayer; }
    const ElementImageLayer& getShadowLayer() const { return m_shadowLayer; }
    const ElementImageLayer& getOverflowLayer() const { return m_overflowLayer; }
    const ElementImageLayer& getSelectLayer() const { return m_selectLayer; }
    const ElementImageLayer& getAdditionLayer() const { return m_additionLayer; }
    const ofPoint& getPictureOffset() const { return m_pictureOffset; }
    const ofRectangle& getCaptionRect() const { return m_captionRect; }
    uint32_t getCaptionColor() const { return m_captionColor; }
    // The text under the picture, before wrapping.
    const std::string& getCaptionText() const { return m_captionText; }
    const std::vector<TextRun>& getCaptionRuns() const { return m_captionRuns; }
    // 0, 1 or 2: which caption font the caption is drawn in.
    int32_t getCaptionFontLevel() const { return m_captionFontLevel; }
    // The font of the caption's level, falling back to a larger one that
    // exists; null without fonts.
    ScalingFont* captionLevelFont() const;

    // The frame of the card's own shape, as large as fits inside the box,
    // centred in it: the card is drawn to cover its frame, so a frame of
    // another shape lets it stand out of the box. Without a frame picture
    // the frame is the box.
    void fitFrameInside(const ofRectangle& box);

    // How often any element image refreshed or laid its caption out in this
    // process, for checks that a steady frame does neither.
    static uint64_t refreshCount();
    static uint64_t captionLayoutCount();

protected:
    void drawLayer(const ElementImageLayer& layer, float x, float y);
    // The caption box, in the frame picture's units: as wide as the picture
    // plus 12, from 3 above the lower edge the picture would have in the
    // middle of the frame's margin; the picture stands above it.
    ofRectangle captionRect() const;
    // The new icon takes its frame picture's natural size.
    void fitFrameToBorder();

    ElementImageLayer m_stateLayer;
    ElementImageLayer m_pictureLayer;
    ElementImageLayer m_shadowLayer;
    ElementImageLayer m_additionLayer;
    ElementImageLayer m_selectLayer;
    ElementImageLayer m_substrateLayer;
    ElementImageLayer m_overflowLayer;
    ofPoint m_pictureOffset;
    ofRectangle m_captionRect;
    uint32_t m_captionColor = 0xFF000000u;
    std::string m_captionText;
    std::vector<TextRun> m_captionRuns;
    int32_t m_displayState = 2;
    // The marks version the display state was derived at.
    uint64_t m_marksVersion = 0;
    int32_t m_captionFontLevel = 0;
    bool m_showCaption = true;
};

// The display state of an element of the current game, under the final and
// non-paired markings as the settings have them now.
int32_t elementDisplayState(const Game::ElementInfo& element);
