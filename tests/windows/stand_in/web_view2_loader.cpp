// A stand-in for WebView2Loader.dll, for the tests: it hands the shell environment,
// controller and view objects built on the SDK's own interfaces (their C form, so that
// each method the shell may call has its slot), records every call and lets a test
// raise the runtime's events. Methods the tests do not need answer E_NOTIMPL and are
// recorded by their slot.
#define CINTERFACE
#define COBJMACROS
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "WebView2.h"
#include "sign_of_life.hpp"

#define EXPORT extern "C" __declspec(dllexport)

namespace {

// --- Records ------------------------------------------------------------------------

std::string utf8(const wchar_t* text) {
    if (text == nullptr) return "(null)";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

LPWSTR handed_out(const wchar_t* text) {
    const std::size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    std::memcpy(copy, text, bytes);
    return copy;
}

struct Hook {
    void (*function)(void*) = nullptr;
    void* data = nullptr;
};

struct State {
    std::vector<std::string> calls;
    std::vector<ULONGLONG> call_times;  // GetTickCount64 when each call came
    int live = 0;
    // A step's result and how many more times it comes (-1: always); then S_OK.
    struct Outcome {
        HRESULT result = S_OK;
        int times = 0;
        HRESULT next() {
            if (times == 0) return S_OK;
            if (times > 0) --times;
            return result;
        }
    };
    Outcome environment_outcome, controller_outcome;
    Hook navigated;
    Hook environment_asked;
    bool navigated_once = false;
    void (*script_hook)(const wchar_t*, void*) = nullptr;
    void* script_data = nullptr;
    ICoreWebView2ExecuteScriptCompletedHandler* pending_script = nullptr;
    struct View* view = nullptr;
    // The runtime the loader finds; empty: none.
    std::wstring runtime_version = L"131.0.2903.40";
    // How many of the runtime's callbacks into the shell are running now.
    int callback_depth = 0;
    // The environments alive, oldest first.
    std::vector<struct Environment*> environments;
    // The render processes the environments list, by their ids.
    std::vector<DWORD> renderers;
    // The page's thread is blocked: the questions for a sign of life wait here unanswered.
    bool page_hangs = false;
    std::vector<ICoreWebView2ExecuteScriptCompletedHandler*> unanswered;
};

State& state() {
    static State s;
    return s;
}

void record(std::string line) {
    state().calls.push_back(std::move(line));
    state().call_times.push_back(GetTickCount64());
}

// Marks a callback into the shell while it runs.
struct InCallback {
    InCallback() { ++state().callback_depth; }
    ~InCallback() { --state().callback_depth; }
    InCallback(const InCallback&) = delete;
    InCallback& operator=(const InCallback&) = delete;
};

// --- Objects ------------------------------------------------------------------------

// Every stand-in object begins with its table of methods, then this.
struct Object {
    const void* table;
    ULONG references = 1;
    std::vector<const IID*> interfaces;
    void (*destroy)(Object*) = nullptr;
};

template <typename T>
T* make(const void* table, std::vector<const IID*> interfaces) {
    T* object = new T{};
    object->table = table;
    object->interfaces = std::move(interfaces);
    object->destroy = [](Object* o) { delete static_cast<T*>(o); };
    ++state().live;
    return object;
}

HRESULT STDMETHODCALLTYPE query(void* self, REFIID iid, void** out) {
    auto* object = static_cast<Object*>(self);
    *out = nullptr;
    const bool known = IsEqualIID(iid, IID_IUnknown) ||
                       std::any_of(object->interfaces.begin(), object->interfaces.end(),
                                   [&](const IID* id) { return IsEqualIID(iid, *id); });
    if (!known) return E_NOINTERFACE;
    ++object->references;
    *out = self;
    return S_OK;
}

ULONG STDMETHODCALLTYPE add_ref(void* self) { return ++static_cast<Object*>(self)->references; }

ULONG STDMETHODCALLTYPE release(void* self) {
    auto* object = static_cast<Object*>(self);
    const ULONG left = --object->references;
    if (left == 0) {
        --state().live;
        object->destroy(object);
    }
    return left;
}

template <std::size_t Slot>
HRESULT STDMETHODCALLTYPE not_implemented(void*) {
    record("not implemented: slot " + std::to_string(Slot));
    return E_NOTIMPL;
}

template <std::size_t... Slots>
constexpr std::array<void*, sizeof...(Slots)> all_not_implemented(std::index_sequence<Slots...>) {
    return {reinterpret_cast<void*>(&not_implemented<Slots>)...};
}

// A method table with every slot answering E_NOTIMPL, and the three of IUnknown.
template <typename Table>
Table base_table() {
    static_assert(sizeof(Table) % sizeof(void*) == 0 && sizeof(Table) / sizeof(void*) <= 256);
    static const auto stubs = all_not_implemented(std::make_index_sequence<256>{});
    Table table;
    std::memcpy(&table, stubs.data(), sizeof table);
    table.QueryInterface = reinterpret_cast<decltype(table.QueryInterface)>(&query);
    table.AddRef = reinterpret_cast<decltype(table.AddRef)>(&add_ref);
    table.Release = reinterpret_cast<decltype(table.Release)>(&release);
    return table;
}

template <typename Interface>
Interface* as(Object* object) {
    return reinterpret_cast<Interface*>(object);
}

// Handlers the shell registered, one list per event.
struct Handlers {
    std::vector<IUnknown*> list;
    ~Handlers() {
        for (IUnknown* handler : list) handler->lpVtbl->Release(handler);
    }
    HRESULT add(void* handler, EventRegistrationToken* token) {
        auto* unknown = static_cast<IUnknown*>(handler);
        unknown->lpVtbl->AddRef(unknown);
        list.push_back(unknown);
        if (token != nullptr) token->value = static_cast<INT64>(list.size());
        return S_OK;
    }
    template <typename Handler>
    std::vector<Handler*> all() const {
        std::vector<Handler*> out;
        for (IUnknown* handler : list) out.push_back(reinterpret_cast<Handler*>(handler));
        return out;
    }
};

// --- Event arguments ----------------------------------------------------------------

struct TextArgs : Object {
    std::wstring uri;
    std::wstring json;
    BOOL flag = FALSE;  // Cancel or Handled
    int kind = 0;
    ICoreWebView2Frame* frame = nullptr;
    ~TextArgs() {
        if (frame != nullptr) frame->lpVtbl->Release(frame);
    }
};

HRESULT STDMETHODCALLTYPE args_uri(void* self, LPWSTR* uri) {
    *uri = handed_out(static_cast<TextArgs*>(self)->uri.c_str());
    return S_OK;
}
HRESULT STDMETHODCALLTYPE args_json(void* self, LPWSTR* json) {
    *json = handed_out(static_cast<TextArgs*>(self)->json.c_str());
    return S_OK;
}
HRESULT STDMETHODCALLTYPE args_put_flag(void* self, BOOL flag) {
    static_cast<TextArgs*>(self)->flag = flag;
    return S_OK;
}

// --- Settings -----------------------------------------------------------------------

struct Settings : Object {};

#define RECORD_FLAG(Method)                                          \
    table.Method = [](ICoreWebView2Settings5*, BOOL value) -> HRESULT { \
        record(std::string(#Method " ") + (value ? "1" : "0"));       \
        return S_OK;                                                  \
    }

const ICoreWebView2Settings5Vtbl* settings_table() {
    static const ICoreWebView2Settings5Vtbl t = [] {
        auto table = base_table<ICoreWebView2Settings5Vtbl>();
        RECORD_FLAG(put_IsScriptEnabled);
        RECORD_FLAG(put_IsWebMessageEnabled);
        RECORD_FLAG(put_AreDefaultScriptDialogsEnabled);
        RECORD_FLAG(put_AreDevToolsEnabled);
        RECORD_FLAG(put_AreDefaultContextMenusEnabled);
        RECORD_FLAG(put_AreHostObjectsAllowed);
        RECORD_FLAG(put_IsZoomControlEnabled);
        RECORD_FLAG(put_AreBrowserAcceleratorKeysEnabled);
        RECORD_FLAG(put_IsPinchZoomEnabled);
        return table;
    }();
    return &t;
}

// --- Frames -------------------------------------------------------------------------

struct Frame : Object {
    Handlers messages;
};

const ICoreWebView2Frame2Vtbl* frame_table() {
    static const ICoreWebView2Frame2Vtbl t = [] {
        auto table = base_table<ICoreWebView2Frame2Vtbl>();
        table.add_WebMessageReceived = [](ICoreWebView2Frame2* self,
                                          ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                                          EventRegistrationToken* token) -> HRESULT {
            record("frame add_WebMessageReceived");
            return reinterpret_cast<Frame*>(self)->messages.add(handler, token);
        };
        table.PostWebMessageAsJson = [](ICoreWebView2Frame2*, LPCWSTR json) -> HRESULT {
            record("frame PostWebMessageAsJson " + utf8(json));
            return S_OK;
        };
        return table;
    }();
    return &t;
}

// --- The view -----------------------------------------------------------------------

struct View : Object {
    Settings* settings = nullptr;
    Frame* frame = nullptr;  // the one frame inside the page, once a test has made it
    Handlers messages, navigations, new_windows, resources, failures, frames, menus, downloads, documents, dialogs;
    ~View() {
        if (settings != nullptr) release(settings);
        if (frame != nullptr) release(frame);
        if (state().view == this) state().view = nullptr;
    }
};

View* view_of(void* self) { return static_cast<View*>(static_cast<Object*>(self)); }

void run_later(void (*function)(void*), void* data);

// Every question the page owes is answered, as a page whose thread runs again would.
void answer_sign_of_life(void*) {
    State& s = state();
    if (s.page_hangs) return;
    for (ICoreWebView2ExecuteScriptCompletedHandler* handler : std::exchange(s.unanswered, {})) {
        {
            const InCallback inside;
            handler->lpVtbl->Invoke(handler, S_OK, L"\"brevolan: sign of life\"");
        }
        handler->lpVtbl->Release(handler);
    }
}

const ICoreWebView2_11Vtbl* view_table() {
    static const ICoreWebView2_11Vtbl t = [] {
        auto table = base_table<ICoreWebView2_11Vtbl>();
        table.get_Settings = [](ICoreWebView2_11* self, ICoreWebView2Settings** settings) -> HRESULT {
            Settings* own = view_of(self)->settings;
            add_ref(own);
            *settings = reinterpret_cast<ICoreWebView2Settings*>(own);
            return S_OK;
        };
        table.AddScriptToExecuteOnDocumentCreated =
            [](ICoreWebView2_11*, LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*)
            -> HRESULT {
            record("AddScriptToExecuteOnDocumentCreated " + utf8(script));
            return S_OK;
        };
        table.ExecuteScript = [](ICoreWebView2_11*, LPCWSTR script,
                                 ICoreWebView2ExecuteScriptCompletedHandler* handler) -> HRESULT {
            State& s = state();
            // A page that runs answers the question for a sign of life itself, soon after.
            if (handler != nullptr && wcscmp(script, brevolan::windows_platform::kSignOfLifeScript) == 0) {
                record("SignOfLife");
                handler->lpVtbl->AddRef(handler);
                s.unanswered.push_back(handler);
                if (!s.page_hangs) run_later(answer_sign_of_life, nullptr);
                return S_OK;
            }
            record("ExecuteScript " + utf8(script));
            if (s.pending_script != nullptr) s.pending_script->lpVtbl->Release(s.pending_script);
            s.pending_script = handler;
            if (handler != nullptr) handler->lpVtbl->AddRef(handler);
            if (s.script_hook != nullptr) s.script_hook(script, s.script_data);
            return S_OK;
        };
        table.Navigate = [](ICoreWebView2_11*, LPCWSTR uri) -> HRESULT {
            record("Navigate " + utf8(uri));
            State& s = state();
            if (!s.navigated_once && s.navigated.function != nullptr) {
                s.navigated_once = true;
                run_later(s.navigated.function, s.navigated.data);
            }
            return S_OK;
        };
        table.Reload = [](ICoreWebView2_11*) -> HRESULT {
            record("Reload");
            return S_OK;
        };
        table.PostWebMessageAsJson = [](ICoreWebView2_11*, LPCWSTR json) -> HRESULT {
            record("PostWebMessageAsJson " + utf8(json));
            return S_OK;
        };
        table.AddWebResourceRequestedFilter = [](ICoreWebView2_11*, LPCWSTR uri,
                                                 COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) -> HRESULT {
            record("AddWebResourceRequestedFilter " + utf8(uri) + " " + std::to_string(context));
            return S_OK;
        };
        table.put_DefaultDownloadDialogCornerAlignment =
            [](ICoreWebView2_11*, COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT corner) -> HRESULT {
            record("put_DefaultDownloadDialogCornerAlignment " + std::to_string(corner));
            return S_OK;
        };
        table.put_DefaultDownloadDialogMargin = [](ICoreWebView2_11*, POINT margin) -> HRESULT {
            record("put_DefaultDownloadDialogMargin " + std::to_string(margin.x) + " " + std::to_string(margin.y));
            return S_OK;
        };
#define ADD_EVENT(Event, Handler, member)                                                                    \
    table.add_##Event = [](ICoreWebView2_11* self, Handler* handler, EventRegistrationToken* token) -> HRESULT { \
        record("add_" #Event);                                                                               \
        return view_of(self)->member.add(handler, token);                                                    \
    }
        ADD_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, messages);
        ADD_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, navigations);
        ADD_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_windows);
        ADD_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler, resources);
        ADD_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, failures);
        ADD_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler, frames);
        ADD_EVENT(ContextMenuRequested, ICoreWebView2ContextMenuRequestedEventHandler, menus);
        ADD_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler, downloads);
        ADD_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, documents);
        ADD_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler, dialogs);
