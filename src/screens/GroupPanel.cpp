/*
 * Keeps the opened group's image with its element images, the selection and its wobble, the group
 * grid's image map, and the grid shape table. GroupPanel owns its element images through unique
 * pointers, and each one leaves before it is destroyed, whether the panel is cleared, closed,
 * copied over or destroyed. ElementSelection holds only a panel pointer and an index, so it looks
 * its image up again on each call and finds nothing once the index is past the list's end. The
 * clone functions copy frame, alpha and rotation through copyLook and return entered images, and
 * copyGroupImageMap is built on them.
 */
#include "screens/GroupPanel.h"

#include <cmath>

namespace {

// Only a changed rotation marks the matrix dirty, so a still image costs a
// steady frame nothing.
void setRotation(Widget& widget, float degrees) {
    if (widget.getTransform().getRotation() != degrees) widget.getTransform().setRotation(degrees);
}

// Rotation goes through setRotation, so an unchanged angle leaves the transform alone; scale is
// not copied here.
void copyLook(Widget& target, Widget& source) {
    target.setFrame(source.getFrame());
    target.setAlpha(source.getAlpha());
    setRotation(target, source.getTransform().getRotation());
}

}  // namespace

// --- GroupPanel ---

GroupPanel::GroupPanel() = default;

GroupPanel::~GroupPanel() { clearElements(); }

void GroupPanel::close() {
    // Only an open panel renames its group image, since a closed one's name is already empty.
    if (isOpen()) m_groupImage.setGroupName(std::string());
    clearElements();
}

void GroupPanel::clearElements() {
    for (Entry& entry : m_elements)
        if (entry.image) {
            // leave comes before reset, so no image is destroyed while still entered.
            entry.image->leave();
            entry.image.reset();
        }
    m_elements.clear();
}

ElementImage* GroupPanel::findElementImage(const std::string& name) const {
    for (const Entry& entry : m_elements)
        if (entry.name == name) return entry.image.get();
    return nullptr;
}

ElementImage* GroupPanel::elementImageAt(uint32_t index) const {
    return index < m_elements.size() ? m_elements[index].image.get() : nullptr;
}

std::string GroupPanel::elementNameAt(uint32_t index) const {
    // An out-of-range index gives an empty name, which select then stores as the selection's
    // element name.
    return index < m_elements.size() ? m_elements[index].name : std::string();
}

int32_t GroupPanel::indexOfElement(const std::string& name) const {
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t GroupPanel::elementIndexAt(const ofPoint& point) const {
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const ElementImage* image = m_elements[i].image.get();
        // Entries without an image are skipped, so a null slot never matches a point.
        if (image && image->getFrame().inside(point.x, point.y)) return static_cast<int32_t>(i);
    }
    return -1;
}

void GroupPanel::enter() {
    m_groupImage.enter();
    for (Entry& entry : m_elements)
        if (entry.image) entry.image->enter();
}

void GroupPanel::leave() {
    m_groupImage.leave();
    for (Entry& entry : m_elements)
        if (entry.image) entry.image->leave();
}

void GroupPanel::copyElementsFrom(const GroupPanel& other) {
    // Copying from itself returns early, because clearElements would otherwise destroy the very
    // images it is about to clone.
    if (&other == this) return;
    clearElements();
    m_elements.reserve(other.m_elements.size());
    for (const Entry& entry : other.m_elements)
        m_elements.push_back({entry.name, entry.image ? cloneElementImage(*entry.image) : nullptr});
}

// --- ElementSelection ---

ElementImage* ElementSelection::selectedImage() const {
    // The index is read through the panel on every call, so an index of -1, or one past a shrunken
    // list, gives null rather than a stale image.
    return m_panel ? m_panel->elementImageAt(static_cast<uint32_t>(m_index)) : nullptr;
}

