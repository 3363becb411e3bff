// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureMemory.h"

#include <malloc.h>

namespace {
// glibc's own threshold when a program starts.
constexpr int MappedFromBytes = 128 * 1024;
} // namespace

void HoldPictureMemoryApart()
{
    mallopt(M_MMAP_THRESHOLD, MappedFromBytes);
}