#undef ADD_EVENT
        return table;
    }();
    return &t;
}

// --- The controller -----------------------------------------------------------------

struct Controller : Object {
    View* view = nullptr;
    ~Controller() {
        if (view != nullptr) release(view);
    }
};

const ICoreWebView2ControllerVtbl* controller_table() {
    static const ICoreWebView2ControllerVtbl t = [] {
        auto table = base_table<ICoreWebView2ControllerVtbl>();
        table.put_Bounds = [](ICoreWebView2Controller*, RECT r) -> HRESULT {
            record("put_Bounds " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                   std::to_string(r.right) + " " + std::to_string(r.bottom));
            return S_OK;
        };
        table.put_IsVisible = [](ICoreWebView2Controller*, BOOL visible) -> HRESULT {
            record(std::string("put_IsVisible ") + (visible ? "1" : "0"));
            return S_OK;
        };
        table.MoveFocus = [](ICoreWebView2Controller*, COREWEBVIEW2_MOVE_FOCUS_REASON) -> HRESULT {
            record("MoveFocus");
            return S_OK;
        };
        table.NotifyParentWindowPositionChanged = [](ICoreWebView2Controller*) -> HRESULT {
            record("NotifyParentWindowPositionChanged");
            return S_OK;
        };
        table.Close = [](ICoreWebView2Controller*) -> HRESULT {
            record("Close");
            return S_OK;
        };
        table.get_CoreWebView2 = [](ICoreWebView2Controller* self, ICoreWebView2** view) -> HRESULT {
            View* own = static_cast<Controller*>(reinterpret_cast<Object*>(self))->view;
            add_ref(own);
            *view = reinterpret_cast<ICoreWebView2*>(own);
            return S_OK;
        };
        return table;
    }();
    return &t;
}

