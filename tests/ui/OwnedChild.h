#pragma once
// A named child of the given class, owned by its parent (deleted with it).

#include <string>

#include "ui/Widget.h"

template <class T>
T* addOwnedChild(Widget& parent, const std::string& name) {
    auto* child = new T();
    child->setName(name);
    child->setOwned(true);
    parent.addChild(child);
    return child;
}
