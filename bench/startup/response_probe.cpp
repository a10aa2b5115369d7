/*
 * Measures how long a click takes to reach the screen: clicks (XTEST) at a
 * point of a window and waits until a region of a window shows something
 * else, reading the region each time the X server reports damage to that
 * window (XDamage).
 *
 *   response_probe --window W --region X,Y,W,H --save FILE
 *       stores the region's pixels (raw 32-bit) in FILE and exits.
 *   response_probe --click-window W --click X,Y --window W --region X,Y,W,H
 *                  (--until-differs | --until-equals FILE) [--timeout MS]
 *       clicks at client point X,Y of the click window, then waits until the
 *       region differs from its look before the click, or equals FILE.
 *       Prints "ms=<from the click to the damage that showed it>".
 * Exits 0, or 1 with a message on stderr.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/select.h>

static double nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

struct Area
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The region's pixels, 0x00RRGGBB each; empty when it cannot be read.
static std::string grab(Display *display, Window window, const Area &area)
{
    XImage *image =
        XGetImage(display, window, area.x, area.y, unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string pixels;
    pixels.reserve(size_t(area.width) * area.height * 4);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xffffff;
            pixels.append(reinterpret_cast<const char *>(&pixel), 4);
        }
    }
    XDestroyImage(image);
    return pixels;
}

static void usage()
{
    fprintf(stderr,
            "usage: response_probe --window W --region X,Y,W,H --save FILE\n"
            "       response_probe --click-window W --click X,Y --window W --region X,Y,W,H "
            "(--until-differs | --until-equals FILE) [--timeout MS]\n");
    exit(2);
}

int main(int argc, char **argv)
{
    Window window = None, clickWindow = None;
    Area area;
    int clickX = -1, clickY = -1;
    const char *save = nullptr, *equals = nullptr;
    bool differs = false;
    double timeoutMs = 5000;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!strcmp(argv[i], "--window") && more)
            window = strtoul(argv[++i], nullptr, 0);
        else if (!strcmp(argv[i], "--click-window") && more)
            clickWindow = strtoul(argv[++i], nullptr, 0);
        else if (!strcmp(argv[i], "--region") && more) {
            if (sscanf(argv[++i], "%d,%d,%d,%d", &area.x, &area.y, &area.width, &area.height) != 4)
                usage();
        } else if (!strcmp(argv[i], "--click") && more) {
            if (sscanf(argv[++i], "%d,%d", &clickX, &clickY) != 2)
                usage();
        } else if (!strcmp(argv[i], "--save") && more)
            save = argv[++i];
        else if (!strcmp(argv[i], "--until-equals") && more)
            equals = argv[++i];
        else if (!strcmp(argv[i], "--until-differs"))
            differs = true;
        else if (!strcmp(argv[i], "--timeout") && more)
            timeoutMs = atof(argv[++i]);
        else
            usage();
    }
    if (window == None || area.width <= 0 || area.height <= 0)
        usage();
    if (!save && (clickWindow == None || clickX < 0 || differs == (equals != nullptr)))
        usage();

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "response_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);

    if (save) {
        const std::string pixels = grab(display, window, area);
        FILE *out = fopen(save, "wb");
        if (pixels.empty() || !out || fwrite(pixels.data(), 1, pixels.size(), out) != pixels.size()) {
            fprintf(stderr, "response_probe: cannot store the region in %s\n", save);
            return 1;
        }
        fclose(out);
        return 0;
    }

    std::string target;
    if (equals) {
        FILE *in = fopen(equals, "rb");
        if (!in) {
            fprintf(stderr, "response_probe: cannot read %s\n", equals);
            return 1;
        }
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, in)) > 0)
            target.append(buffer, got);
        fclose(in);
    }

    int damageEvent, damageError;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "response_probe: the X server has no DAMAGE extension\n");
        return 1;
    }
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    const std::string before = grab(display, window, area);
    auto done = [&](const std::string &now) { return !now.empty() && (equals ? now == target : now != before); };

    int rootX, rootY;
    Window child;
    XTranslateCoordinates(display, clickWindow, DefaultRootWindow(display), clickX, clickY, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XSync(display, False);
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    while (XPending(display)) {  // what the pointer's move painted does not count
        XEvent event;
        XNextEvent(display, &event);
    }
    const double clicked = nowMs();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);

    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify)
                continue;
            const double at = nowMs();
            XDamageSubtract(display, damage, None, None);
            if (done(grab(display, window, area))) {
                printf("ms=%.3f\n", at - clicked);
                XCloseDisplay(display);
                return 0;
            }
        }
        const double left = timeoutMs - (nowMs() - clicked);
        if (left <= 0) {
            fprintf(stderr, "response_probe: the region did not change within %.0f ms\n", timeoutMs);
            return 1;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        struct timeval slice = {0, left < 20 ? suseconds_t(left * 1e3) : 20000};
        if (select(fd + 1, &readable, nullptr, nullptr, &slice) < 0 && errno != EINTR) {
            perror("response_probe: select");
            return 1;
        }
    }
}