Controller* make_controller() {
    auto* controller = make<Controller>(controller_table(), {&IID_ICoreWebView2Controller});
    View* view = make<View>(view_table(), {&IID_ICoreWebView2, &IID_ICoreWebView2_2, &IID_ICoreWebView2_3,
                                           &IID_ICoreWebView2_4, &IID_ICoreWebView2_5, &IID_ICoreWebView2_6,
                                           &IID_ICoreWebView2_7, &IID_ICoreWebView2_8, &IID_ICoreWebView2_9,
                                           &IID_ICoreWebView2_10, &IID_ICoreWebView2_11});
    view->settings = make<Settings>(settings_table(),
                                    {&IID_ICoreWebView2Settings, &IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3,
                                     &IID_ICoreWebView2Settings4, &IID_ICoreWebView2Settings5});
    controller->view = view;
    state().view = view;
    return controller;
}

// --- The context menu ---------------------------------------------------------------

struct MenuItem : Object {
    std::wstring name;  // "-" for a separator
};

struct MenuItems : Object {
    std::vector<MenuItem*> items;
    ~MenuItems() {
        for (MenuItem* item : items) release(item);
    }
};

struct MenuArgs : Object {
    MenuItems* items = nullptr;
    ~MenuArgs() { release(items); }
};

const ICoreWebView2ContextMenuItemVtbl* menu_item_table() {
    static const ICoreWebView2ContextMenuItemVtbl t = [] {
        auto table = base_table<ICoreWebView2ContextMenuItemVtbl>();
        table.get_Name = [](ICoreWebView2ContextMenuItem* self, LPWSTR* name) -> HRESULT {
            *name = handed_out(reinterpret_cast<MenuItem*>(self)->name.c_str());
            return S_OK;
        };
        table.get_Kind = [](ICoreWebView2ContextMenuItem* self, COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* kind) -> HRESULT {
            *kind = reinterpret_cast<MenuItem*>(self)->name == L"-" ? COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR
                                                                     : COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND;
            return S_OK;
        };
        return table;
    }();
    return &t;
}

const ICoreWebView2ContextMenuItemCollectionVtbl* menu_items_table() {
    static const ICoreWebView2ContextMenuItemCollectionVtbl t = [] {
        auto table = base_table<ICoreWebView2ContextMenuItemCollectionVtbl>();
        table.get_Count = [](ICoreWebView2ContextMenuItemCollection* self, UINT32* count) -> HRESULT {
            *count = static_cast<UINT32>(reinterpret_cast<MenuItems*>(self)->items.size());
            return S_OK;
        };
        table.GetValueAtIndex = [](ICoreWebView2ContextMenuItemCollection* self, UINT32 index,
                                   ICoreWebView2ContextMenuItem** out) -> HRESULT {
            auto& items = reinterpret_cast<MenuItems*>(self)->items;
            if (index >= items.size()) return E_INVALIDARG;
            add_ref(items[index]);
            *out = reinterpret_cast<ICoreWebView2ContextMenuItem*>(items[index]);
            return S_OK;
        };
        table.RemoveValueAtIndex = [](ICoreWebView2ContextMenuItemCollection* self, UINT32 index) -> HRESULT {
            auto& items = reinterpret_cast<MenuItems*>(self)->items;
            if (index >= items.size()) return E_INVALIDARG;
            release(items[index]);
            items.erase(items.begin() + index);
            return S_OK;
        };
        return table;
    }();
    return &t;
}