void ElementSelection::select(GroupPanel* panel, int32_t index) {
    m_panel = panel;
    m_index = index;
    m_elementName = panel ? panel->elementNameAt(static_cast<uint32_t>(index)) : std::string();
    // A newly selected image starts straight, and its swing comes from later update calls.
    if (ElementImage* image = selectedImage()) setRotation(*image, 0.0f);
}

void ElementSelection::clear() {
    // The image is straightened before the index is dropped, because selectedImage cannot find it
    // afterwards.
    if (ElementImage* image = selectedImage()) setRotation(*image, 0.0f);
    m_index = -1;
    m_panel = nullptr;
}

void ElementSelection::update(double runningMs) {
    if (!m_panel || m_index < 0) return;
    if (ElementImage* image = selectedImage()) setRotation(*image, wobbleRotation(runningMs));
}

float wobbleRotation(double runningMs) {
    // runningMs / 1000 * 18π radians gives one full sine period every 1/9 second; for example,
    // 27.78 ms gives π/2 and so +5 degrees.
    const auto angle = static_cast<float>(runningMs / 1000.0 * 18.0 * M_PI);
    float degrees = 5.0f * std::sin(angle);
    // A negative swing is stored as its equivalent below 360, so -5 becomes 355.
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees;
}

// --- Image maps ---

std::unique_ptr<GroupImage> cloneGroupImage(GroupImage& image) {
    // The clone is built from the group name alone; the flags are copied one by one, and the
    // effects load before it enters.
    auto clone = std::make_unique<GroupImage>(image.getGroupName(), std::string());
    copyLook(*clone, image);
    clone->setShowBadge(image.getShowBadge());
    clone->setShowHalo(image.getShowHalo());
    clone->setShowText(image.getShowText());
    clone->loadEffects();
    clone->enter();
    return clone;
}

std::unique_ptr<ElementImage> cloneElementImage(ElementImage& image) {
    auto clone = std::make_unique<ElementImage>(image.getElementInfo());
    copyLook(*clone, image);
    clone->enter();
    return clone;
}

void clearGroupImageMap(GroupImageMap& map) {
    for (auto& entry : map)
        if (entry.second) {
            entry.second->leave();
            entry.second.reset();
        }
    map.clear();
}

void copyGroupImageMap(GroupImageMap& target, const GroupImageMap& source) {
    if (&target == &source) return;
    clearGroupImageMap(target);
    for (const auto& entry : source) {
        if (!entry.second) continue;
        // operator[] creates the slot under the same name, so the target ends with the source's
        // keys, minus those whose image is null.
        std::unique_ptr<GroupImage>& slot = target[entry.first];
        slot = cloneGroupImage(*entry.second);
        // update takes its argument by reference, hence the named zero variable.
        double zero = 0.0;
        slot->update(zero);
    }
}

GroupGridShape groupGridColumnsAndScale(uint32_t count, int variant) {
    struct Row {
        uint32_t last;
        GroupGridShape side;
        GroupGridShape full;
    };
    // Each row covers the counts above the previous row's last, up to its own: 11 images fall in
    // the row for 12, giving 3 columns at 0.6 for the full grid and 2 at 0.5 for the side grid.
    static const Row kRows[] = {
        {4, {1, 0.7f}, {1, 0.7f}},    {8, {2, 0.6f}, {2, 0.6f}},    {10, {2, 0.6f}, {3, 0.6f}},
        {12, {2, 0.5f}, {3, 0.6f}},   {15, {3, 0.5f}, {3, 0.6f}},   {18, {3, 0.5f}, {4, 0.6f}},
        {19, {3, 0.42f}, {4, 0.6f}},  {26, {3, 0.42f}, {4, 0.5f}},  {27, {3, 0.42f}, {4, 0.46f}},
    };
    for (const Row& row : kRows)
        if (count <= row.last) return variant == 1 ? row.full : row.side;
    // Counts above 27 fall through to these two shapes.
    return variant == 1 ? GroupGridShape{4, 0.46f} : GroupGridShape{3, 0.38f};
}
