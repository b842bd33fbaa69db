// One measured launch of any command under its own Xvfb, watched from outside the way a player
// sees it: tools/bench/first-picture runs it several times per command and prints the medians.
//
//   picture_watch [--seconds S] [--size WxH] [--poll-ms P] [--shot FILE.png] [--trace] -- COMMAND [ARGS...]
//
// Starts Xvfb (WxH, 24 bits, black root, no TCP) on a free display, then launches COMMAND with
// DISPLAY set and HOME and the XDG data, config and state folders pointing into a fresh empty
// folder (no saved store or settings from earlier runs; the cache folder stays the caller's, so
// Mesa's shader cache is warm as it is on a player's machine after the first launch), in its own
// process group, stdout and stderr to /dev/null. From the moment just before the launch it
//   - notes when the first window is mapped on the root window;
//   - reads the whole screen back (MIT-SHM when the server offers it) every P ms until it shows a
//     picture: more than 8 colours, or at least 3 colours with 0.1% of the pixels off the most
//     common one. Black, one flat fill or a flat window on the black root are not a picture. The
//     time is taken when the read-back that saw it returned, so it is late by at most one read
//     (--trace prints what each read-back saw on stderr);
//   - sums the resident memory of the process tree (the command and every descendant, found
//     through /proc/PID/task/TID/children) every 10 ms until S seconds after the launch; the peak
//     is the largest sum seen, or the largest single process's own high-water mark (VmHWM) if
//     that is higher, which makes it exact for a single process.
// Then the process group gets SIGTERM (SIGKILL after 3 s) and Xvfb is stopped. One line on stdout:
//   map_ms=<ms|none> picture_ms=<ms|none> peak_rss_kb=<kB> exit=<running|code|signal N>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "picture_watch: %s\n", why.c_str());
    std::exit(2);
}

struct Options {
    double seconds = 3;
    int width = 1280, height = 720;
    double pollMs = 2;
    std::string shot;
    bool trace = false;
    std::vector<std::string> command;
};

Options parse(int argc, char** argv) {
    Options o;
    int i = 1;
    auto value = [&](const char* name) -> std::string {
        if (i + 1 >= argc) die(std::string(name) + " needs a value");
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--seconds") {
            o.seconds = std::atof(value("--seconds").c_str());
        } else if (a == "--poll-ms") {
            o.pollMs = std::atof(value("--poll-ms").c_str());
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--shot") {
            o.shot = value("--shot");
        } else if (a == "--size") {
            if (std::sscanf(value("--size").c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 16 ||
                o.height < 16)
                die("--size wants WxH");
        } else {
            die("unknown option " + a + " (the command goes after --)");
        }
    }
    for (; i < argc; ++i) o.command.emplace_back(argv[i]);
    if (o.command.empty()) die("no command given (after --)");
    if (o.seconds <= 0 || o.pollMs <= 0) die("--seconds and --poll-ms must be positive");
    return o;
}

// ---- Xvfb ----------------------------------------------------------------------------------

struct Server {
    pid_t pid = -1;
    std::string display;
};

Server startXvfb(const Options& o) {
    int fds[2];
    if (pipe(fds) != 0) die("pipe failed");
    Server s;
    s.pid = fork();
    if (s.pid < 0) die("fork failed");
    if (s.pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(o.width) + "x" + std::to_string(o.height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) die("Xvfb did not start (is it installed? tools/setup.sh installs it)");
    s.display = ":" + number;
    return s;
}

void stopProcess(pid_t pid, int* status) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, status, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
}

// ---- the screen ----------------------------------------------------------------------------