// --- Responses and the environment --------------------------------------------------

struct Response : Object {
    int status = 0;
    std::string headers;
    std::string body;
};

struct Request : Object {
    std::wstring uri;
};

struct ResourceArgs : Object {
    Request* request = nullptr;
    Response* response = nullptr;
    ~ResourceArgs() {
        release(request);
        if (response != nullptr) release(response);
    }
};

std::string read_all(IStream* stream) {
    std::string bytes;
    char buffer[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->lpVtbl->Read(stream, buffer, sizeof buffer, &got)) && got > 0) bytes.append(buffer, got);
    return bytes;
}

struct Environment : Object {
    Handlers browser_exits;
    ~Environment() {
        // A runtime may still use the environment inside a completion it makes.
        if (state().callback_depth > 0) record("environment released inside a callback");
        auto& all = state().environments;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
};

// A process of the environment's list.
struct ProcessInfo : Object {
    DWORD id = 0;
    COREWEBVIEW2_PROCESS_KIND kind{};
};

struct ProcessInfos : Object {
    std::vector<ProcessInfo*> items;
    ~ProcessInfos() {
        for (ProcessInfo* item : items) release(item);
    }
};

const ICoreWebView2ProcessInfoVtbl* process_info_table() {
    static const ICoreWebView2ProcessInfoVtbl t = [] {
        auto table = base_table<ICoreWebView2ProcessInfoVtbl>();
        table.get_ProcessId = [](ICoreWebView2ProcessInfo* self, INT32* id) -> HRESULT {
            *id = static_cast<INT32>(reinterpret_cast<ProcessInfo*>(self)->id);
            return S_OK;
        };
        table.get_Kind = [](ICoreWebView2ProcessInfo* self, COREWEBVIEW2_PROCESS_KIND* kind) -> HRESULT {
            *kind = reinterpret_cast<ProcessInfo*>(self)->kind;
            return S_OK;
        };
        return table;
    }();
    return &t;
}

const ICoreWebView2ProcessInfoCollectionVtbl* process_infos_table() {
    static const ICoreWebView2ProcessInfoCollectionVtbl t = [] {
        auto table = base_table<ICoreWebView2ProcessInfoCollectionVtbl>();
        table.get_Count = [](ICoreWebView2ProcessInfoCollection* self, UINT32* count) -> HRESULT {
            *count = static_cast<UINT32>(reinterpret_cast<ProcessInfos*>(self)->items.size());
            return S_OK;
        };
        table.GetValueAtIndex = [](ICoreWebView2ProcessInfoCollection* self, UINT32 index,
                                   ICoreWebView2ProcessInfo** out) -> HRESULT {
            auto& items = reinterpret_cast<ProcessInfos*>(self)->items;
            if (index >= items.size()) return E_INVALIDARG;
            add_ref(items[index]);
            *out = reinterpret_cast<ICoreWebView2ProcessInfo*>(items[index]);
            return S_OK;
        };
        return table;
    }();
    return &t;
}

ProcessInfo* make_process_info(DWORD id, COREWEBVIEW2_PROCESS_KIND kind) {
    auto* info = make<ProcessInfo>(process_info_table(), {&IID_ICoreWebView2ProcessInfo});
    info->id = id;
    info->kind = kind;
    return info;
}

const ICoreWebView2Environment8Vtbl* environment_table() {
    static const ICoreWebView2Environment8Vtbl t = [] {
        auto table = base_table<ICoreWebView2Environment8Vtbl>();
        table.add_BrowserProcessExited = [](ICoreWebView2Environment8* self,
                                            ICoreWebView2BrowserProcessExitedEventHandler* handler,
                                            EventRegistrationToken* token) -> HRESULT {
            record("add_BrowserProcessExited");
            return static_cast<Environment*>(reinterpret_cast<Object*>(self))->browser_exits.add(handler, token);
        };
        // The browser process and the render processes the test named.
        table.GetProcessInfos = [](ICoreWebView2Environment8*, ICoreWebView2ProcessInfoCollection** out) -> HRESULT {
            record("GetProcessInfos");
            auto* infos = make<ProcessInfos>(process_infos_table(), {&IID_ICoreWebView2ProcessInfoCollection});
            infos->items.push_back(make_process_info(GetCurrentProcessId(), COREWEBVIEW2_PROCESS_KIND_BROWSER));
            for (const DWORD id : state().renderers)
                infos->items.push_back(make_process_info(id, COREWEBVIEW2_PROCESS_KIND_RENDERER));
            *out = reinterpret_cast<ICoreWebView2ProcessInfoCollection*>(infos);
            return S_OK;
        };
        table.CreateCoreWebView2Controller = [](ICoreWebView2Environment8*, HWND parent,
                                                ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler)
            -> HRESULT {
            wchar_t title[64] = {};
            GetWindowTextW(parent, title, 64);
            record("CreateCoreWebView2Controller " + utf8(title));
            handler->lpVtbl->AddRef(handler);
            run_later(
                [](void* raw) {
                    auto* handler = static_cast<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*>(raw);
                    const HRESULT result = state().controller_outcome.next();
                    Controller* controller = SUCCEEDED(result) ? make_controller() : nullptr;
                    const InCallback inside;
                    handler->lpVtbl->Invoke(handler, result, reinterpret_cast<ICoreWebView2Controller*>(controller));
                    if (controller != nullptr) release(controller);
                    handler->lpVtbl->Release(handler);
                },
                handler);
            return S_OK;
        };
        table.CreateWebResourceResponse = [](ICoreWebView2Environment8*, IStream* content, int status, LPCWSTR reason,
                                             LPCWSTR headers, ICoreWebView2WebResourceResponse** out) -> HRESULT {
            record("CreateWebResourceResponse " + std::to_string(status) + " " + utf8(reason));
            static const ICoreWebView2WebResourceResponseVtbl response_table =
                base_table<ICoreWebView2WebResourceResponseVtbl>();
            auto* response = make<Response>(&response_table, {&IID_ICoreWebView2WebResourceResponse});
            response->status = status;
            response->headers = utf8(headers);
            if (content != nullptr) response->body = read_all(content);
            *out = reinterpret_cast<ICoreWebView2WebResourceResponse*>(response);
            return S_OK;
        };
        return table;
    }();
    return &t;
}

// --- Later: completions arrive through the thread's messages, as the runtime's do ----

struct Later {
    void (*function)(void*);
    void* data;
};

std::vector<Later>& queue() {
    static std::vector<Later> q;
    return q;
}

void CALLBACK run_queue(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    auto due = std::exchange(queue(), {});
    for (const Later& later : due) later.function(later.data);
}

void run_later(void (*function)(void*), void* data) {
    queue().push_back({function, data});
    SetTimer(nullptr, 0, 0, run_queue);
}

std::string custom_schemes(ICoreWebView2EnvironmentOptions* options) {
    ICoreWebView2EnvironmentOptions4* with_schemes = nullptr;
    if (FAILED(options->lpVtbl->QueryInterface(options, IID_ICoreWebView2EnvironmentOptions4,
                                                reinterpret_cast<void**>(&with_schemes))))
        return "none";
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** schemes = nullptr;
    std::string out;
    if (SUCCEEDED(with_schemes->lpVtbl->GetCustomSchemeRegistrations(with_schemes, &count, &schemes))) {
        for (UINT32 i = 0; i < count; ++i) {
            ICoreWebView2CustomSchemeRegistration* scheme = schemes[i];
            LPWSTR name = nullptr;
            BOOL secure = FALSE, authority = FALSE;
            UINT32 origin_count = 0;
            LPWSTR* origins = nullptr;
            scheme->lpVtbl->get_SchemeName(scheme, &name);
            scheme->lpVtbl->get_TreatAsSecure(scheme, &secure);
            scheme->lpVtbl->get_HasAuthorityComponent(scheme, &authority);
            scheme->lpVtbl->GetAllowedOrigins(scheme, &origin_count, &origins);
            out += utf8(name) + (secure ? " secure" : "") + (authority ? " authority" : "");
            for (UINT32 o = 0; o < origin_count; ++o) {
                out += " " + utf8(origins[o]);
                CoTaskMemFree(origins[o]);
            }
            CoTaskMemFree(origins);
            CoTaskMemFree(name);
            scheme->lpVtbl->Release(scheme);
        }
        CoTaskMemFree(schemes);
    }
    with_schemes->lpVtbl->Release(with_schemes);
    return out;
}

std::string text_option(ICoreWebView2EnvironmentOptions* options) {
    LPWSTR version = nullptr;
    options->lpVtbl->get_TargetCompatibleBrowserVersion(options, &version);
    std::string out = utf8(version);
    CoTaskMemFree(version);
    return out;
}

template <typename Handler, typename Sender, typename Args>
void raise(const Handlers& handlers, Sender* sender, Args* args) {
    for (Handler* handler : handlers.all<Handler>()) {
        const InCallback inside;
        handler->lpVtbl->Invoke(handler, sender, args);
    }
}

}  // namespace

