#pragma once
#include <filesystem>
#include <string>

namespace eng {

// Diagnostic log: stderr and, once opened, a log file. Safe to call from any thread.
class Log {
public:
    static void info(const std::string& line);
    static void warn(const std::string& line);
    static void error(const std::string& line);
    static void openFile(const std::filesystem::path& file);
    static void setQuiet(bool quiet); // keep stderr clean (tests); the file still gets everything
    // Tests capture what was logged.
    static void setCapture(std::string* sink);
};

} // namespace eng
