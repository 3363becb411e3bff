// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A broken X connection said in the program's own one line.
#pragma once

struct xcb_connection_t;

// From now on, when Xlib finds the toolkit's X connection broken, the program says so in one line
// (with the reason that libxcb gives, and as a start that failed while *windowShown is false) and
// ends with status 1, as Xlib's own handler ends it. The toolkit's handler, which this one
// replaces, warns and then leaves the rest to Xlib's, which adds lines of its own.
void GuardXConnection(xcb_connection_t *connection, const bool *windowShown);