// --- The loader's function ----------------------------------------------------------

EXPORT HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    record("CreateCoreWebView2EnvironmentWithOptions " + utf8(browser_folder) + " " + utf8(user_data_folder));
    if (options != nullptr) {
        record("options target " + text_option(options));
        record("options schemes " + custom_schemes(options));
    }
    if (const Hook asked = state().environment_asked; asked.function != nullptr) asked.function(asked.data);
    handler->lpVtbl->AddRef(handler);
    run_later(
        [](void* raw) {
            auto* handler = static_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*>(raw);
            const HRESULT result = state().environment_outcome.next();
            Environment* environment =
                SUCCEEDED(result)
                    ? make<Environment>(environment_table(),
                                        {&IID_ICoreWebView2Environment, &IID_ICoreWebView2Environment2,
                                         &IID_ICoreWebView2Environment3, &IID_ICoreWebView2Environment4,
                                         &IID_ICoreWebView2Environment5, &IID_ICoreWebView2Environment6,
                                         &IID_ICoreWebView2Environment7, &IID_ICoreWebView2Environment8})
                    : nullptr;
            if (environment != nullptr) state().environments.push_back(environment);
            const InCallback inside;
            handler->lpVtbl->Invoke(handler, result, reinterpret_cast<ICoreWebView2Environment*>(environment));
            if (environment != nullptr) release(environment);
            handler->lpVtbl->Release(handler);
        },
        handler);
    return S_OK;
}

// Dotted numbers, compared part by part; a channel's name after a blank does not count.
std::vector<long> version_parts(const wchar_t* version) {
    std::vector<long> parts;
    for (const wchar_t* at = version; *at != L'\0' && *at != L' ';) {
        wchar_t* end = nullptr;
        parts.push_back(wcstol(at, &end, 10));
        if (end == at) break;
        at = *end == L'.' ? end + 1 : end;
    }
    return parts;
}

EXPORT HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR browser_folder,
                                                                          LPWSTR* version) {
    record("GetAvailableCoreWebView2BrowserVersionString " + utf8(browser_folder));
    APTTYPE apartment{};
    APTTYPEQUALIFIER qualifier{};
    const bool single = SUCCEEDED(CoGetApartmentType(&apartment, &qualifier)) &&
                        (apartment == APTTYPE_STA || apartment == APTTYPE_MAINSTA);
    record(single ? "runtime asked in a single-threaded apartment" : "runtime asked outside an apartment");
    if (version == nullptr) return E_POINTER;
    const std::wstring& installed = state().runtime_version;
    *version = installed.empty() ? nullptr : handed_out(installed.c_str());
    return installed.empty() ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : S_OK;
}

