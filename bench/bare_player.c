/* The floor Quorvid is measured against: only what any libvlc player must
 * do. It makes an instance with the program's three options (and any more
 * given with --option), opens an X window of the program's default video
 * size, binds the player to it and plays a file, then exits after the given
 * time.
 *
 *   bare_player [--option <libvlc option>]... [--size <w>x<h>] [--seconds <s>]
 *               [--pause-after <s>] <file>
 *   bare_player [--option ...]... --cycles <n> <file>...
 *
 * With --cycles it opens, plays until libvlc reports playing, and stops, n
 * times over the files in turn, and prints its resident memory, open
 * descriptors and threads after the first tenth of the cycles and at the end,
 * one "label rss_kib fds threads" line each. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <vlc/vlc.h>

enum { kVideoWidth = 672, kVideoHeight = 420, kMaxOptions = 16 };

static const char* const kProgramOptions[] = {"--no-video-title-show", "--no-keyboard-events",
                                              "--no-mouse-events"};

struct Arguments {
    const char* options[kMaxOptions];
    int optionCount;
    double seconds;
    double pauseAfter; /* seconds of playing before a pause; 0: none */
    unsigned width, height;
    long cycles;
    char** files;
    int fileCount;
};

static int parseArguments(int argc, char** argv, struct Arguments* arguments) {
    memset(arguments, 0, sizeof *arguments);
    for (int i = 0; i < 3; ++i)
        arguments->options[arguments->optionCount++] = kProgramOptions[i];
    arguments->seconds = 5;
    arguments->width = kVideoWidth;
    arguments->height = kVideoHeight;
    int i = 1;
    for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (strcmp(argv[i], "--option") == 0 && arguments->optionCount < kMaxOptions)
            arguments->options[arguments->optionCount++] = argv[i + 1];
        else if (strcmp(argv[i], "--seconds") == 0)
            arguments->seconds = atof(argv[i + 1]);
        else if (strcmp(argv[i], "--pause-after") == 0)
            arguments->pauseAfter = atof(argv[i + 1]);
        else if (strcmp(argv[i], "--size") == 0 &&
                 sscanf(argv[i + 1], "%ux%u", &arguments->width, &arguments->height) == 2)
            continue;
        else if (strcmp(argv[i], "--cycles") == 0)
            arguments->cycles = atol(argv[i + 1]);
        else
            return 0;
    }
    arguments->files = argv + i;
    arguments->fileCount = argc - i;
    return arguments->fileCount > 0;
}

static void sleepMs(long ms) {
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&wait, NULL);
}

static Window openWindow(Display* display, unsigned width, unsigned height) {
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height,
                                        0, 0, BlackPixel(display, 0));
    /* Named and owned the way the benchmarks find the player's window. */
    const char title[] = "bare libvlc";
    const long pid = (long)getpid();
    XStoreName(display, window, title);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    (const unsigned char*)title, (int)sizeof title - 1);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)&pid, 1);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

static int openAndPlay(libvlc_instance_t* instance, libvlc_media_player_t* player,
                       const char* file) {
    libvlc_media_t* media = libvlc_media_new_path(instance, file);
    if (media == NULL)
        return 0;
    libvlc_media_player_set_media(player, media);
    libvlc_media_release(media);
    return libvlc_media_player_play(player) == 0;
}

/* Plays until libvlc reports playing, or gives up after 10 s. */
static void waitUntilPlaying(libvlc_media_player_t* player) {
    for (int waited = 0; waited < 10000; waited += 2) {
        libvlc_state_t state = libvlc_media_player_get_state(player);
        if (state == libvlc_Playing || state == libvlc_Ended || state == libvlc_Error)
            return;
        sleepMs(2);
    }
}

/* Entries of a /proc folder, without "." and "..". */
static long countEntries(const char* folder) {
    DIR* dir = opendir(folder);
    long count = 0;
    if (dir == NULL)
        return -1;
    for (struct dirent* entry; (entry = readdir(dir)) != NULL;)
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

static void printUsage(const char* label) {
    long rssKib = -1;
    char line[256];
    FILE* status = fopen("/proc/self/status", "r");
    while (status != NULL && fgets(line, sizeof line, status) != NULL)
        if (strncmp(line, "VmRSS:", 6) == 0)
            rssKib = atol(line + 6);
    if (status != NULL)
        fclose(status);
    /* The fd listing counts its own descriptor. */
    printf("%s %ld %ld %ld\n", label, rssKib, countEntries("/proc/self/fd") - 1,
           countEntries("/proc/self/task"));
    fflush(stdout);
}

static void runCycles(libvlc_instance_t* instance, libvlc_media_player_t* player,
                      const struct Arguments* arguments) {
    const long warmUp = arguments->cycles / 10;
    for (long cycle = 0; cycle < arguments->cycles; ++cycle) {
        if (cycle == warmUp)
            printUsage("warm");
        if (openAndPlay(instance, player, arguments->files[cycle % arguments->fileCount]))
            waitUntilPlaying(player);
        libvlc_media_player_stop(player);
    }
    printUsage("end");
}

int main(int argc, char** argv) {
    struct Arguments arguments;
    if (!parseArguments(argc, argv, &arguments)) {
        fprintf(stderr, "usage: bare_player [--option <o>]... [--seconds <s> | --cycles <n>] "
                        "<file>...\n");
        return 2;
    }
    XInitThreads();
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "bare_player: no X display\n");
        return 1;
    }
    Window window = openWindow(display, arguments.width, arguments.height);
    libvlc_instance_t* instance = libvlc_new(arguments.optionCount, arguments.options);
    if (instance == NULL) {
        fprintf(stderr, "bare_player: libvlc_new failed\n");
        return 1;
    }
    libvlc_media_player_t* player = libvlc_media_player_new(instance);
    libvlc_video_set_key_input(player, 0);
    libvlc_video_set_mouse_input(player, 0);
    libvlc_media_player_set_xwindow(player, (uint32_t)window);
    if (arguments.cycles > 0) {
        runCycles(instance, player, &arguments);
    } else {
        double played = 0;
        openAndPlay(instance, player, arguments.files[0]);
        if (arguments.pauseAfter > 0 && arguments.pauseAfter < arguments.seconds) {
            sleepMs((long)(arguments.pauseAfter * 1000));
            libvlc_media_player_set_pause(player, 1);
            played = arguments.pauseAfter;
        }
        sleepMs((long)((arguments.seconds - played) * 1000));
    }
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
    libvlc_release(instance);
    XCloseDisplay(display);
    return 0;
}
