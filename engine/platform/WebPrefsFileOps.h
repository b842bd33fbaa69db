#pragma once

#include "engine/prefs/FileOps.h"

namespace eng {

// The preferences store's file calls in the browser. The folder is Emscripten's in-memory file
// system, which a closed tab forgets; where the store makes a finished save durable (the folder's
// fsync), the whole folder is committed to IndexedDB in one transaction instead, and restored from
// there before the game starts (WebPlatform.js). Commits run one at a time; saves made while one
// is in flight go out together in the next.
class WebPrefsFileOps : public FileOps {
public:
    int fsyncDirectory(const std::filesystem::path& dir) override;
};

} // namespace eng
