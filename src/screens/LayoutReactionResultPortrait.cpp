/*
 * Builds and runs the portrait result screen. setupAnimation lays out one row per shown result,
 * each with an element icon over the elements area, a group tile that slides onto the groups area,
 * and a ray behind new elements, all added to "field" or to the screen itself. update advances the
 * game flow and the screen, then turns and grows the rays. closeToGame freezes everything and
 * posts the tiles' frames as "GROUPS_INITIAL". leave releases the ray picture, deletes the rows
 * and posts "END_REACTION" with the first group's name.
 */
#include "screens/LayoutReactionResultPortrait.h"
#include "screens/StatusBarControl.h"

#include "animation/EffectorWidgetRectangle.h"
#include "core/AppServices.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "screens/LayoutReaction.h"
#include "screens/PaneControllerWidget.h"
#include "ui/ParticleWidget.h"
#include "ui/YImage.h"
#include "utils/Geometry.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"

namespace {

// Midpoint of a frame with z set to zero; x 10 and width 40 give 30.
ofPoint centreOf(const ofRectangle& frame) {
    return ofPoint(frame.x + frame.width / 2.0f, frame.y + frame.height / 2.0f, 0.0f);
}

// A particle effect of the screen's system on the icon's pivot.
void addNewElementParticles(Widget& image, const std::string& file, int number) {
    // Each effect is named by the caller's running number, so effects added in one pass get
    // distinct names; it is entered before being moved onto the icon's transform anchor.
    auto* particles = new ParticleWidget();
    particles->setName(std::to_string(number));
    particles->file = file;
    particles->setOwned(true);
    image.addChild(particles, 0, true);
    particles->enter();
    const ofPoint& pivot = image.getTransform().getAnchor();
    particles->setPosition(pivot.x, pivot.y);
}

}  // namespace

// Rows still standing when no leave() came are deleted here too.
LayoutReactionResultPortrait::~LayoutReactionResultPortrait() { deleteRows(); }

Widget* LayoutReactionResultPortrait::createElementImage(Game::ElementInfo* element) {
    return new ElementImage(element);
}

// Deletes the element, group and ray of every row, then empties the list; called before a new
// layout, on leave and on destruction.
void LayoutReactionResultPortrait::deleteRows() {
    for (Row& row : m_rows) {
        delete row.element;
        delete row.group;
        delete row.ray;
    }
    m_rows.clear();
}

void LayoutReactionResultPortrait::setupAnimation(Game* game, Widget* groups, Widget* elements) {
    if (game) StatusBarControl::showPageOf(*this, game->gameType());
    ImageManager* images = mediaImages();
    // The ray picture comes from the layout value "rayName", or the default path; when it can't be
    // acquired the path is cleared so that leave() releases nothing.
    m_rayPath = getValue("rayName", "interface/new_element.png");
    m_rayPicture = images && !m_rayPath.empty() ? images->acquireImage(m_rayPath) : nullptr;
    if (!m_rayPicture) m_rayPath.clear();
    // The rays' growth is measured from this restart of the clock.
    m_clock = 0.0;

    // Cells are 80% of a group icon; if the row would be wider than the groups area, every cell
    // shrinks by the same factor. With icon 100, cw is 80; five results give 400, and a width of
    // 320 gives shrink 0.8, so cw becomes 64 and total becomes 320.
    const ofPoint cell = groupIconSize();
    float cw = 0.8f * cell.x;
    float ch = 0.8f * cell.y;
    const size_t n = m_shownResults.size();
    float total = static_cast<float>(n) * cw;
    const float groupsWidth = groups->getFrame().width;
    if (groupsWidth < total) {
        const float shrink = groupsWidth / total;
        cw *= shrink;
        ch *= shrink;
        total = groupsWidth;
    }
    deleteRows();
    // The first centre is half a cell plus half the spare width, which centres the row; width 320,
    // total 240 and cw 80 give gx = 40 + 40 = 80. Elements use their own area's width with the
    // same step.
    float gx = cw / 2.0f + (groupsWidth - total) / 2.0f;
    float ex = cw / 2.0f + (elements->getFrame().width - total) / 2.0f;
    Widget* field = findChild("field", true);
    // Without a "field" child the widgets go straight onto the screen.
    if (!field) field = this;
    const ofPoint icon = elementIconSize();
    const ofPoint elementsCentre = centreOf(elements->getFrame());
    const ofPoint groupsCentre = centreOf(groups->getFrame());

    for (const auto& [element, isNew] : m_shownResults) {
        auto* ray = new YImage();
        field->addChild(ray, 100, true);

        Widget* image = createElementImage(element);
        // Icons keep the element icon size, are never shrunk, and sit on the elements area's
        // vertical centre.
        image->setFrame(ofRectangle(ex - icon.x / 2.0f, elementsCentre.y - icon.y / 2.0f, icon.x, icon.y));
        field->addChild(image, 100, true);

        const ofRectangle end(gx - cw / 2.0f, groupsCentre.y - ch / 2.0f, cw, ch);
        // Every group picture comes in from the right.
        const ofRectangle start(end.x + groupsCentre.x, end.y, end.width, end.height);
        auto* group = new GroupImage(element->group, std::string());
        // The tile's name band carries the group's name.
        group->setShowText(true);
        group->enter();
        group->setFrame(start);
        field->addChild(group, 100, true);

        // Only new elements with a loaded picture get a visible ray, at full size and opacity.
        // rand15() / (RAND15_MAX + 1) lies in [0, 1), so the start angle lies in [0, 360).
        if (isNew && m_rayPicture) {
            ray->setTexture(m_rayPicture);
            const float w = m_rayPicture->getWidth();
            const float h = m_rayPicture->getHeight();
            const ofPoint centre = centreOf(image->getFrame());
            ray->setFrame(ofRectangle(centre.x - w / 2.0f, centre.y - h / 2.0f, w, h));
            ray->setScale(1.0f);
            ray->setAlpha(1.0f);
            ray->getTransform().setRotation(static_cast<float>(rand15()) / static_cast<float>(RAND15_MAX + 1) * 360.0f);
        } else {
            // Other rows keep an untextured ray with an empty frame; update skips it by its
            // missing texture.
            ray->setFrame(ofRectangle());
        }

        // Rows are pushed in the order of m_shownResults, so index i matches in both lists; the
        // particle loop below relies on this.
        m_rows.push_back(Row{image, group, ray});
        // The slide runs 200 ms with no delay and lives in m_effects, which draw() paints above
        // the screen.
        auto* slide = new EffectorWidgetRectangle();
        slide->setTarget(group);
        slide->from = start;
        slide->to = end;
        slide->delay = 0.0;
        slide->duration = 200.0;
        m_effects.add(slide, true);
        ex += cw;
        gx += cw;
    }

    // Every row whose element carries a new seen name gets an effect. The number runs across all
    // names, so two rows with the same name get numbers 0 and 1.
    const std::string particles = getValue("particleSystemName", std::string());
    int number = 0;
    for (const auto& [name, isNew] : m_seenNames) {
        if (!isNew) continue;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_shownResults[i].first->name == name) addNewElementParticles(*m_rows[i].element, particles, number++);
        }
    }
}

