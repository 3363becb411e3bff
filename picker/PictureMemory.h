// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the memory of a pick's still picture goes when the pick ends: back to the system, after
// every pick. A program that picks calls this once, at its start, before it allocates anything.
#pragma once

// The still picture of a pick (a screen's pixels, several megabytes, and its copies) is the only
// large block the program allocates, and it goes with the pick. glibc gives a block of 128 KiB or
// more a mapping of its own, which goes back to the system when it is freed; but once the first
// such block is freed, it raises that threshold to the block's size. The next picks' pictures then
// come from the heap, which gives its free top back only when more than twice the new threshold
// lies there, and nothing below a small block allocated after them: 20 picks in a Wayland session
// left 5 times the program's memory behind. Held at glibc's starting value, every picture goes
// back to the system when its pick ends. Nothing allocated before a pick is that large, so the
// start is as it was.
void HoldPictureMemoryApart();