class ScreenReader {
public:
    ScreenReader(Display* dpy, int w, int h) : dpy_(dpy), w_(w), h_(h) {
        root_ = DefaultRootWindow(dpy);
        XSelectInput(dpy, root_, SubstructureNotifyMask);
        if (XShmQueryExtension(dpy)) {
            img_ = XShmCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)),
                                   static_cast<unsigned>(DefaultDepth(dpy, DefaultScreen(dpy))), ZPixmap, nullptr,
                                   &shm_, static_cast<unsigned>(w), static_cast<unsigned>(h));
            if (img_) {
                shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(img_->bytes_per_line) * h, IPC_CREAT | 0600);
                shm_.shmaddr = img_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
                shm_.readOnly = False;
                if (shm_.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(dpy, &shm_)) {
                    XDestroyImage(img_);
                    img_ = nullptr;
                } else {
                    XSync(dpy, False);
                    shmctl(shm_.shmid, IPC_RMID, nullptr); // gone once both sides detach
                }
            }
        }
    }
    ~ScreenReader() {
        if (img_ && shm_.shmaddr) {
            XShmDetach(dpy_, &shm_);
            XDestroyImage(img_);
            shmdt(shm_.shmaddr);
        } else if (img_) {
            XDestroyImage(img_);
        }
    }

    // Reads the screen back; false when the server refused.
    bool grab() {
        if (img_ && shm_.shmaddr) return XShmGetImage(dpy_, root_, img_, 0, 0, AllPlanes) != 0;
        if (img_) XDestroyImage(img_);
        img_ = XGetImage(dpy_, root_, 0, 0, static_cast<unsigned>(w_), static_cast<unsigned>(h_), AllPlanes,
                         ZPixmap);
        return img_ != nullptr;
    }

    std::uint32_t pixel(int x, int y) const { return static_cast<std::uint32_t>(XGetPixel(img_, x, y)) & 0xFFFFFFu; }

    struct Look {
        int colours = 0;    // distinct colours, counted up to 9
        double off = 0;     // share of the pixels not of the most common colour (when under 9)
        bool picture() const { return colours > 8 || (colours >= 3 && off >= 0.001); }
    };

    Look look() const {
        // Counts colours until there are more than 8: a picture has many, a blank screen one or two.
        std::uint32_t colour[8];
        long count[8];
        int n = 0;
        const bool fast = img_->bits_per_pixel == 32;
        for (int y = 0; y < h_; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(img_->data + static_cast<long>(y) * img_->bytes_per_line);
            for (int x = 0; x < w_; ++x) {
                const std::uint32_t p = fast ? row[x] & 0xFFFFFFu : pixel(x, y);
                int k = 0;
                while (k < n && colour[k] != p) ++k;
                if (k == n) {
                    if (n == 8) return {9, 0};
                    colour[n] = p;
                    count[n++] = 0;
                }
                ++count[k];
            }
        }
        const long total = static_cast<long>(w_) * h_;
        const long most = n ? *std::max_element(count, count + n) : total;
        return {n, static_cast<double>(total - most) / static_cast<double>(total)};
    }

    bool savePng(const std::string& file) const {
        std::vector<unsigned char> raw;
        raw.reserve(static_cast<std::size_t>(w_ * 3 + 1) * h_);
        for (int y = 0; y < h_; ++y) {
            raw.push_back(0);
            for (int x = 0; x < w_; ++x) {
                const std::uint32_t p = pixel(x, y);
                raw.push_back(static_cast<unsigned char>(p >> 16));
                raw.push_back(static_cast<unsigned char>(p >> 8));
                raw.push_back(static_cast<unsigned char>(p));
            }
        }
        uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
        std::vector<unsigned char> packed(packedSize);
        if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
        packed.resize(packedSize);
        std::ofstream out(file, std::ios::binary);
        auto be32 = [&](std::uint32_t v) {
            const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                        static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
            out.write(reinterpret_cast<const char*>(b), 4);
        };
        auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
            be32(static_cast<std::uint32_t>(data.size()));
            out.write(type, 4);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
            // zlib takes a null buffer as "start a new sum", so an empty chunk skips the call.
            if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
            be32(static_cast<std::uint32_t>(crc));
        };
        out.write("\x89PNG\r\n\x1a\n", 8);
        std::vector<unsigned char> header(13, 0);
        for (int i = 0; i < 4; ++i) {
            header[static_cast<std::size_t>(i)] = static_cast<unsigned char>(static_cast<unsigned>(w_) >> (24 - 8 * i));
            header[static_cast<std::size_t>(4 + i)] = static_cast<unsigned char>(static_cast<unsigned>(h_) >> (24 - 8 * i));
        }
        header[8] = 8; // bits per channel
        header[9] = 2; // RGB
        chunk("IHDR", header);
        chunk("IDAT", packed);
        chunk("IEND", {});
        return static_cast<bool>(out);
    }

    // True when a window was mapped since the last call.
    bool windowMapped() {
        bool mapped = false;
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == MapNotify) mapped = true;
        }
        return mapped;
    }

private:
    Display* dpy_;
    Window root_;
    int w_, h_;
    XImage* img_ = nullptr;
    XShmSegmentInfo shm_{};
};

// ---- memory of the process tree ------------------------------------------------------------

std::vector<pid_t> treeOf(pid_t root) {
    std::vector<pid_t> all{root};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string tasks = "/proc/" + std::to_string(all[i]) + "/task";
        DIR* d = opendir(tasks.c_str());
        if (!d) continue;
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream children(tasks + "/" + e->d_name + "/children");
            for (pid_t p; children >> p;)
                if (std::find(all.begin(), all.end(), p) == all.end()) all.push_back(p);
        }
        closedir(d);
    }
    return all;
}

struct Memory {
    long rssKb = 0, hwmKb = 0;
};

Memory memoryOf(pid_t pid) {
    Memory m;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.hwmKb = std::atol(line.c_str() + 6);
    }
    return m;
}

