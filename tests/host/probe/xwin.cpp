// Test helper that acts as the window manager would: finds a top-level window by its
// title and asks it to close (WM_DELETE_WINDOW), as the close button or Alt+F4 do.
//
//   xwin wait <title> <timeout ms>   exits 0 once a mapped window has the title
//   xwin close <title>               sends the close request to every such window
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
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
    const std::string command = argv[1], title = argv[2];
    if (command == "wait") {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(argc > 3 ? std::stoi(argv[3]) : 20000);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!windows_titled(d, title).empty()) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
    std::cerr << "xwin: unknown command " << command << '\n';
    return 2;
}
