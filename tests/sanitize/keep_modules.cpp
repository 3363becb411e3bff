// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the processes of the sanitizer build's tests: dlclose() leaves every module
// mapped. A module that the toolkit or a driver loads and unloads again (Mesa's EGL, a platform
// plugin's helpers) stays where it was until the process ends, so that LeakSanitizer still scans
// its globals and names it in a report (otherwise "<unknown module>"), and lsan.supp can match a
// system library's allocation by its name. Built without the sanitizers, so that it loads into
// any program the tests start.

extern "C" int dlclose(void *)
{
    return 0;
}