std::string fmtMs(double ms) {
    if (ms < 0) return "none";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", ms);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);

    char homeTemplate[] = "/tmp/picture-watch-XXXXXX";
    const char* home = mkdtemp(homeTemplate);
    if (!home) die("cannot make a fresh home folder");

    Server xvfb = startXvfb(o);
    Display* dpy = XOpenDisplay(xvfb.display.c_str());
    if (!dpy) {
        int st;
        stopProcess(xvfb.pid, &st);
        die("cannot open " + xvfb.display);
    }
    int exitStatus = 0;
    {
        ScreenReader screen(dpy, o.width, o.height);
        screen.windowMapped();

        // The caches stay the caller's (Mesa's compiled shaders among them), as on a player's
        // machine after the first launch; only what programs keep is fresh.
        std::string cache;
        if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c)
            cache = c;
        else if (const char* h = std::getenv("HOME"); h && *h)
            cache = std::string(h) + "/.cache";
        else
            cache = std::string(home) + "/.cache";
        const double start = nowMs();
        const pid_t child = fork();
        if (child < 0) die("fork failed");
        if (child == 0) {
            setpgid(0, 0);
            const std::string h = home;
            setenv("DISPLAY", xvfb.display.c_str(), 1);
            setenv("HOME", h.c_str(), 1);
            setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            setenv("XDG_STATE_HOME", (h + "/.local/state").c_str(), 1);
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            close(ConnectionNumber(dpy));
            std::vector<char*> args;
            for (const std::string& a : o.command) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        setpgid(child, child); // also here, so the group exists before either side runs on

        const double end = start + o.seconds * 1e3;
        double mapMs = -1, pictureMs = -1;
        double nextGrab = start, nextSample = start;
        long peakKb = 0;
        bool exited = false;
        while (nowMs() < end && !exited) {
            if (mapMs < 0 && screen.windowMapped()) mapMs = nowMs() - start;
            double t = nowMs();
            if (pictureMs < 0 && t >= nextGrab) {
                const bool grabbed = screen.grab();
                const ScreenReader::Look seen = grabbed ? screen.look() : ScreenReader::Look{};
                if (o.trace)
                    std::fprintf(stderr, "%.1f ms: %d colours, %.4f off the commonest\n", nowMs() - start,
                                 seen.colours, seen.off);
                if (seen.picture()) {
                    pictureMs = nowMs() - start;
                    if (mapMs < 0 && screen.windowMapped()) mapMs = pictureMs;
                    if (!o.shot.empty() && !screen.savePng(o.shot))
                        std::fprintf(stderr, "picture_watch: cannot write %s\n", o.shot.c_str());
                }
                nextGrab = nowMs() + o.pollMs;
            }
            t = nowMs();
            if (t >= nextSample) {
                long sum = 0;
                for (pid_t p : treeOf(child)) {
                    const Memory m = memoryOf(p);
                    sum += m.rssKb;
                    peakKb = std::max(peakKb, m.hwmKb);
                }
                peakKb = std::max(peakKb, sum);
                nextSample = t + 10;
            }
            if (waitpid(child, &exitStatus, WNOHANG) == child) {
                exited = true;
                break;
            }
            const double wake = std::min(pictureMs < 0 ? nextGrab : end, nextSample);
            const int waitMs = static_cast<int>(std::clamp(wake - nowMs(), 0.0, 10.0));
            pollfd pf{ConnectionNumber(dpy), POLLIN, 0};
            if (waitMs > 0) poll(&pf, 1, waitMs);
        }
        if (!exited) {
            // The whole group, so helpers the command started go too.
            kill(-child, SIGTERM);
            for (int i = 0; i < 300 && !exited; ++i) {
                exited = waitpid(child, &exitStatus, WNOHANG) == child;
                if (!exited) usleep(10000);
            }
            kill(-child, SIGKILL);
            if (!exited) waitpid(child, &exitStatus, 0);
            std::printf("map_ms=%s picture_ms=%s peak_rss_kb=%ld exit=running\n", fmtMs(mapMs).c_str(),
                        fmtMs(pictureMs).c_str(), peakKb);
        } else {
            kill(-child, SIGKILL);
            std::string how = WIFEXITED(exitStatus) ? std::to_string(WEXITSTATUS(exitStatus))
                                                    : "signal " + std::to_string(WTERMSIG(exitStatus));
            std::printf("map_ms=%s picture_ms=%s peak_rss_kb=%ld exit=%s\n", fmtMs(mapMs).c_str(),
                        fmtMs(pictureMs).c_str(), peakKb, how.c_str());
        }
    }
    XCloseDisplay(dpy);
    int st;
    stopProcess(xvfb.pid, &st);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