// The game flow is updated first, then the screen, then the rays. A ray turns 0.72 degrees per
// call rather than per millisecond, so 60 calls turn it 43.2 degrees.
void LayoutReactionResultPortrait::update(double& elapsedMs) {
    if (GameFlow* flow = currentGameFlow()) flow->update(elapsedMs);
    updateScreen(elapsedMs);
    for (Row& row : m_rows) {
        if (!row.ray || !row.ray->getTexture()) continue;
        float angle = row.ray->getTransform().getRotation() + 0.72f;
        normalizeAngle(angle);
        row.ray->getTransform().setRotation(angle);
        const float scale = row.ray->getTransform().getScale().x;
        // Scale is 1 + 0.5 per second since setup: 1.3 at 600 ms and 1.5 at 1000 ms. Once a ray
        // reaches 1.5 it stays there. The clock advances only after the rays, so the first frame
        // uses 0.
        row.ray->setScale(scale >= 1.5f ? 1.5f : static_cast<float>(1.0 + 0.5 * m_clock / 1000.0));
    }
    m_clock += elapsedMs;
}

void LayoutReactionResultPortrait::draw() {
    Layout::draw();
    m_effects.draw();
}

std::string LayoutReactionResultPortrait::groupsInitialText() const {
    std::string text;
    for (const Row& row : m_rows) {
        if (!text.empty()) text += "\n";
        // Two rows give "A,<frame>\nB,<frame>".
        text += row.group->getGroupName() + "," + rectangleToString(row.group->getFrame());
    }
    return text;
}

bool LayoutReactionResultPortrait::closeToGame(const std::vector<std::string>& params) {
    // Every row built by setupAnimation has a ray, so no null check is made.
    for (Row& row : m_rows) row.ray->setVisible(false);
    m_effects.clear();
    if (AppServices* services = appServices())
        services->getMessageQueue().addMessage("GROUPS_INITIAL", groupsInitialText());
    return LayoutReactionResult::closeToGame(params);
}

void LayoutReactionResultPortrait::leave() {
    ImageManager* images = mediaImages();
    // Releases the picture acquired in setupAnimation, only if it was acquired.
    if (images && !m_rayPath.empty()) images->releaseImage(m_rayPath);
    m_rayPicture = nullptr;
    m_rayPath.clear();
    Widget::leave();
    // The first group's name is read before deleteRows deletes the tiles; "END_REACTION" is posted
    // only if there were rows.
    const std::string firstGroup = m_rows.empty() ? std::string() : m_rows.front().group->getGroupName();
    const bool hadRows = !m_rows.empty();
    deleteRows();
    AppServices* services = appServices();
    if (hadRows && services) services->getMessageQueue().addMessage("END_REACTION", firstGroup);
    m_effects.clear();
    sendEventByName(event_return_to_game_from_reaction, this);
}
