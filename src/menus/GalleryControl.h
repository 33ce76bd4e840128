#pragma once
// The page-dot row of a gallery ("GalleryControl"): a "prev" button, one dot
// per gallery item and a "next" button, built from small layout files each
// time the control enters. The dot of the current item shows its child "on",
// the others their child "off"; the buttons step the gallery. The gallery is
// found by a widget path from the control ("scroll"); without one the
// control hides. Owned by its parent; main thread only.

#include <string>
#include <vector>

#include "ui/Widget.h"
#include "ui/YButton.h"

class GalleryWidget;

class GalleryControl : public Widget, public YButtonDelegate {
public:
    // The widget attributes, then "scroll", "dot", "offset", "prev", "next".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Finds the gallery and builds the row anew for its item count, then
    // centres itself in its parent.
    void enter() override;
    // Follows the gallery's current item.
    void update(double& elapsedMs) override;
    // "prev" and "next" step the gallery.
    void buttonClicked(YButton* button) override;
    // "on" on the dot of the item shown, "off" on the others.
    void refreshDots();

    GalleryWidget* gallery() const { return m_gallery.get(); }
    const std::vector<Widget*>& dots() const { return m_dots; }
    YButton* prevButton() const { return m_prev; }
    YButton* nextButton() const { return m_next; }
    int shownIndex() const { return m_shownIndex; }

private:
    void removeBuilt();
    // Enters a made part and adds it at (x, y).
    void place(Widget* part, float x, float y);

    std::string m_scrollPath;
    std::string m_dotFile;
    float m_gap = 0.0f;
    std::string m_prevFile;
    std::string m_nextFile;
    YButton* m_prev = nullptr;
    YButton* m_next = nullptr;
    std::vector<Widget*> m_dots;
    WidgetHandle<GalleryWidget> m_gallery;
    int m_shownIndex = -1;
};
