#pragma once

namespace eng {

// Sanitizer builds only (elsewhere it does nothing): keeps every shared library loaded now mapped
// until the process ends. The GL driver is unloaded when the window closes; LeakSanitizer would
// then find the driver's allocations without the globals that held them, and without a library
// name to suppress them by. Called once the window's renderer exists.
void keepLoadedLibrariesForLeakCheck();

} // namespace eng
