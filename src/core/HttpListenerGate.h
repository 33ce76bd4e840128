#pragma once
// Stands in for an HTTP listener that may go away before its answers come:
// the client is given the gate, which forwards while the listener lives. The
// gate's lock is held for the whole forwarded call, so close() waits for an
// answer in progress; a listener must therefore never close its own gate from
// inside an answer.

#include "core/ofxHttpTypes.h"
#include "utils/Mutex.h"

class HttpListenerGate : public ofxHttpEventListener {
public:
    // Gates are never freed: the client may name one in a request queued long
    // before. A few bytes per listener ever made, reachable to the end.
    static HttpListenerGate* make(ofxHttpEventListener* target);

    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;
    // From now on answers reach nobody.
    void close();

private:
    explicit HttpListenerGate(ofxHttpEventListener* target) : m_target(target) {}

    Mutex m_lock;
    ofxHttpEventListener* m_target;
};
