// Test helper that acts as the window manager and the user would: finds a top-level
// window by its title, asks it to close (WM_DELETE_WINDOW) as the close button or
// Alt+F4 do, or clicks into it with the mouse.
//
//   xwin wait <title> <timeout ms>   exits 0 once a mapped window has the title
//   xwin gone <title> <timeout ms>   exits 0 once no mapped window has the title
//   xwin close <title>               sends the close request to every such window
//   xwin click <title> <x> <y> [button]
//                                    a click at x, y inside the window, left unless
//                                    button says otherwise (3: right)
//   xwin drag <title> <x1> <y1> <x2> <y2>
//                                    presses the left button at x1, y1 and drags to x2, y2
//                                    as a hand would; the button stays held
//   xwin dragto <title> <x1> <y1> <target title> <x2> <y2>
//                                    the same from one window into another
//   xwin move <title> <x> <y>        moves the pointer to x, y inside the window, a held
//                                    button still held
//   xwin release <title>             releases the left button over the window
//   xwin type <title> <text> [key...]
//                                    focuses the window, types the text, then presses
//                                    the keys named (e.g. Delete, or Shift_L+End for a
//                                    key held with another), Return when none is
//   xwin chord <title> <held> <key>  holds a key (e.g. Control_L) while pressing another
//                                    key (e.g. plus) or turning the wheel (wheelup)
//   xwin shot <title> <file>         writes what the window shows as a binary PPM picture
//   xwin count <title>               prints how many mapped windows have the title
//   xwin unfocus <title>             takes the keyboard focus from every window
//   xwin focused <title> <timeout ms>
//                                    exits 0 once the keyboard focus is in such a window
//   xwin props <title>               prints the window's size, minimum size, state and
//                                    icon as a window manager reads them, as JSON
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct DisplayClose {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

std::string title_of(Display* d, Window w) {
    const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

void find(Display* d, Window w, const std::string& title, std::vector<Window>& out) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable && title_of(d, w) == title)
        out.push_back(w);
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i) find(d, children[i], title, out);
    if (children) XFree(children);
}

std::vector<Window> windows_titled(Display* d, const std::string& title) {
    std::vector<Window> found;
    find(d, DefaultRootWindow(d), title, found);
    return found;
}

void press(Display* d, KeySym sym) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (code == 0) return;
    const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void move_to(Display* d, int x, int y) {
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
}

// In steps with a pause after each, so that every step arrives as a motion event of its
// own: the drag source counts the distance moved, the drop target learns of the drag only
// through motion over it.
void glide(Display* d, int x1, int y1, int x2, int y2, int step_px, int pause_ms) {
    const int steps = std::max(1, static_cast<int>(std::hypot(x2 - x1, y2 - y1) / step_px));
    for (int i = 1; i <= steps; ++i) {
        move_to(d, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        pause(pause_ms);
    }
}

// GTK offers a drag's data through the XdndSelection from the moment the drag begins
// until it ends; the web view begins it a while after the pointer passed its threshold.
bool wait_for_drag(Display* d, int timeout_ms) {
    const Atom selection = XInternAtom(d, "XdndSelection", False);
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        if (XGetSelectionOwner(d, selection) != None) return true;
        pause(10);
    }
    return false;
}

// Press, pull past the threshold, wait for the drag to begin, carry it to one pixel short
// of the target, rest, take the last pixel. GTK tells the target the next position only
// once it has answered the last one, and forgets a motion made meanwhile; the rest lets
// the final position through.
bool drag(Display* d, int x1, int y1, int x2, int y2) {
    move_to(d, x1, y1);
    pause(100);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    pause(100);
    const double length = std::max(1.0, std::hypot(x2 - x1, y2 - y1));
    const double lead = std::min(length, 24.0) / length;
    const int sx = x1 + static_cast<int>(std::lround((x2 - x1) * lead)), sy = y1 + static_cast<int>(std::lround((y2 - y1) * lead));
    glide(d, x1, y1, sx, sy, 2, 10);
    if (!wait_for_drag(d, 10000)) return false;
    glide(d, sx, sy, x2 + (x2 < sx ? 1 : -1), y2, 20, 10);
    pause(250);
    move_to(d, x2, y2);
    return true;
}

