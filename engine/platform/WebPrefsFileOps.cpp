/*
 * Turns the folder sync into a commit call whose outcome never reaches the caller.
 */
#include "engine/platform/WebPrefsFileOps.h"

extern "C" void tw_web_commit_prefs(const char* dir);

namespace eng {

int WebPrefsFileOps::fsyncDirectory(const std::filesystem::path& dir) {
    tw_web_commit_prefs(dir.empty() ? "." : dir.c_str());
    return 0;
}

} // namespace eng
