/*
 * Every effect is driven by the milliseconds passed to update. The flash counts down, the captions
 * run a clock that place turns into position and alpha, the floating row bobs and drops its own
 * child icons, and the flying icons each sample a spline. Icon sizes come from the element image
 * manager's largest state image, and screen sizes come from the scaler's design size.
 */
#include "menus/TeaserWidgets.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kit/ofGraphics.h"
#include "media/ElementImagesManager2.h"
#include "media/ScreenScaler.h"
#include "utils/CSVParser.h"
#include "utils/Random15.h"
#include "utils/XmlHelpers.h"
#include "widgets/WidgetServices.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Zero when there are no widget services or no manager, which makes the icons zero wide.
ofPoint iconSizeOfManager() {
    WidgetServices* widgets = widgetServices();
    ElementImagesManager2* manager = widgets ? widgets->getElementImagesManager() : nullptr;
    return manager ? manager->largestStateImage : ofPoint();
}

}  // namespace

double teaserMilliseconds(const TiXmlElement* element, const char* name, double defaultMs) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return defaultMs;
    char* end = nullptr;
    // For example, "0.4" gives 400, "2s" gives 2000 because parsing stops at the "s", and "abc"
    // parses nothing and gives the default.
    const double seconds = std::strtod(text, &end);
    return end == text ? defaultMs : seconds * 1000.0;
}

std::vector<std::string> teaserElementNames(const TiXmlElement* element) {
    std::vector<std::string> names;
    const std::string line = xmlGetString(element, "elements", "");
    if (line.empty()) return names;
    CSVParser parser(',', '"');
    parser.parse(line);
    // Only the first row of the parse is used.
    if (!parser.table() || parser.table()->rowCount() == 0) return names;
    for (const std::string& cell : parser.table()->rows().front())
        if (!cell.empty()) names.push_back(cell);
    return names;
}

// --- BlinkFullScreen ---

void BlinkFullScreen::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    // The default of 0 makes a flash that is never shown.
    m_duration = teaserMilliseconds(element, "time", 0.0);
    // The base call is used, so loading does not start a flash.
    Widget::setVisible(false);
    m_remaining = 0.0;
}

void BlinkFullScreen::setVisible(bool visible) {
    if (visible && m_duration <= 0.0) {
        Widget::setVisible(false);
        return;
    }
    if (visible) m_remaining = m_duration;
    Widget::setVisible(visible);
}

void BlinkFullScreen::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (m_remaining <= 0.0) return;
    // For example, with a 400 ms flash and 16 ms frames it hides after 25 frames, clamped at 0.
    m_remaining -= elapsedMs;
    if (m_remaining <= 0.0) {
        m_remaining = 0.0;
        Widget::setVisible(false);
    }
}

void BlinkFullScreen::drawSelf() {
    if (m_duration <= 0.0) return;
    const ScreenScaler& scaler = ScreenScaler::instance();
    // For example, 100 ms left of 400 gives 0.25 × 255, which truncates to 63.
    const int alpha = static_cast<int>(std::clamp(m_remaining / m_duration, 0.0, 1.0) * 255.0);
    ofSetColor(255, 255, 255, alpha);
    // The design area, not the window: the letterbox bars stay as they are
    // while the screen flashes.
    scaler.drawRect(0.0f, 0.0f, static_cast<float>(scaler.designWidth), static_cast<float>(scaler.designHeight));
    // Opaque white again, so later drawing is not tinted.
    ofSetColor(255, 255, 255, 255);
}

// --- TeaserCaption ---

void TeaserCaption::start() {
    m_time = 0.0;
    m_started = true;
}

void TeaserCaption::setText(bool localise, const std::string& text) {
    Label::setText(localise, text);
    // A text set before start only changes the text.
    if (!m_started) return;
    m_time = restartTime();
    place();
}

void TeaserCaption::update(double& elapsedMs) {
    Label::update(elapsedMs);
    if (!m_started) return;
    m_time += elapsedMs;
    place();
}

// --- TeaserTextFromLeft ---