void release(Display* d) {
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

// A point of a window, given as the text of its coordinates, on the screen.
std::pair<int, int> on_screen(Display* d, Window window, const char* x, const char* y) {
    int sx = 0, sy = 0;
    Window child;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), std::stoi(x), std::stoi(y), &sx, &sy, &child);
    return {sx, sy};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: xwin wait <title> <timeout ms> | xwin close <title>\n";
        return 2;
    }
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) {
        std::cerr << "xwin: cannot open display\n";
        return 2;
    }
    Display* d = display.get();
    // Windows come and go while the tree is walked; a vanished one is no error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const std::string command = argv[1], title = argv[2];
    if (command == "wait" || command == "gone") {
        const bool want_mapped = command == "wait";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(argc > 3 ? std::stoi(argv[3]) : 20000);
        while (std::chrono::steady_clock::now() < deadline) {
            if (windows_titled(d, title).empty() != want_mapped) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 1;
    }
    if (command == "close") {
        const auto found = windows_titled(d, title);
        for (Window w : found) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = w;
            event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, w, False, NoEventMask, &event);
        }
        XFlush(d);
        return found.empty() ? 1 : 0;
    }
    if (command == "click" && (argc == 5 || argc == 6)) {
        const unsigned button = argc == 6 ? static_cast<unsigned>(std::stoi(argv[5])) : 1;
        const auto found = windows_titled(d, title);
        if (found.empty()) return 1;
        const auto [x, y] = on_screen(d, found.front(), argv[3], argv[4]);
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, 10);
        XFlush(d);
        return 0;
    }
    if (command == "drag" && argc == 7) {
        const auto found = windows_titled(d, title);
        if (found.empty()) return 1;
        const auto [x1, y1] = on_screen(d, found.front(), argv[3], argv[4]);
        const auto [x2, y2] = on_screen(d, found.front(), argv[5], argv[6]);
        if (drag(d, x1, y1, x2, y2)) return 0;
        release(d);
        std::cerr << "xwin: no drag began\n";
        return 1;
    }
    if (command == "dragto" && argc == 8) {
        const auto from = windows_titled(d, title), to = windows_titled(d, argv[5]);
        if (from.empty() || to.empty()) return 1;
        const auto [x1, y1] = on_screen(d, from.front(), argv[3], argv[4]);
        const auto [x2, y2] = on_screen(d, to.front(), argv[6], argv[7]);
        if (drag(d, x1, y1, x2, y2)) return 0;
        release(d);
        std::cerr << "xwin: no drag began\n";
        return 1;
    }
    if (command == "move" && argc == 5) {
        const auto found = windows_titled(d, title);
        if (found.empty()) return 1;
        const auto [x, y] = on_screen(d, found.front(), argv[3], argv[4]);
        move_to(d, x, y);
        return 0;
    }
    if (command == "release") {
        if (windows_titled(d, title).empty()) return 1;
        release(d);
        return 0;
    }
    if (command == "type" && argc >= 4) {
        const auto found = windows_titled(d, title);
        if (found.empty()) return 1;
        XSetInputFocus(d, found.front(), RevertToParent, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string text = argv[3];
        for (std::size_t i = 0; i < text.size(); ++i) {
            press(d, static_cast<KeySym>(static_cast<unsigned char>(text[i])));
            // A leading "/" opens a file chooser's location field; it takes a moment.
            if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (argc == 4) press(d, XK_Return);
        for (int i = 4; i < argc; ++i) {
            const std::string key = argv[i];
            const std::size_t plus = key.find('+');
            const KeyCode held = plus == std::string::npos ? 0 : XKeysymToKeycode(d, XStringToKeysym(key.substr(0, plus).c_str()));
            if (held) XTestFakeKeyEvent(d, held, True, CurrentTime);
            press(d, XStringToKeysym(key.substr(plus == std::string::npos ? 0 : plus + 1).c_str()));
            if (held) XTestFakeKeyEvent(d, held, False, CurrentTime);
        }
        return 0;
    }
    if (command == "chord" && argc == 5) {
        const auto found = windows_titled(d, title);
        if (found.empty()) return 1;
        XSetInputFocus(d, found.front(), RevertToParent, CurrentTime);
        const auto [x, y] = on_screen(d, found.front(), "200", "200");
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const KeyCode held = XKeysymToKeycode(d, XStringToKeysym(argv[3]));
        const std::string key = argv[4];
        XTestFakeKeyEvent(d, held, True, CurrentTime);
        if (key == "wheelup" || key == "wheeldown") {
            const unsigned button = key == "wheelup" ? 4 : 5;
            XTestFakeButtonEvent(d, button, True, CurrentTime);
            XTestFakeButtonEvent(d, button, False, CurrentTime);
        } else {
            press(d, XStringToKeysym(key.c_str()));
        }
        XTestFakeKeyEvent(d, held, False, CurrentTime);
        XSync(d, False);
        return 0;
    }
    if (command == "shot" && argc == 4) {
        const auto found = windows_titled(d, title);
        if (found.empty()) return 1;
        XWindowAttributes attrs;
        XGetWindowAttributes(d, found.front(), &attrs);
        XImage* image = XGetImage(d, found.front(), 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
        if (!image) return 1;
        std::FILE* out = std::fopen(argv[3], "wb");
        if (!out) return 1;
        std::fprintf(out, "P6\n%d %d\n255\n", attrs.width, attrs.height);
        for (int y = 0; y < attrs.height; ++y)
            for (int x = 0; x < attrs.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                              static_cast<unsigned char>(pixel)};
                std::fwrite(rgb, 1, 3, out);
            }
        std::fclose(out);
        XDestroyImage(image);
        return 0;
    }
    if (command == "count") {
        std::cout << windows_titled(d, title).size() << '\n';
        return 0;
    }
    if (command == "unfocus") {
        XSetInputFocus(d, None, RevertToNone, CurrentTime);
        XSync(d, False);
        return 0;
    }
    if (command == "focused" && argc == 4) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::stoi(argv[3]));
        do {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(d, &focus, &revert);
            const auto found = windows_titled(d, title);
            // The focus may sit in a window inside the top-level one.
            for (Window w = focus; w != None && w != PointerRoot;) {
                if (std::find(found.begin(), found.end(), w) != found.end()) return 0;
                Window root, parent, *children = nullptr;
                unsigned int n = 0;
                if (!XQueryTree(d, w, &root, &parent, &children, &n)) break;
                if (children) XFree(children);
                w = parent == root ? None : parent;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        return 1;
    }
    if (command == "props") {
        const auto found = windows_titled(d, title);
        if (found.empty()) return 1;
        const Window w = found.front();
        XWindowAttributes attrs;
        XGetWindowAttributes(d, w, &attrs);
        XSizeHints hints{};
        long supplied = 0;
        XGetWMNormalHints(d, w, &hints, &supplied);
        std::string states;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success && data) {
            const Atom* atoms = reinterpret_cast<Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                char* name = XGetAtomName(d, atoms[i]);
                states += std::string(states.empty() ? "" : ",") + "\"" + name + "\"";
                XFree(name);
            }
            XFree(data);
        }
        std::string icon = "null";
        if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success && data) {
            const unsigned long* v = reinterpret_cast<unsigned long*>(data);
            if (count > 2)
                icon = "{\"width\":" + std::to_string(v[0]) + ",\"height\":" + std::to_string(v[1]) +
                       ",\"firstPixel\":" + std::to_string(v[2] & 0xffffffffUL) + "}";
            XFree(data);
        }
        std::cout << "{\"width\":" << attrs.width << ",\"height\":" << attrs.height
                  << ",\"minWidth\":" << ((supplied & PMinSize) ? hints.min_width : 0)
                  << ",\"minHeight\":" << ((supplied & PMinSize) ? hints.min_height : 0) << ",\"states\":[" << states
                  << "],\"icon\":" << icon << "}\n";
        return 0;
    }
    std::cerr << "xwin: unknown command " << command << '\n';
    return 2;
}
