/*
 * Launches one program on the current X display and measures how long it
 * takes until its top-level window is mapped (viewable) and until the window
 * shows what it should (painted), then lets it settle, ends it and reports
 * its peak memory.
 *
 *   startup_launcher [--cwd DIR] [--timeout SECONDS] [--settle MS]
 *                    [--region X,Y,W,H] [--min-ink N] -- PROGRAM [ARGS...]
 *
 * "Painted": the region (client coordinates of the program's window) holds at
 * least N ink pixels (dark: r + g + b < 384), the text being there; with
 * --min-ink 0, the region holds no black pixel (the window's background has
 * been painted over the blank a new window starts with). The region is read
 * with XGetImage each time the X server reports damage to the window
 * (XDamage), so the time is that of the first flush showing the text.
 *
 * Prints one line:
 *   map_ms=<fork to viewable> paint_ms=<fork to painted>
 *   cpu_paint_ms=<CPU time of the program's threads until painted (schedstat)>
 *   hwm_paint_kib=<VmHWM when painted> hwm_kib=<VmHWM after settling> maxrss_kib=<ru_maxrss>
 * and exits 0; on a failure prints a message on stderr and exits 1.
 *
 * The waiter listens on the root window (SubstructureNotify and property
 * changes) instead of polling: every new top-level window is watched from its
 * CreateNotify on, and each map or reparent event re-checks whether one of
 * the launched program's windows has become viewable. This works with a
 * reparenting window manager (the client is mapped inside a frame, and the
 * frame is mapped on the root) and without one.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

enum { MaxWatched = 256 };

static Window watched[MaxWatched];
static int watchedCount = 0;
static int damageEvent = 0;

struct Area
{
    int x, y, width, height;
};

static double nowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int ignoreErrors(Display *display, XErrorEvent *error)
{
    /* Windows come and go while we look at them (BadWindow); that is fine. */
    (void)display;
    (void)error;
    return 0;
}

static void watch(Display *display, Window window)
{
    for (int i = 0; i < watchedCount; ++i)
        if (watched[i] == window)
            return;
    if (watchedCount == MaxWatched)
        return;
    watched[watchedCount++] = window;
    XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
    XDamageCreate(display, window, XDamageReportNonEmpty);
}

static long windowPid(Display *display, Window window, Atom pidAtom)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data && type == XA_CARDINAL && format == 32 && items == 1)
        pid = (long)*(unsigned long *)data;
    if (data)
        XFree(data);
    return pid;
}

/* One of the program's watched windows that is viewable now and holds the
   region, or None. A smaller window of the program (Wine maps a program's
   application window as one pixel) is not the one that shows the text. */
static Window programMapped(Display *display, Atom pidAtom, pid_t child, const struct Area *region)
{
    for (int i = 0; i < watchedCount; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, watched[i], &attributes))
            continue;
        if (attributes.map_state == IsViewable && !attributes.override_redirect
            && attributes.width >= region->x + region->width && attributes.height >= region->y + region->height
            && windowPid(display, watched[i], pidAtom) == (long)child)
            return watched[i];
    }
    return None;
}

