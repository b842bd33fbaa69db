#pragma once
// The level validator: everything about a level file that can be checked without playing it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class LevelCheck {
public:
    struct Fault {
        std::string file;
        int line = 0;
        std::string what;
        // "file:line: what", the line left out when unknown.
        std::string text() const;
    };

    // One level file's text. `fileLabel` names it in the faults; `levelName` is its name in the
    // level list (the file name without folder and extension).
    static std::vector<Fault> checkText(std::string_view text, const std::string& fileLabel,
                                        const std::string& levelName);
    static std::vector<Fault> checkFile(const std::filesystem::path& file);
    // Every .xml file of a folder, in name order; with `requireAll`, also every name of the level
    // list must have its file there.
    static std::vector<Fault> checkFolder(const std::filesystem::path& folder, bool requireAll);
};

} // namespace tw
