// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told about the toolkit's own widgets, beyond their names and
// descriptions (which the windows set):
// - a form (TForm) is a window whose name is its title;
// - the drop-down button (TToolbarButton97) is a button with a pop-up menu, and its press and
//   show-menu actions open that menu, as a left mouse press does;
// - a picture (TImage) is an image, described by its tooltip;
// - a text box (TEdit) is the toolkit's line edit, whose words and sentences are told at every
//   offset, its end included, at once;
// - an announcement (TAnnouncement) is a notification whose name is its latest text.
// And when a screen reader turns the toolkit's accessibility on only after a window was activated
// (the bridge reaches the accessibility bus late while the program starts), it is told then which
// window is active and which control has the focus.
#pragma once

// Makes these interfaces the ones the toolkit hands out, and has the active window and the focus
// told once the toolkit's accessibility turns on. Called once, by the application object, before
// any widget exists.
void InstallAccessibleInterfaces();
