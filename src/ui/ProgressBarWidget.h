#pragma once
// A bar that shows a value by cropping two image children: the bar picture
// grows from one side as the value rises and the background covers exactly
// the part it leaves free, from the other side; an optional glow picture
// rides on the bar's end. The pictures are captured as laid out once, so
// every change crops from the same geometry and rounding never adds up.
// Configured by the "event" attribute and the widget's properties; values
// come from code or from the named event.

#include <string>

#include "core/EventListener.h"
#include "utils/ofTypes.h"
#include "ui/ProgressBar.h"
#include "ui/Widget.h"
#include "ui/YImage.h"

// An image child as it was laid out: its source rectangle and its frame.
struct ImageGeometry {
    WidgetHandle<YImage> image;
    ofRectangle source;
    ofRectangle frame;

    // Empty for a null image.
    static ImageGeometry capture(YImage* image);
};

// Crops the captured image to the fraction f of its extent in the direction
// it grows (0 upwards from its bottom, 1 rightwards from its left, 2
// downwards from its top, 3 leftwards from its right): the source shrinks
// with the frame, so the picture is cut, not squeezed. Nothing for an empty
// geometry.
void applyFraction(const ImageGeometry& geometry, float f, int direction);

class ProgressBarWidget : public Widget, public ProgressBar, public EventListener {
public:
    enum Direction { kNorth = 0, kEast = 1, kSouth = 2, kWest = 3 };

    ProgressBarWidget() = default;
    ~ProgressBarWidget() override;

    // Both bases name a getValue: the property table's and the bar's.
    using StringStringProperty::getValue;
    using ProgressBar::getValue;

    // The widget's attributes, then "event".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Captures the pictures when "needInit" asks for it, crops them for the
    // value and starts listening for the event.
    void enter() override;
    void willDisappear() override;
    bool onEvent(Event* event) override;
    // Re-crops the bar and the background and moves the glow.
    void onValueChanged() override;
    // The pictures back to their captured rectangles and frames, the glow
    // placed as the value would place it.
    void restoreGeometry();

    int getDirection() const { return m_direction; }
    const std::string& getEventName() const { return m_eventName; }
    const ImageGeometry& getBar() const { return m_bar; }
    const ImageGeometry& getBackground() const { return m_bkg; }

private:
    void captureImages();
    void placeGlow();

    ImageGeometry m_bkg;
    ImageGeometry m_bar;
    WidgetHandle<YImage> m_glow;
    ofPoint m_glowOffset;
    int m_direction = kNorth;
    std::string m_eventName;
    bool m_listening = false;
};