EXPORT HRESULT STDAPICALLTYPE CompareBrowserVersions(PCWSTR first, PCWSTR second, int* result) {
    if (first == nullptr || second == nullptr || result == nullptr) return E_INVALIDARG;
    const auto a = version_parts(first), b = version_parts(second);
    *result = a < b ? -1 : (b < a ? 1 : 0);
    return S_OK;
}

// --- The tests' side ----------------------------------------------------------------

EXPORT int standin_call_count() { return static_cast<int>(state().calls.size()); }
EXPORT const char* standin_call(int index) { return state().calls.at(static_cast<std::size_t>(index)).c_str(); }
EXPORT ULONGLONG standin_call_time(int index) { return state().call_times.at(static_cast<std::size_t>(index)); }
EXPORT int standin_live_objects() { return state().live; }

EXPORT void standin_reset() {
    State& s = state();
    if (s.pending_script != nullptr) s.pending_script->lpVtbl->Release(s.pending_script);
    for (ICoreWebView2ExecuteScriptCompletedHandler* handler : s.unanswered) handler->lpVtbl->Release(handler);
    const int live = s.live;
    s = State{};
    s.live = live;
}

EXPORT void standin_runtime(const wchar_t* version) { state().runtime_version = version != nullptr ? version : L""; }
EXPORT int standin_callback_depth() { return state().callback_depth; }

EXPORT void standin_fail(const char* step, HRESULT result, int times) {
    if (std::strcmp(step, "environment") == 0) state().environment_outcome = {result, times};
    if (std::strcmp(step, "controller") == 0) state().controller_outcome = {result, times};
}

EXPORT int standin_environment_count() { return static_cast<int>(state().environments.size()); }

EXPORT void standin_browser_process_exited(int index) {
    auto& all = state().environments;
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) return;
    Environment* environment = all[static_cast<std::size_t>(index)];
    record("BrowserProcessExited " + std::to_string(index));
    static const ICoreWebView2BrowserProcessExitedEventArgsVtbl table =
        base_table<ICoreWebView2BrowserProcessExitedEventArgsVtbl>();
    auto* args = make<TextArgs>(&table, {&IID_ICoreWebView2BrowserProcessExitedEventArgs});
    add_ref(environment);
    raise<ICoreWebView2BrowserProcessExitedEventHandler>(environment->browser_exits,
                                                         as<ICoreWebView2Environment>(environment),
                                                         as<ICoreWebView2BrowserProcessExitedEventArgs>(args));
    release(environment);
    release(args);
}

EXPORT void standin_renderers(const DWORD* ids, int count) { state().renderers.assign(ids, ids + count); }

EXPORT void standin_when_environment_asked(void (*hook)(void*), void* data) { state().environment_asked = {hook, data}; }

EXPORT void standin_page_hangs(int hangs) {
    state().page_hangs = hangs != 0;
    if (!hangs) run_later(answer_sign_of_life, nullptr);
}

EXPORT void standin_when_navigated(void (*hook)(void*), void* data) { state().navigated = {hook, data}; }

EXPORT void standin_when_script(void (*hook)(const wchar_t*, void*), void* data) {
    state().script_hook = hook;
    state().script_data = data;
}

EXPORT void standin_complete_script(const wchar_t* json) {
    State& s = state();
    ICoreWebView2ExecuteScriptCompletedHandler* handler = std::exchange(s.pending_script, nullptr);
    if (handler == nullptr) return;
    {
        const InCallback inside;
        handler->lpVtbl->Invoke(handler, S_OK, json);
    }
    handler->lpVtbl->Release(handler);
}

EXPORT int standin_navigation_starting(const wchar_t* uri) {
    View* view = state().view;
    if (view == nullptr) return -1;
    static const ICoreWebView2NavigationStartingEventArgsVtbl table = [] {
        auto t = base_table<ICoreWebView2NavigationStartingEventArgsVtbl>();
        t.get_Uri = reinterpret_cast<decltype(t.get_Uri)>(&args_uri);
        t.put_Cancel = reinterpret_cast<decltype(t.put_Cancel)>(&args_put_flag);
        return t;
    }();
    auto* args = make<TextArgs>(&table, {&IID_ICoreWebView2NavigationStartingEventArgs});
    args->uri = uri;
    raise<ICoreWebView2NavigationStartingEventHandler>(view->navigations, as<ICoreWebView2>(view),
                                                       as<ICoreWebView2NavigationStartingEventArgs>(args));
    const int cancelled = args->flag ? 1 : 0;
    release(args);
    return cancelled;
}

EXPORT int standin_new_window_requested(const wchar_t* uri) {
    View* view = state().view;
    if (view == nullptr) return -1;
    static const ICoreWebView2NewWindowRequestedEventArgsVtbl table = [] {
        auto t = base_table<ICoreWebView2NewWindowRequestedEventArgsVtbl>();
        t.get_Uri = reinterpret_cast<decltype(t.get_Uri)>(&args_uri);
        t.put_Handled = reinterpret_cast<decltype(t.put_Handled)>(&args_put_flag);
        return t;
    }();
    auto* args = make<TextArgs>(&table, {&IID_ICoreWebView2NewWindowRequestedEventArgs});
    args->uri = uri;
    raise<ICoreWebView2NewWindowRequestedEventHandler>(view->new_windows, as<ICoreWebView2>(view),
                                                       as<ICoreWebView2NewWindowRequestedEventArgs>(args));
    const int handled = args->flag ? 1 : 0;
    release(args);
    return handled;
}