/* Does the region of the window show what it should (see the top)? */
static int regionPainted(Display *display, Window window, const struct Area *region, long minInk)
{
    XImage *image = XGetImage(display, window, region->x, region->y, (unsigned)region->width, (unsigned)region->height,
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    long ink = 0, black = 0;
    for (int y = 0; y < region->height; ++y) {
        for (int x = 0; x < region->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned sum = ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
            if (sum < 384)
                ++ink;
            if (sum == 0)
                ++black;
        }
    }
    XDestroyImage(image);
    return minInk > 0 ? ink >= minInk : black == 0;
}

static long vmHwmKib(pid_t pid)
{
    char path[64], line[256];
    long kib = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *status = fopen(path, "r");
    if (!status)
        return -1;
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    fclose(status);
    return kib;
}

/* CPU time the process has run so far, all its threads, in ms (schedstat). */
static double cpuMs(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR *tasks = opendir(path);
    if (!tasks)
        return -1;
    double ns = 0;
    struct dirent *entry;
    while ((entry = readdir(tasks)) != NULL) {
        if (entry->d_name[0] == '.')
            continue;
        char file[320];
        snprintf(file, sizeof file, "/proc/%d/task/%s/schedstat", (int)pid, entry->d_name);
        FILE *stat = fopen(file, "r");
        unsigned long long onCpu;
        if (stat && fscanf(stat, "%llu", &onCpu) == 1)
            ns += (double)onCpu;
        if (stat)
            fclose(stat);
    }
    closedir(tasks);
    return ns / 1e6;
}

static void usage(void)
{
    fprintf(stderr,
            "usage: startup_launcher [--cwd DIR] [--timeout SECONDS] [--settle MS] [--region X,Y,W,H] "
            "[--min-ink N] -- PROGRAM [ARGS...]\n");
    exit(2);
}

int main(int argc, char **argv)
{
    const char *cwd = NULL;
    double timeoutMs = 30000;
    double settleMs = 500;
    struct Area region = {20, 20, 100, 40};
    long minInk = 0;
    int first = 1;
    for (; first < argc; ++first) {
        if (!strcmp(argv[first], "--cwd") && first + 1 < argc)
            cwd = argv[++first];
        else if (!strcmp(argv[first], "--timeout") && first + 1 < argc)
            timeoutMs = atof(argv[++first]) * 1e3;
        else if (!strcmp(argv[first], "--settle") && first + 1 < argc)
            settleMs = atof(argv[++first]);
        else if (!strcmp(argv[first], "--min-ink") && first + 1 < argc)
            minInk = atol(argv[++first]);
        else if (!strcmp(argv[first], "--region") && first + 1 < argc) {
            if (sscanf(argv[++first], "%d,%d,%d,%d", &region.x, &region.y, &region.width, &region.height) != 4
                || region.width <= 0 || region.height <= 0)
                usage();
        } else if (!strcmp(argv[first], "--")) {
            ++first;
            break;
        } else
            usage();
    }
    if (first >= argc)
        usage();

    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startup_launcher: cannot open display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    int damageError;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "startup_launcher: the X server has no DAMAGE extension\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, root, SubstructureNotifyMask | PropertyChangeMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0) {
        perror("startup_launcher: fork");
        return 1;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        if (cwd && chdir(cwd) != 0) {
            perror("startup_launcher: chdir");
            _exit(127);
        }
        execv(argv[first], argv + first);
        perror("startup_launcher: exec");
        _exit(127);
    }

    double mappedAt = -1, paintedAt = -1;
    long hwmAtPaint = -1;
    double cpuAtPaint = -1;
    Window client = None;
    const int fd = ConnectionNumber(display);
    while (paintedAt < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            const double at = nowMs();
            int recheck = 0, damaged = 0;
            switch (event.type) {
            case CreateNotify:
                if (event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect) {
                    watch(display, event.xcreatewindow.window);
                    recheck = 1; /* it may have been mapped before we selected its events */
                }
                break;
            case MapNotify:
            case ReparentNotify:
            case ConfigureNotify:
            case PropertyNotify:
                recheck = 1;
                break;
            default:
                if (event.type == damageEvent + XDamageNotify) {
                    const XDamageNotifyEvent *notify = (const XDamageNotifyEvent *)&event;
                    XDamageSubtract(display, notify->damage, None, None);
                    damaged = notify->drawable == client || client == None;
                }
                break;
            }
            if (mappedAt < 0 && recheck) {
                client = programMapped(display, pidAtom, child, &region);
                if (client != None) {
                    mappedAt = at;
                    damaged = 1; /* it may show its contents already */
                }
            }
            if (mappedAt >= 0 && damaged && regionPainted(display, client, &region, minInk)) {
                paintedAt = at;
                hwmAtPaint = vmHwmKib(child);
                cpuAtPaint = cpuMs(child);
                break;
            }
        }
        if (paintedAt >= 0)
            break;
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "startup_launcher: %s ended (status %d) before painting its window\n", argv[first], status);
            return 1;
        }
        const double left = timeoutMs - (nowMs() - start);
        if (left <= 0) {
            fprintf(stderr, "startup_launcher: %s %s within %.0f ms\n", argv[first],
                    mappedAt < 0 ? "mapped no window" : "did not paint its window", timeoutMs);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return 1;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        /* Short slices, so that an early exit of the child is noticed too. */
        struct timeval slice = {0, left < 50 ? static_cast<suseconds_t>(left * 1e3) : 50000};
        if (select(fd + 1, &readable, NULL, NULL, &slice) < 0 && errno != EINTR) {
            perror("startup_launcher: select");
            return 1;
        }
    }

    /* What the program does right after showing its window counts too. */
    usleep((useconds_t)(settleMs * 1e3));
    const long hwm = vmHwmKib(child);
    kill(child, SIGTERM);
    int status;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child) {
        perror("startup_launcher: wait4");
        return 1;
    }
    XCloseDisplay(display);
    printf("map_ms=%.2f paint_ms=%.2f cpu_paint_ms=%.2f hwm_paint_kib=%ld hwm_kib=%ld maxrss_kib=%ld\n",
           mappedAt - start, paintedAt - start, cpuAtPaint, hwmAtPaint, hwm, usage.ru_maxrss);
    return 0;
}
