/*
 * Launches one program on the current X display and measures how long it
 * takes until its top-level window is mapped (viewable), then ends it and
 * reports its peak memory.
 *
 *   startup_launcher [--cwd DIR] [--timeout SECONDS] -- PROGRAM [ARGS...]
 *
 * Prints one line:
 *   map_ms=<ms from fork to viewable> vmhwm_kib=<VmHWM before ending it> maxrss_kib=<ru_maxrss>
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

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

enum { MaxWatched = 256 };

static Window watched[MaxWatched];
static int watchedCount = 0;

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
}

static long windowPid(Display *display, Window window, Atom pidAtom)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success
        && data && type == XA_CARDINAL && format == 32 && items == 1)
        pid = (long)*(unsigned long *)data;
    if (data)
        XFree(data);
    return pid;
}

/* Is one of the program's watched windows viewable now? */
static int programMapped(Display *display, Atom pidAtom, pid_t child)
{
    for (int i = 0; i < watchedCount; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, watched[i], &attributes))
            continue;
        if (attributes.map_state == IsViewable && !attributes.override_redirect
            && windowPid(display, watched[i], pidAtom) == (long)child)
            return 1;
    }
    return 0;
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

static void usage(void)
{
    fprintf(stderr, "usage: startup_launcher [--cwd DIR] [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
    exit(2);
}

int main(int argc, char **argv)
{
    const char *cwd = NULL;
    double timeoutMs = 30000;
    int first = 1;
    for (; first < argc; ++first) {
        if (!strcmp(argv[first], "--cwd") && first + 1 < argc)
            cwd = argv[++first];
        else if (!strcmp(argv[first], "--timeout") && first + 1 < argc)
            timeoutMs = atof(argv[++first]) * 1e3;
        else if (!strcmp(argv[first], "--")) {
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

    double mappedAt = -1;
    const int fd = ConnectionNumber(display);
    while (mappedAt < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            int recheck = 0;
            switch (event.type) {
            case CreateNotify:
                if (event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect) {
                    watch(display, event.xcreatewindow.window);
                    recheck = 1;  /* it may have been mapped before we selected its events */
                }
                break;
            case MapNotify:
            case ReparentNotify:
            case ConfigureNotify:
            case PropertyNotify:
                recheck = 1;
                break;
            default:
                break;
            }
            if (recheck && programMapped(display, pidAtom, child)) {
                mappedAt = nowMs();
                break;
            }
        }
        if (mappedAt >= 0)
            break;
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "startup_launcher: %s ended (status %d) before mapping a window\n",
                    argv[first], status);
            return 1;
        }
        const double left = timeoutMs - (nowMs() - start);
        if (left <= 0) {
            fprintf(stderr, "startup_launcher: %s mapped no window within %.0f ms\n", argv[first], timeoutMs);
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

    const long hwm = vmHwmKib(child);
    kill(child, SIGTERM);
    int status;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child) {
        perror("startup_launcher: wait4");
        return 1;
    }
    XCloseDisplay(display);
    printf("map_ms=%.2f vmhwm_kib=%ld maxrss_kib=%ld\n", mappedAt - start, hwm, usage.ru_maxrss);
    return 0;
}
