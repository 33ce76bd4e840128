#pragma once
// The browser module's one entry point, in C. The module links the desktop's
// web engine (WebKitGTK) and is loaded only when the first browser window is
// made (BrowserModule), so a game that never opens one neither maps the
// engine nor pays for it at start. It is built without the sanitizers its
// host may run under, and nothing but plain C values crosses between them.
//
// Everything runs on the thread that started the module (the game's main
// thread); the toolkit's events are dispatched only inside pump.

#ifdef __cplusplus
extern "C" {
#endif

#define PK_BROWSER_API_VERSION 2
#define PK_BROWSER_API_ENTRY "pk_browser_api"

typedef struct PkBrowserWindow PkBrowserWindow;

// What one window reports. Texts are UTF-8 and live for the call only.
typedef struct PkBrowserEvents {
    void* context;
    // Before a frame leaves for url; 0 cancels that navigation and the frame
    // stays on its page.
    int (*beforeNavigate)(void* context, const char* url);
    // The main frame committed to url.
    void (*navigateComplete)(void* context, const char* url);
    // A loaded document's body as HTML: the main frame's, then each frame's
    // that the page's own origin may read.
    void (*documentComplete)(void* context, const char* bodyHtml);
    // The main frame's page answered an HTTP error status, or the engine
    // could not load it (its own error code).
    void (*navigateError)(void* context, int code);
    // The page has this new size.
    void (*resized)(void* context, int width, int height);
    // The window is gone (closed by the player or by close); its browsing
    // session has already ended. The handle stays valid until release.
    void (*destroyed)(void* context);
} PkBrowserEvents;

typedef struct PkBrowserApi {
    int version;
    // Starts the toolkit once per process; later calls answer the first
    // one's result. 0 when it cannot start (no display, or no sandbox for
    // the engine's pages), with the reason told to log.
    int (*start)(void (*log)(int isError, const char* text));
    // A new top-level window with the title and an empty page, shown; null
    // when it cannot be made. events is copied.
    PkBrowserWindow* (*open)(const char* title, const PkBrowserEvents* events);
    // Starts loading an http or https address; 0 for any other address or
    // a window that is gone.
    int (*navigate)(PkBrowserWindow* window, const char* url);
    // Gives the window's page this size.
    void (*setSize)(PkBrowserWindow* window, int width, int height);
    // Drops the cookies and storage of the window's browsing now.
    void (*endSession)(PkBrowserWindow* window);
    // Destroys the window; destroyed is reported before this returns.
    void (*close)(PkBrowserWindow* window);
    // Frees the handle, destroying the window first (without reporting it)
    // when it is still there.
    void (*release)(PkBrowserWindow* window);
    // Dispatches the toolkit's pending events for at most budgetMillis,
    // first waiting up to waitMillis for one to arrive.
    void (*pump)(int waitMillis, int budgetMillis);
    // Why the engine's sandbox for its pages cannot start here, or "" when
    // it can; start refuses to start without it, unless the engine was told
    // to run its pages unsandboxed (WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS).
    // Tried once per process; may be called before start.
    const char* (*sandboxProblem)(void);
} PkBrowserApi;

typedef const PkBrowserApi* (*PkBrowserApiEntry)(void);

#ifdef __cplusplus
}
#endif