EXPORT void standin_web_message(const wchar_t* source, const wchar_t* json, int in_frame) {
    View* view = state().view;
    if (view == nullptr) return;
    static const ICoreWebView2WebMessageReceivedEventArgsVtbl table = [] {
        auto t = base_table<ICoreWebView2WebMessageReceivedEventArgsVtbl>();
        t.get_Source = reinterpret_cast<decltype(t.get_Source)>(&args_uri);
        t.get_WebMessageAsJson = reinterpret_cast<decltype(t.get_WebMessageAsJson)>(&args_json);
        return t;
    }();
    auto* args = make<TextArgs>(&table, {&IID_ICoreWebView2WebMessageReceivedEventArgs});
    args->uri = source;
    args->json = json;
    if (!in_frame) {
        raise<ICoreWebView2WebMessageReceivedEventHandler>(view->messages, as<ICoreWebView2>(view),
                                                           as<ICoreWebView2WebMessageReceivedEventArgs>(args));
    } else {
        if (view->frame == nullptr) {
            Frame* frame = make<Frame>(frame_table(), {&IID_ICoreWebView2Frame, &IID_ICoreWebView2Frame2});
            view->frame = frame;
            static const ICoreWebView2FrameCreatedEventArgsVtbl created_table = [] {
                auto t = base_table<ICoreWebView2FrameCreatedEventArgsVtbl>();
                t.get_Frame = [](ICoreWebView2FrameCreatedEventArgs* self, ICoreWebView2Frame** out) -> HRESULT {
                    ICoreWebView2Frame* frame = reinterpret_cast<TextArgs*>(self)->frame;
                    frame->lpVtbl->AddRef(frame);
                    *out = frame;
                    return S_OK;
                };
                return t;
            }();
            auto* created = make<TextArgs>(&created_table, {&IID_ICoreWebView2FrameCreatedEventArgs});
            add_ref(frame);
            created->frame = as<ICoreWebView2Frame>(frame);
            raise<ICoreWebView2FrameCreatedEventHandler>(view->frames, as<ICoreWebView2>(view),
                                                         as<ICoreWebView2FrameCreatedEventArgs>(created));
            release(created);
        }
        if (Frame* frame = view->frame)
            raise<ICoreWebView2FrameWebMessageReceivedEventHandler>(frame->messages, as<ICoreWebView2Frame>(frame),
                                                                    as<ICoreWebView2WebMessageReceivedEventArgs>(args));
    }
    release(args);
}

EXPORT void standin_process_failed(int kind) {
    View* view = state().view;
    if (view == nullptr) return;
    static const ICoreWebView2ProcessFailedEventArgsVtbl table = [] {
        auto t = base_table<ICoreWebView2ProcessFailedEventArgsVtbl>();
        t.get_ProcessFailedKind = [](ICoreWebView2ProcessFailedEventArgs* self,
                                     COREWEBVIEW2_PROCESS_FAILED_KIND* kind) -> HRESULT {
            const int known = reinterpret_cast<TextArgs*>(self)->kind;
            if (known < 0) return E_FAIL;
            *kind = static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(known);
            return S_OK;
        };
        return t;
    }();
    auto* args = make<TextArgs>(&table, {&IID_ICoreWebView2ProcessFailedEventArgs});
    args->kind = kind;
    add_ref(view);  // the event's sender stays while its handlers run
    raise<ICoreWebView2ProcessFailedEventHandler>(view->failures, as<ICoreWebView2>(view),
                                                  as<ICoreWebView2ProcessFailedEventArgs>(args));
    release(view);
    release(args);
}

EXPORT int standin_resource(const wchar_t* uri, char* headers, int headers_size, char* body, int body_size) {
    View* view = state().view;
    if (view == nullptr) return -1;
    static const ICoreWebView2WebResourceRequestVtbl request_table = [] {
        auto t = base_table<ICoreWebView2WebResourceRequestVtbl>();
        t.get_Uri = [](ICoreWebView2WebResourceRequest* self, LPWSTR* out) -> HRESULT {
            *out = handed_out(reinterpret_cast<Request*>(self)->uri.c_str());
            return S_OK;
        };
        return t;
    }();
    static const ICoreWebView2WebResourceRequestedEventArgsVtbl args_table = [] {
        auto t = base_table<ICoreWebView2WebResourceRequestedEventArgsVtbl>();
        t.get_Request = [](ICoreWebView2WebResourceRequestedEventArgs* self,
                           ICoreWebView2WebResourceRequest** out) -> HRESULT {
            Request* request = reinterpret_cast<ResourceArgs*>(self)->request;
            add_ref(request);
            *out = reinterpret_cast<ICoreWebView2WebResourceRequest*>(request);
            return S_OK;
        };
        t.put_Response = [](ICoreWebView2WebResourceRequestedEventArgs* self,
                            ICoreWebView2WebResourceResponse* response) -> HRESULT {
            auto* args = reinterpret_cast<ResourceArgs*>(self);
            if (args->response != nullptr) release(args->response);
            args->response = reinterpret_cast<Response*>(response);
            add_ref(args->response);
            return S_OK;
        };
        return t;
    }();
    auto* args = make<ResourceArgs>(&args_table, {&IID_ICoreWebView2WebResourceRequestedEventArgs});
    args->request = make<Request>(&request_table, {&IID_ICoreWebView2WebResourceRequest});
    args->request->uri = uri;
    raise<ICoreWebView2WebResourceRequestedEventHandler>(view->resources, as<ICoreWebView2>(view),
                                                         as<ICoreWebView2WebResourceRequestedEventArgs>(args));
    int status = 0;
    if (const Response* response = args->response) {
        status = response->status;
        lstrcpynA(headers, response->headers.c_str(), headers_size);
        lstrcpynA(body, response->body.c_str(), body_size);
    }
    release(args);
    return status;
}

EXPORT void standin_context_menu(const wchar_t* names, wchar_t* kept, int kept_size) {
    View* view = state().view;
    if (view == nullptr) return;
    static const ICoreWebView2ContextMenuRequestedEventArgsVtbl table = [] {
        auto t = base_table<ICoreWebView2ContextMenuRequestedEventArgsVtbl>();
        t.get_MenuItems = [](ICoreWebView2ContextMenuRequestedEventArgs* self,
                             ICoreWebView2ContextMenuItemCollection** out) -> HRESULT {
            MenuItems* items = reinterpret_cast<MenuArgs*>(self)->items;
            add_ref(items);
            *out = reinterpret_cast<ICoreWebView2ContextMenuItemCollection*>(items);
            return S_OK;
        };
        return t;
    }();
    auto* args = make<MenuArgs>(&table, {&IID_ICoreWebView2ContextMenuRequestedEventArgs});
    args->items = make<MenuItems>(menu_items_table(), {&IID_ICoreWebView2ContextMenuItemCollection});
    const std::wstring all = names;
    for (std::size_t start = 0; start <= all.size();) {
        const std::size_t end = std::min(all.find(L' ', start), all.size());
        auto* item = make<MenuItem>(menu_item_table(), {&IID_ICoreWebView2ContextMenuItem});
        item->name = all.substr(start, end - start);
        args->items->items.push_back(item);
        start = end + 1;
    }
    raise<ICoreWebView2ContextMenuRequestedEventHandler>(view->menus, as<ICoreWebView2>(view),
                                                         as<ICoreWebView2ContextMenuRequestedEventArgs>(args));
    std::wstring left;
    for (const MenuItem* item : args->items->items) left += (left.empty() ? L"" : L" ") + item->name;
    lstrcpynW(kept, left.c_str(), kept_size);
    release(args);
}

