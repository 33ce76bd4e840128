#pragma once
// The credits screen ("LayoutCredits"): an endless slide show of the credits
// of "credits/credits.xml". Each credit is a reaction, in which the icons of
// its two elements fly together, followed by a stage that shows its own
// layout with the credit's names for five seconds; a click on the current
// item moves on. The screen also shows a line naming the build and device,
// a button to the support page and, by a setting, the series' banners. Made
// and owned by the screen registry; it owns its items. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "animation/EffectorChain.h"
#include "game/ElementTable.h"
#include "game/Game.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

class ElementImage;
class ElementImagesManager2;

namespace Credits {

// One slide: it takes every press inside its bounds for itself and says when
// it has finished.
class Base : public Widget {
public:
    explicit Base(const std::string& name) : Widget(name) {}
    bool touchDown(const ofPoint& point) override;
    virtual bool isFinished() const { return m_finished; }

protected:
    bool m_finished = false;
};

// The icons of two elements fly from the sides of the container's "field"
// into its middle in one second, with a whoosh.
class Reaction : public Base {
public:
    static constexpr double kDurationMs = 1000.0;

    Reaction(ElementImagesManager2* sizes, const std::string& first, const std::string& second);
    ~Reaction() override;

    void enter() override;
    void leave() override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsedMs) override;

    const std::string& getFirst() const { return m_first; }
    const std::string& getSecond() const { return m_second; }
    ElementImage* getFirstImage() const { return m_firstImage; }
    ElementImage* getSecondImage() const { return m_secondImage; }

private:
    void dropImages();

    ElementImagesManager2* m_sizes;
    std::string m_first;
    std::string m_second;
    ElementImage* m_firstImage = nullptr;
    ElementImage* m_secondImage = nullptr;
    EffectorChain m_chain;
};

// The credit's own layout, its labels "name1", "name2" ... filled with the
// names, for five seconds.
class Stage : public Base {
public:
    static constexpr double kShownMs = 5000.0;

    Stage(const std::string& xml, const std::string& title, const std::vector<std::string>& names);

    void enter() override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsedMs) override;

    const std::string& getTitle() const { return m_title; }
    const std::vector<std::string>& getNames() const { return m_names; }

private:
    std::string m_xml;
    std::string m_title;
    std::vector<std::string> m_names;
    double m_time = 0.0;
};

}  // namespace Credits

class LayoutCredits : public Layout, public YButtonDelegate {
public:
    LayoutCredits();
    ~LayoutCredits() override;

    // Reads the credits' elements and the credits once, then starts at the
    // first item.
    void enter() override;
    // The current item leaves; the items stay for the next entry.
    void leave() override;
    // Moves on to the next item, after the last to the first, once the
    // current one has finished.
    void update(double& elapsedMs) override;
    // "feedback_please" opens the support page.
    void buttonClicked(YButton* button) override;

    const std::vector<std::unique_ptr<Credits::Base>>& getItems() const { return m_items; }
    Credits::Base* currentItem() const;
    const std::string& getProductText() const { return m_productText; }
    const ElementTable& getElementTable() const { return m_elementTable; }

private:
    void readElements();
    void readCredits();
    void place(Credits::Base* item);

    std::vector<std::unique_ptr<Credits::Base>> m_items;
    size_t m_cursor = 0;
    WidgetHandle<Widget> m_container;
    ElementTable m_elementTable;
    Game::ElementMap m_elementRecords;
    Game::ElementRefMap m_elementRefs;
    std::string m_productText;
};
