// tumblewag-levelmake [--check] [--stdout] FILE...   |   tumblewag-levelmake --legend
// Writes each level file's layers from the sketch in its comment; --check only reports the files
// whose layers differ from their sketch, one line each, and exits 1 if there was any.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/levelmake/LevelMake.h"

namespace fs = std::filesystem;
using namespace tw::levelmake;

namespace {

// The default of 40 columns is written out here and must follow the initial value of `width` in
// main.
const char* kUsage =
    "Usage: tumblewag-levelmake [--check] [--stdout] FILE.xml|FOLDER...\n"
    "       tumblewag-levelmake --new FILE.xml [--width N]\n"
    "       tumblewag-levelmake --legend\n"
    "Writes each level file's <b>, <g>, <t> and <a> layers from the sketch in its comment\n"
    "(syntax: tools/levelmake/README.md). Everything else in the file stays as it is.\n"
    "  --check   write nothing; report each file whose layers differ from its sketch\n"
    "  --stdout  print the made file instead of writing it (one file)\n"
    "  --new     start a level file: a sketch N columns wide (default 40) with the edge profile\n"
    "            every level keeps (rock in rows 0-3 and 13-16, open between), and its layers\n"
    "  --legend  print the default legend\n";



// Binary mode keeps line endings as they are on disk; main compares this text with the made one to
// decide whether to write. An empty file reads as an empty string and counts as success.
bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Through a file beside it, so an interrupted run never leaves half a level.
bool writeFile(const fs::path& p, const std::string& text, std::string& error) {
    // The temporary file sits in the same folder, so the rename stays on one file system. Its
    // name, such as "cave.xml.levelmake-tmp", does not end in ".xml", so a leftover is not picked
    // up when a folder is scanned.
    const fs::path tmp = p.string() + ".levelmake-tmp";
    {
        // The inner block closes the stream before the rename, which Windows can refuse for an
        // open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes buffered text out now, so a full disk shows in the stream's state before the old
        // level is replaced.
        out.flush();
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    if (ec) {
        fs::remove(tmp, ec);
        error = "cannot replace the file: " + ec.message();
        return false;
    }
    return true;
}

// Prints "file:line: what", leaving out the line number when it is 0, as it is for problems with
// the file as a whole.
void report(const fs::path& file, const Problem& p) {
    if (p.line > 0) std::printf("%s:%d: %s\n", file.string().c_str(), p.line, p.what.c_str());
    else std::printf("%s: %s\n", file.string().c_str(), p.what.c_str());
}

} // namespace

// Exits with 0 when all went well, 1 when a file failed or differs, and 2 for a wrong command
// line. Files are gathered first and handled after the loop, so options may come before or after
// them; --legend and --help act as soon as they are met.
int main(int argc, char** argv) {
    bool check = false, toStdout = false, create = false;
    int width = 40;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--stdout") {
            toStdout = true;
        } else if (a == "--new") {
            create = true;
        } else if (a == "--width") {
            // std::atoi gives 0 for text that is not a number, so the range test refuses that as
            // well. The test for a next argument must come first, as `++i` then steps onto it.
            if (i + 1 >= argc || (width = std::atoi(argv[++i])) < 1 || width > 1000) {
                std::fputs("tumblewag-levelmake: --width takes 1 to 1000 columns\n", stderr);
                return 2;
            }
        } else if (a == "--legend") {
            for (const DefaultEntry& d : defaultLegendTable()) std::printf("%c = %-22s %s\n", d.c, d.value, d.what);
            return 0;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "tumblewag-levelmake: unknown option %s (try --help)\n", a.c_str());
            return 2;
        } else {
            std::error_code ec;
            // A path that does not exist also goes in as a file: --new needs that, and otherwise
            // it is reported later as unreadable.
            if (!fs::is_directory(a, ec)) {
                files.emplace_back(a);
                continue;
            }
            // A folder stands for its level files, in name order.
            std::vector<fs::path> found;
            // Looks at the folder itself, not its subfolders. The iterator's order is unspecified,
            // hence the sort; files from different arguments still keep the order of the
            // arguments.
            for (const auto& entry : fs::directory_iterator(a, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".xml") found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        }
    }
    // Counts files after folders are expanded: a folder without level files gives the "no level
    // file" message, and one holding a single file works with --stdout.
    if (files.empty() || (toStdout && (check || files.size() != 1))) {
        std::fputs(files.empty() ? "tumblewag-levelmake: no level file given (try --help)\n"
                                 : "tumblewag-levelmake: --stdout takes one file and no --check\n",
                   stderr);
        return 2;
    }

    if (create) {
        if (files.size() != 1 || check || toStdout) {
            std::fputs("tumblewag-levelmake: --new takes one file and no other option\n", stderr);
            return 2;
        }
        std::error_code ec;
        if (fs::exists(files.front(), ec)) {
            report(files.front(), {0, "exists already; --new never overwrites a level"});
            return 1;
        }
        const std::string name = files.front().stem().string();
        Made made = makeLevel(newLevelText(name, width), name);
        std::string error;
        if (!made.ok || !writeFile(files.front(), made.text, error)) {
            // When makeLevel fails, writeFile is not called and `error` is empty, so the message
            // comes from the problem list, which must then hold at least one entry.
            report(files.front(), {0, made.ok ? error : made.problems.front().what});
            return 1;
        }
        return 0;
    }

    // Counts files, not problems, and one failing file does not stop the rest.
    int failed = 0;
    for (const fs::path& f : files) {
        std::string text;
        if (!readFile(f, text)) {
            report(f, {0, "cannot be read"});
            ++failed;
            continue;
        }
        // The file name without folder and extension: "levels/cave.xml" gives "cave". Checking and
        // making must pass the same name, or they would not compare like with like.
        const std::string name = f.stem().string();
        if (check) {
            const std::vector<Problem> problems = checkLevel(text, name);
            // Prints the first problem alone to keep one line per file; a failed make below prints
            // them all.
            if (!problems.empty()) report(f, problems.front()), ++failed;
            continue;
        }
        Made made = makeLevel(text, name);
        if (!made.ok) {
            for (const Problem& p : made.problems) report(f, p);
            ++failed;
            continue;
        }
        if (toStdout) {
            // Written by size, so the output is exactly the made text with no newline added.
            std::fwrite(made.text.data(), 1, made.text.size(), stdout);
            continue;
        }
        std::string error;
        // A file that already matches is not written again, which keeps its modification time.
        if (made.text != text && !writeFile(f, made.text, error)) {
            report(f, {0, error});
            ++failed;
        }
    }
    if (failed > 0) {
        std::fprintf(stderr, "tumblewag-levelmake: %d file%s %s\n", failed, failed == 1 ? "" : "s",
                     check ? "differ from their sketch or cannot be made" : "not made");
        return 1;
    }
    return 0;
}
