// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The standard streams that the program was started without (`tavrin --print >&-`): each is opened
// on /dev/null before anything else in the process opens a descriptor, so that the X connection or
// a file that the toolkit opens can never take the number 0, 1 or 2 and receive what the program
// means for its standard output or error. A closed stream is opened in the direction it is not
// used in (standard input for writing, standard output and error for reading), so that every use
// of it still fails as on a closed descriptor (EBADF): the code that --print cannot write is said
// to be lost, and a write to a closed standard error goes nowhere.
#include <cerrno>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace {

void holdStandardStreams(int, char **, char **)
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: this one, since the lower streams are open by now.
        const int opened = ::open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != stream) {
            ::dup2(opened, stream);
            ::close(opened);
        }
    }
}

} // namespace

// Run by the loader before the initialisers of every shared library and of the program itself
// (an executable's pre-initialisation functions come first of all).
[[gnu::used,
  gnu::section(".preinit_array")]] constexpr void (*HoldStandardStreams)(int, char **,
                                                                         char **) = holdStandardStreams;