void TeaserTextFromLeft::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Label::loadFromXml(basePath, element);
    m_slideTime = teaserMilliseconds(element, "move_time", 500.0);
    m_amp = xmlGetFloat(element, "amp", 5.0f);
    m_speed = xmlGetFloat(element, "speed", 0.0f);
    // The rest place is taken from the frame at load, whereas TeaserTextAlpha takes it at entry.
    m_restX = m_frame.x;
}

void TeaserTextFromLeft::enter() {
    Label::enter();
    start();
}

void TeaserTextFromLeft::place() {
    double x;
    if (m_time < 0.0) {
        // u runs from -1 to 0. At -1 the sine of pi is 0 and the caption is one design width left;
        // at 0 it is at rest. Halfway, with a width of 1024, it is about 300 short, and it slows
        // as the sine flattens near pi/2.
        const double u = m_time / m_slideTime;
        const double width = ScreenScaler::instance().designWidth;
        x = m_restX - width * (1.0 - std::sin(kPi / 2.0 - u * kPi / 2.0));
    } else {
        // A speed of 1 makes one full sway every 2 seconds; the default speed of 0 holds it still.
        x = m_restX + m_amp * std::sin(m_speed * kPi * m_time / 1000.0);
    }
    setPosition(static_cast<float>(x), m_frame.y);
}

// --- TeaserTextAlpha ---

void TeaserTextAlpha::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Label::loadFromXml(basePath, element);
    m_duration = teaserMilliseconds(element, "duration", 0.0);
    m_from = xmlGetFloat(element, "from", 0.0f);
    m_to = xmlGetFloat(element, "to", 1.0f);
    m_amp = xmlGetFloat(element, "amp", 0.0f);
    m_speed = xmlGetFloat(element, "speed", 0.0f);
}

void TeaserTextAlpha::enter() {
    Label::enter();
    // Set before the first update, so the caption never shows at its layout alpha.
    setAlpha(m_from);
    m_restX = m_frame.x;
    start();
}

void TeaserTextAlpha::place() {
    const float alpha =
        m_time < m_duration ? m_from + (m_to - m_from) * static_cast<float>(m_time / m_duration) : m_to;
    setAlpha(alpha);
    setPosition(m_restX + m_amp * static_cast<float>(std::sin(m_speed * kPi * m_time / 1000.0)), m_frame.y);
}

// --- FloatingElements ---

float FloatingElements::iconSize() const { return iconSizeOfManager().x; }

float FloatingElements::rowStart(size_t count) const {
    // For example, a 500-wide frame with three 64-wide icons starts the row at 154.
    return std::floor((m_frame.width - iconSize() * static_cast<float>(count)) / 2.0f);
}

void FloatingElements::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    // Icons from an earlier load are taken off first.
    for (ElementImage* image : m_row) removeChild(image);
    m_row.clear();
    if (m_dropping) removeChild(m_dropping);
    m_dropping = nullptr;

    const std::vector<std::string> names = teaserElementNames(element);
    const float size = iconSize();
    // The card's own shape: a tile covers its frame, so a square frame was
    // a frame the tile stood out of.
    const ofPoint icon = iconSizeOfManager();
    // Because size is the manager's width, this gives the manager's height; a zero width falls
    // back to a square.
    const float height = icon.x > 0.0f ? size * icon.y / icon.x : size;
    float x = rowStart(names.size());
    for (const std::string& name : names) {
        auto* image = new ElementImage(name);
        image->setOwned(true);
        image->setFrame(ofRectangle(x, 0.0f, size, height));
        addChild(image, 0);
        m_row.push_back(image);
        x += size;
    }
    m_dropTime = teaserMilliseconds(element, "drop_time", 500.0);
    m_speed = xmlGetFloat(element, "speed", 2.0f);
    m_amp = xmlGetFloat(element, "amp", 7.0f);
    m_time = 0.0;
}

