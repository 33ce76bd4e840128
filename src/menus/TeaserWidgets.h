#pragma once
// The small effects of the teaser screen, placed in its layout file like any
// widget: a white flash over the whole screen, two captions that move in and
// sway, a bobbing row of element icons that drops one icon at a time, icons
// flying along random curves, and an element icon named in the layout file.
// Times are seconds in the file and milliseconds here. The icons the rows
// make are their own children and die with them; main thread only.

#include <string>
#include <vector>

#include "core/Command.h"
#include "kit/ofxMSASpline2D.h"
#include "ui/Label.h"
#include "ui/Widget.h"
#include "widgets/ElementImage.h"

// "BlinkFullScreen": hidden after loading; each time it is made visible it
// covers the design area (the letterbox bars are left alone) with white
// that fades out over "time", then hides itself.
class BlinkFullScreen : public Widget {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Showing restarts the flash from full white; a flash of no length is
    // never shown, as it would have no alpha to fade from.
    void setVisible(bool visible) override;
    void update(double& elapsedMs) override;
    void drawSelf() override;

    double getRemaining() const { return m_remaining; }
    double getDuration() const { return m_duration; }

private:
    double m_remaining = 0.0;
    double m_duration = 0.0;
};

// What the two captions share: a clock that starts on entry and restarts
// with every new text, and a placement redone each frame while it runs.
class TeaserCaption : public Label {
public:
    void setText(bool localise, const std::string& text) override;
    void update(double& elapsedMs) override;

protected:
    // Starts the clock; the caption is entered first.
    void start();
    // Where the clock stands after a new text.
    virtual double restartTime() const = 0;
    // Position (and look) at the clock's time.
    virtual void place() = 0;

    double m_time = 0.0;
    bool m_started = false;
};

// "TeaserTextFromLeft": on entry and on every new text the caption comes in
// from one design width to the left over "move_time", slowing to its place,
// then sways about it ("amp", "speed").
class TeaserTextFromLeft : public TeaserCaption {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;

    float getRestX() const { return m_restX; }

private:
    double restartTime() const override { return -m_slideTime; }
    void place() override;

    double m_slideTime = 500.0;
    float m_speed = 0.0f;
    float m_amp = 5.0f;
    float m_restX = 0.0f;
};

// "TeaserTextAlpha": on entry and on every new text the caption fades from
// "from" to "to" over "duration" while it sways about its place.
class TeaserTextAlpha : public TeaserCaption {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;

private:
    double restartTime() const override { return 0.0; }
    void place() override;

    double m_duration = 0.0;
    float m_from = 0.0f;
    float m_to = 1.0f;
    float m_speed = 0.0f;
    float m_amp = 0.0f;
    float m_restX = 0.0f;
};

// "FloatingElements": a centred row of the icons of "elements" bobbing a
// quarter wave apart. The command "drop" lets the leftmost icon fall to the
// bottom and fade over "drop_time"; the rest of the row then slides back to
// the centre at one icon width a second.
class FloatingElements : public Widget, public CommandHandler {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Runs whether the row is shown or not.
    void update(double& elapsedMs) override;
    // "drop": an icon still falling goes at once; false when the row is
    // empty. Every other command: false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    const std::vector<ElementImage*>& getRow() const { return m_row; }
    ElementImage* getDropping() const { return m_dropping; }

private:
    float iconSize() const;
    float rowStart(size_t count) const;

    std::vector<ElementImage*> m_row;
    ElementImage* m_dropping = nullptr;
    double m_time = 0.0;
    double m_dropTime = 500.0;
    double m_dropStart = 0.0;
    float m_dropStartY = 0.0f;
    float m_amp = 7.0f;
    float m_speed = 2.0f;
};

// "ElementImage" in layout files: the element icon of "element".
class TeaserElementImage : public ElementImage {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
};

// "FlyingElements": the icons of "elements" fly from the left along curves
// of five points at random heights, each one design width behind the one
// before, over "time"; they rest at their last point afterwards. The flight
// runs only while the widget is shown and goes on where it stopped.
class FlyingElements : public Widget {
public:
    struct Flight {
        ElementImage* image;
        ofxMSASpline2D path;
    };

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void update(double& elapsedMs) override;

    const std::vector<Flight>& getFlights() const { return m_flights; }
    double getTime() const { return m_time; }

private:
    std::vector<Flight> m_flights;
    double m_time = 0.0;
    double m_duration = 5000.0;
};

// The names of an "elements" attribute: one comma-separated line with the
// double quote as quote character; empty cells are dropped.
std::vector<std::string> teaserElementNames(const TiXmlElement* element);

// A time in seconds of an attribute, in milliseconds; read as a double, so
// that "0.4" is exactly 400 ms. The default when missing or not a number.
double teaserMilliseconds(const TiXmlElement* element, const char* name, double defaultMs);
