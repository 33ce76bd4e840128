/*
 * Maps the eased progress onto an index into the frame list, clamped at both ends, and hands that
 * frame to the target when it is an AnimatedImage; load reads the list from the layout element.
 */
#include "animation/ActionAniImage.h"

#include <tinyxml.h>

#include "ui/AnimatedImage.h"
#include "utils/XmlHelpers.h"

void ActionAniImage::apply(float progress) {
    auto* image = dynamic_cast<AnimatedImage*>(typed());
    if (!frames.empty() && image) {
        // With four frames last is 3: progress 0.5 truncates to index 1, and only progress 1.0
        // reaches index 3.
        const int last = static_cast<int>(frames.size()) - 1;
        // A curve that overshoots (the bounce) must not reach past the list.
        int i = static_cast<int>(static_cast<float>(last) * progress);
        if (i > last) i = last;
        if (i < 0) i = 0;
        image->setFrame(frames[static_cast<size_t>(i)]);
    }
    // Finishing does not depend on the target being an image, so any target still lets the action
    // end.
    if (endReached()) m_finished = true;
}

bool ActionAniImage::load(const TiXmlElement* element) {
    Action::load(element);
    frames.clear();
    if (!element) return true;
    for (const TiXmlElement* child = element->FirstChildElement("Frame"); child;
         child = child->NextSiblingElement("Frame"))
        frames.push_back(xmlGetInt(child, "idx", 0));
    return true;
}