EXPORT int standin_download_starting(const wchar_t* uri) {
    View* view = state().view;
    if (view == nullptr) return -1;
    static const ICoreWebView2DownloadStartingEventArgsVtbl table = [] {
        auto t = base_table<ICoreWebView2DownloadStartingEventArgsVtbl>();
        t.put_Cancel = [](ICoreWebView2DownloadStartingEventArgs* self, BOOL cancel) -> HRESULT {
            record(std::string("download put_Cancel ") + (cancel ? "1" : "0"));
            reinterpret_cast<TextArgs*>(self)->flag = cancel;
            return S_OK;
        };
        t.get_Cancel = [](ICoreWebView2DownloadStartingEventArgs* self, BOOL* cancel) -> HRESULT {
            *cancel = reinterpret_cast<TextArgs*>(self)->flag;
            return S_OK;
        };
        t.get_ResultFilePath = [](ICoreWebView2DownloadStartingEventArgs* self, LPWSTR* path) -> HRESULT {
            *path = handed_out(reinterpret_cast<TextArgs*>(self)->json.c_str());
            return S_OK;
        };
        t.put_ResultFilePath = [](ICoreWebView2DownloadStartingEventArgs*, LPCWSTR path) -> HRESULT {
            record("download put_ResultFilePath " + utf8(path));
            return S_OK;
        };
        t.put_Handled = [](ICoreWebView2DownloadStartingEventArgs*, BOOL handled) -> HRESULT {
            record(std::string("download put_Handled ") + (handled ? "1" : "0"));
            return S_OK;
        };
        return t;
    }();
    // What the page owed as the download starts may go unanswered, with no new document after.
    for (ICoreWebView2ExecuteScriptCompletedHandler* handler : std::exchange(state().unanswered, {}))
        handler->lpVtbl->Release(handler);
    auto* args = make<TextArgs>(&table, {&IID_ICoreWebView2DownloadStartingEventArgs});
    args->uri = uri;
    args->json = L"C:\\users\\lage\\Downloads\\Lagebild.json";
    raise<ICoreWebView2DownloadStartingEventHandler>(view->downloads, as<ICoreWebView2>(view),
                                                     as<ICoreWebView2DownloadStartingEventArgs>(args));
    const int cancelled = args->flag ? 1 : 0;
    release(args);
    return cancelled;
}

EXPORT void standin_content_loading() {
    View* view = state().view;
    if (view == nullptr) return;
    // The document before is gone, and what it owed goes unanswered.
    for (ICoreWebView2ExecuteScriptCompletedHandler* handler : std::exchange(state().unanswered, {}))
        handler->lpVtbl->Release(handler);
    static const ICoreWebView2ContentLoadingEventArgsVtbl table = base_table<ICoreWebView2ContentLoadingEventArgsVtbl>();
    auto* args = make<TextArgs>(&table, {&IID_ICoreWebView2ContentLoadingEventArgs});
    raise<ICoreWebView2ContentLoadingEventHandler>(view->documents, as<ICoreWebView2>(view),
                                                   as<ICoreWebView2ContentLoadingEventArgs>(args));
    release(args);
}

// --- The page's message box -----------------------------------------------------------

namespace {

struct Deferral : Object {};

}  // namespace

// ScriptDialogOpening of an alert: the page's thread waits in it, its questions for a sign
// of life unanswered, until the shell completes the event's deferral, or at once when it
// took none. Answers 1 when the shell took the deferral.
EXPORT int standin_script_dialog(const wchar_t* message) {
    View* view = state().view;
    if (view == nullptr) return -1;
    static const ICoreWebView2DeferralVtbl deferral_table = [] {
        auto t = base_table<ICoreWebView2DeferralVtbl>();
        t.Complete = [](ICoreWebView2Deferral*) -> HRESULT {
            record("dialog deferral Complete");
            state().page_hangs = false;
            run_later(answer_sign_of_life, nullptr);
            return S_OK;
        };
        return t;
    }();
    static const ICoreWebView2ScriptDialogOpeningEventArgsVtbl table = [] {
        auto t = base_table<ICoreWebView2ScriptDialogOpeningEventArgsVtbl>();
        t.get_Uri = reinterpret_cast<decltype(t.get_Uri)>(&args_uri);
        t.get_Message = reinterpret_cast<decltype(t.get_Message)>(&args_json);
        t.get_Kind = [](ICoreWebView2ScriptDialogOpeningEventArgs*, COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) -> HRESULT {
            *kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
            return S_OK;
        };
        t.Accept = [](ICoreWebView2ScriptDialogOpeningEventArgs*) -> HRESULT {
            record("dialog Accept");
            return S_OK;
        };
        t.GetDeferral = [](ICoreWebView2ScriptDialogOpeningEventArgs* self, ICoreWebView2Deferral** out) -> HRESULT {
            record("dialog GetDeferral");
            reinterpret_cast<TextArgs*>(self)->flag = TRUE;
            *out = as<ICoreWebView2Deferral>(make<Deferral>(&deferral_table, {&IID_ICoreWebView2Deferral}));
            state().page_hangs = true;
            return S_OK;
        };
        return t;
    }();
    auto* args = make<TextArgs>(&table, {&IID_ICoreWebView2ScriptDialogOpeningEventArgs});
    args->uri = L"brevolan://localhost/index.html";
    args->json = message;
    raise<ICoreWebView2ScriptDialogOpeningEventHandler>(view->dialogs, as<ICoreWebView2>(view),
                                                       as<ICoreWebView2ScriptDialogOpeningEventArgs>(args));
    const int deferred = args->flag ? 1 : 0;
    release(args);
    return deferred;
}
