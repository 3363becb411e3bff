// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the headless gnome-shell of the end-to-end tests: the shell asks libsystemd which
// user unit it runs in, and in a user's session it runs in one of systemd's user manager. Its own
// process is told that it does (tavrin-gnome-shell.service), so it asks the user manager
// (systemd_manager.py on the session's bus) about its units, as in a user's session, instead of
// forking for ibus-daemon itself; every other process is answered by libsystemd. Nothing of the
// machine's is changed. Its children do not inherit it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static pid_t shell;

__attribute__((constructor)) static void forget_preload(void)
{
    shell = getpid();
    unsetenv("LD_PRELOAD");
}

int sd_pid_get_user_unit(pid_t pid, char **unit)
{
    if (pid == 0 || pid == shell) {
        if (!unit)
            return -EINVAL;
        *unit = strdup("tavrin-gnome-shell.service");
        return *unit ? 0 : -ENOMEM;
    }
    int (*real)(pid_t, char **) = (int (*)(pid_t, char **))dlsym(RTLD_NEXT, "sd_pid_get_user_unit");
    return real ? real(pid, unit) : -ENODATA;
}
