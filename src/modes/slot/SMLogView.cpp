/*
 * Rebuilds the log list from the log's records on entering and whenever the log announces a
 * change, listening only between enter and leave.
 */
#include "modes/slot/SMLogView.h"

#include <tinyxml.h>

#include <deque>

#include "core/EventManager.h"
#include "modes/slot/SMLog.h"
#include "modes/slot/SMLogItem.h"
#include "utils/StringUtils.h"

SMLogView::~SMLogView() {
    // The event manager may already be gone at shutdown, so removal happens only while it lives.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void SMLogView::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    ScrollView::loadFromXml(basePath, element);
    if (const std::string* item = element->Attribute(std::string("item")))
        m_itemTemplate = resolveRelativePath(basePath, *item);
    if (const std::string* empty = element->Attribute(std::string("empty"))) m_emptyNote = *empty;
}

void SMLogView::enter() {
    ScrollView::enter();
    rebuild();
    EventManager::instance()->addListener(e_sm_log_change, this);
}

void SMLogView::leave() {
    EventManager::instance()->removeListener(this);
    ScrollView::leave();
}

bool SMLogView::onEvent(Event* event) {
    if (event && event->name == e_sm_log_change) {
        rebuild();
        // Answering false lets other listeners hear the same change.
        return false;
    }
    return ScrollView::onEvent(event);
}

void SMLogView::rebuild() {
    removeAllItems();
    // A row's entering could reach the log; the copy keeps the walk safe.
    const std::deque<SMLogRecord> records = SMLog::instance().records();
    Widget* parent = getParent();
    // Looked up only among the parent's direct children; with no parent or no "empty" name, the
    // note is left as it is.
    if (Widget* note = parent && !m_emptyNote.empty() ? parent->findChild(m_emptyNote, false) : nullptr)
        note->setVisible(records.empty());
    // Without a template the note still updates, but no rows are made.
    if (m_itemTemplate.empty()) return;
    for (const SMLogRecord& record : records) {
        auto* item = new SMLogItem(record);
        item->loadFromFile(m_itemTemplate);
        item->setOwned(true);
        item->enter();
        addChild(item, 100, false);
    }
    getContent()->addChild(nullptr, 0, true);
    fitToChildren(false);
}
