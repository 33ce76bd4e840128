/*
 * Each gate forwards HTTP answers to its listener under its own lock until close() clears the
 * target; make() keeps every gate ever made.
 */
#include "core/HttpListenerGate.h"

#include <vector>

HttpListenerGate* HttpListenerGate::make(ofxHttpEventListener* target) {
    // The list only keeps the gates reachable; its lock serialises calls to make() from several
    // threads.
    static Mutex s_lock;
    static auto* s_gates = new std::vector<HttpListenerGate*>();
    ScopedLock lock(s_lock);
    s_gates->push_back(new HttpListenerGate(target));
    return s_gates->back();
}

void HttpListenerGate::newResponse(ofxHttpResponse& response) {
    ScopedLock lock(m_lock);
    if (m_target) m_target->newResponse(response);
}

void HttpListenerGate::newError(ofxHttpResponse& response) {
    ScopedLock lock(m_lock);
    if (m_target) m_target->newError(response);
}

void HttpListenerGate::close() {
    ScopedLock lock(m_lock);
    m_target = nullptr;
}
