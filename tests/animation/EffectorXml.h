#pragma once
// How the effector and action tests make what they run: the effector of a
// layout element's tag, read from the element (the factory keys must be
// entered, see FactoryKeysEnvironment.h), driven by the test's clock, and
// a delegate that counts the runs it is told have finished.

#include <tinyxml.h>

#include <memory>
#include <string>

#include "animation/EffectorWidget.h"

// The effector of the element's tag, read from the element; null for an
// unknown tag or text that is no element.
inline std::unique_ptr<EffectorWidget> fromXml(const std::string& xml) {
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    const TiXmlElement* root = doc.RootElement();
    if (!root) return nullptr;
    std::unique_ptr<EffectorWidget> e(createEffectorByName(root->Value()));
    if (e) e->load(root);
    return e;
}

// The effector as its own kind; null (and the effector gone) when it is another.
template <class T>
std::unique_ptr<T> as(std::unique_ptr<EffectorWidget> e) {
    T* typed = dynamic_cast<T*>(e.get());
    if (!typed) return nullptr;
    e.release();
    return std::unique_ptr<T>(typed);
}

inline void step(Effector& e, double ms) { e.update(ms); }

class CountingDelegate : public EffectorDelegate {
public:
    void effectorFinished(Effector* e) override {
        ++told;
        last = e;
    }
    int told = 0;
    Effector* last = nullptr;
};
