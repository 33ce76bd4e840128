/*
 * Shows the element a hint reveals. On entry it takes the element name from the message queue, or
 * the name remembered from the last visit, puts a fresh ElementImage under the "result" picture
 * and fills the "whatif" sentence with the translated name. Each update turns the "glow" image and
 * pulses "e1" and "e2" out of step, driven by a clock that restarts at zero on every entry. leave
 * takes the picture out again.
 */
#include "screens/LayoutHint1.h"

#include <cmath>

#include "core/AppServices.h"
#include "core/SimpleMessageQueue.h"
#include "media/Localization.h"
#include "shop/BoxServices.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/Geometry.h"
#include "utils/Placeholders.h"
#include "widgets/ElementImage.h"

namespace {

const char kHint1Element[] = "HINT_ELEMENT";
const char kLastElementName[] = "lastElementName";
constexpr float kHalfPi = 1.5707964f;
// Added on every update, so a full turn takes 360 / 0.72 = 500 updates.
constexpr float kGlowStepDegrees = 0.72f;

}  // namespace

LayoutHint1::LayoutHint1() = default;

LayoutHint1::~LayoutHint1() = default;

void LayoutHint1::enter() {
    Widget::enter();
    m_firstPulse = nullptr;
    m_secondPulse = nullptr;
    m_runningTime = 0.0;
    m_firstPhase = 0.0f;
    // A quarter cycle behind the first pulse, which is 300 ms at the pulse rate below.
    m_secondPhase = kHalfPi;

    AppServices* services = appServices();
    m_elementName = services ? services->getMessageQueue().popMessage(kHint1Element) : std::string();
    // A newly hinted element is remembered as a property, so a later entry with no message waiting
    // shows the same element again.
    if (!m_elementName.empty())
        StringStringProperty::set(kLastElementName, m_elementName);
    else
        m_elementName = getValue(kLastElementName, std::string());

    // A second entry without a leave in between must not stack pictures.
    if (m_resultImage) {
        if (Widget* holder = m_resultImage->getParent()) holder->removeChild(m_resultImage);
        m_resultImage = nullptr;
    }
    auto* result = dynamic_cast<YImage*>(findChild("result", true));
    if (result && !m_elementName.empty()) {
        m_resultImage = new ElementImage(m_elementName);
        m_resultImage->setOwned(true);
        result->addChild(m_resultImage, 0, true);
        m_resultImage->enter();
    }

    if (auto* whatIf = dynamic_cast<Label*>(findChild("whatif", true))) {
        // Read only on the first entry, because every entry replaces the label's text with the
        // filled sentence.
        if (!m_whatIfRead) {
            m_whatIfFormat = Localization::textFor(whatIf->getText());
            m_whatIfRead = true;
        }
        const std::string name = Localization::textFor(m_elementName);
        // The sentence comes from a translation: filled, never used as a format.
        whatIf->setText(false, formatPrintfPlaceholders(m_whatIfFormat, {name}));
    }
}

void LayoutHint1::leave() {
    if (m_resultImage) {
        // An image still in the tree is taken out through its parent; only a detached one is
        // deleted here.
        if (Widget* holder = m_resultImage->getParent())
            holder->removeChild(m_resultImage);
        else
            delete m_resultImage;
        m_resultImage = nullptr;
    }
    Widget::leave();
}

void LayoutHint1::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    animate();
    m_runningTime += elapsedMs;
}

void LayoutHint1::animate() {
    if (auto* glow = dynamic_cast<YImage*>(findChild("glow", true))) {
        float rotation = glow->getTransform().getRotation() + kGlowStepDegrees;
        normalizeAngle(rotation);
        if (rotation != glow->getTransform().getRotation()) glow->getTransform().setRotation(rotation);
    }
    if (!m_firstPulse) m_firstPulse = findChild("e1", true);
    if (!m_secondPulse) m_secondPulse = findChild("e2", true);
    const auto t = static_cast<float>(m_runningTime);
    for (auto [widget, phase] : {std::pair<Widget*, float>{m_firstPulse, m_firstPhase}, {m_secondPulse, m_secondPhase}}) {
        if (!widget) continue;
        // One cycle lasts 1200 ms of running time. The scale swings between 0.7 and 1.2, since 1 +
        // sin lies in 0..2.
        const float angle = t * kHalfPi / 300.0f + phase;
        widget->setScale(0.7f + 0.25f * (1.0f + std::sin(angle)));
    }
}

bool LayoutHint1::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)params;
    // Any non-empty command counts as handled, even when it is not "back".
    if (name.empty()) return false;
    if (name == "back") {
        BoxServices* boxes = boxServices();
        if (boxes && boxes->getChangeWidgetController().backEnabled)
            boxes->getChangeWidgetController().requestChange(ChangeWidgetController::kBack);
    }
    return true;
}
