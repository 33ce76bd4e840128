#pragma once
// The alphabetical element index: a scroll view of the opened elements as
// element icons, grouped by initial letter. Each group starts with a header
// naming its letters, followed by rows of icons that wrap at the index's
// width; a strip of numbered buttons that the host screen provides
// ("indexWidget") gets one label per group and glides the list to it.
// Touches on the icons go to a delegate the host chooses (the encyclopedia,
// or the landscape game widget that drags elements out of the index); a
// completed tap can also send the layout's "Command" with the element's name.
//
// The rows own their icons; `images` only points at them and is emptied
// whenever the rows go. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/Game.h"
#include "ui/ScrollView.h"
#include "ui/YButton.h"
#include "widgets/BaseElementImage.h"

class AlphabetWidget;
class ElementImage;
class Localization;

// One row of icons, laid out from left to right without gaps of its own.
class AlphabetLine : public Widget {
public:
    AlphabetLine() = default;
    // Children at (x, 0), x growing by each child's width; the frame becomes
    // (0, 0, the widths' sum, the tallest child).
    bool fitToChildren(bool visibleOnly) override;

    AlphabetWidget* owner = nullptr;
};

class AlphabetWidget : public ScrollView, public ElementImageDelegate, public YButtonDelegate {
public:
    using ElementSource = std::function<Game::ElementRefMap()>;

    AlphabetWidget() = default;
    ~AlphabetWidget() override;

    // The scroll view's attributes, then "header_class", "header_xml",
    // "header_label", "index_label_xml", "sound" and the child "Command".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Rebuilds, then the scroll view's enter.
    void enter() override;
    void leave() override;
    void removeAllItems() override;

    // Sends the layout's command with the element's name; nothing without one.
    virtual void chooseElement(const std::string& name);
    // Headers, rows and index labels made anew from the element source.
    virtual void rebuild();
    // elementSource's map when set; else the current game's opened elements;
    // without a current game, the elements opened in any main game that the
    // kids-safe setting lets show.
    virtual Game::ElementRefMap collectElements();

    // Empties the content, rebuilds, fits the view and sends
    // "e_alphabet_rebuild". Hosts call it after changing indexWidget or
    // elementSource.
    void refresh();
    // The visible icon that w covers most, compared in the content's space;
    // an icon wins only with a strictly greater, non-empty overlap. fraction
    // gets the overlap as a share of the winner's own area. Null when none.
    BaseElementImage* findOverlappedImage(Widget* w, float* fraction = nullptr);
    // An icon drawn with rand15() among all of them; null when there is none.
    BaseElementImage* randomImage();

    // --- ElementImageDelegate: forwarded to touchDelegate ---
    void elementTouchBegan(BaseElementImage* image, const ofPoint& point) override;
    // The point moves by how far the list scrolled since the touch began, so
    // the delegate sees the touch as if the list had stood still.
    void elementTouchMoved(BaseElementImage* image, const ofPoint& point) override;
    // Forwarded; a release inside the icon also chooses its element.
    void elementTouchEnded(BaseElementImage* image, const ofPoint& point) override;

    // --- YButtonDelegate: the index buttons "1", "2", ... ---
    void buttonClicked(YButton* button) override;

    const std::vector<BaseElementImage*>& getImages() const { return images; }
    const std::string& getHeaderFile() const { return headerFile; }
    const std::string& getChooseCommand() const { return chooseCommand; }
    const std::string& getIndexSound() const { return indexSound; }

    // Set by the hosts; not owned.
    Widget* indexWidget = nullptr;
    ElementImageDelegate* touchDelegate = nullptr;
    ElementSource elementSource;

    // The first UTF-8 character of text: a lead byte of 2 to 4 bytes takes
    // its sequence, never past the end of the text; any other byte stands
    // alone.
    static std::string firstCharacter(const std::string& text);

private:
    bool lexical() const;
    bool createHeader(const std::string& text);
    void setIndexLabel(int n, const std::string& text);
    bool addToRow(Game::ElementInfo* record, AlphabetLine* row);
    float standardIconWidth() const;

    std::string headerClass;
    std::string headerFile;
    std::string indexLabelFile;
    std::string headerLabelName;
    std::string indexSound;
    std::string chooseCommand;
    std::string chooseHandler;
    float touchStartContentY = 0.0f;
    std::vector<BaseElementImage*> images;
};