void FloatingElements::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    m_time += elapsedMs;
    if (!m_row.empty()) {
        const float start = rowStart(m_row.size());
        const float first = m_row.front()->getFrame().x;
        // The row only ever moves left. After a drop, the new front icon sits one icon right of
        // the old start, while the start for one icon fewer moves half an icon right. With 64-wide
        // icons that leaves 32 px, covered in half a second.
        if (first > start) {
            // Never past the centred place, whatever the frame's length.
            const float step = std::min(iconSize() * static_cast<float>(elapsedMs / 1000.0), first - start);
            for (ElementImage* image : m_row) image->setPosition(image->getFrame().x - step, image->getFrame().y);
        }
        for (size_t i = 0; i < m_row.size(); ++i) {
            const double phase = m_time / 1000.0 * kPi * m_speed + static_cast<double>(i) * kPi / 2.0;
            // y is set outright, not added to, and each icon is a quarter wave behind the one to
            // its left.
            m_row[i]->setPosition(m_row[i]->getFrame().x, m_amp * static_cast<float>(std::sin(phase)));
        }
    }
    if (m_dropping) {
        const float height = m_frame.height;
        // A drop of no length lands at once.
        const double p = m_dropTime > 0.0 ? (m_time - m_dropStart) / m_dropTime : 1.0;
        // Starts from the icon's bob height and reaches the frame's bottom at p 1; alpha falls
        // from 1 to 0 over the same span.
        const float y = m_dropStartY + (height - m_dropStartY) * static_cast<float>(p);
        m_dropping->setPosition(m_dropping->getFrame().x, y);
        m_dropping->setAlpha(static_cast<float>(1.0 - p));
        // The drop ends within one pixel of the bottom or when p reaches 1.
        if (height - 1.0f < y || p >= 1.0) {
            removeChild(m_dropping);
            m_dropping = nullptr;
        }
    }
}

bool FloatingElements::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)params;
    if (name != "drop") return false;
    // A drop still running is cut short.
    if (m_dropping) {
        removeChild(m_dropping);
        m_dropping = nullptr;
    }
    // Returns false after any cut, when there is nothing left to drop.
    if (m_row.empty()) return false;
    m_dropping = m_row.front();
    m_row.erase(m_row.begin());
    m_dropStart = m_time;
    m_dropStartY = m_dropping->getFrame().y;
    return true;
}

// --- TeaserElementImage ---

void TeaserElementImage::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    ElementImage::loadFromXml(basePath, element);
    // Only a present "element" attribute replaces the name set by the base.
    if (element && element->Attribute("element")) setElementName(element->Attribute("element"));
}

// --- FlyingElements ---

void FlyingElements::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    // Flights from an earlier load are taken off first.
    for (Flight& flight : m_flights) removeChild(flight.image);
    m_flights.clear();

    const ofPoint icon = iconSizeOfManager();
    const int iconWidth = static_cast<int>(icon.x);
    const ScreenScaler& scaler = ScreenScaler::instance();
    const int designWidth = static_cast<int>(scaler.designWidth);
    const float designHeight = static_cast<float>(scaler.designHeight);
    const std::vector<std::string> names = teaserElementNames(element);
    for (size_t i = 0; i < names.size(); ++i) {
        auto* image = new ElementImage(names[i]);
        image->setOwned(true);
        addChild(image, 0);
        image->setFrame(ofRectangle(0.0f, 0.0f, icon.x, icon.y));
        Flight flight{image, ofxMSASpline2D()};
        for (int k = 0; k < 5; ++k) {
            // With a design width of 1024 and 64-wide icons, the first icon's points lie at x
            // -128, 928, 1984, 3040 and 4096; each later icon's points lie 1024 further left.
            const int x = -static_cast<int>(i) * designWidth - 2 * iconWidth + k * (designWidth + iconWidth / 2);
            // With a design height of 768 this gives heights from 192 to 291.
            const float y = static_cast<float>(rand15() % 100) + designHeight * 0.25f;
            flight.path.addPoint(static_cast<float>(x), y);
        }
        const ofPoint start = flight.path.sampleAt(0.0f);
        // Placed at the start of its curve before the first update.
        image->setFrame(ofRectangle(start.x, start.y, icon.x, icon.y));
        m_flights.push_back(std::move(flight));
    }
    m_duration = teaserMilliseconds(element, "time", 5000.0);
}

void FlyingElements::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // While hidden, the clock stops.
    if (!isVisible()) return;
    m_time += elapsedMs;
    // A duration of 0 samples t 1 at once.
    const float t = m_duration > 0.0 ? static_cast<float>(m_time / m_duration) : 1.0f;
    for (Flight& flight : m_flights) flight.image->setPositionPoint(flight.path.sampleAt(t));
}
