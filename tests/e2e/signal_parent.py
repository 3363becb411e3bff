#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A caller of the program that sets its signal dispositions and reads how it ended, as a shell or
# nohup does; bash's $? cannot tell a death by signal N from the status 128 + N.
#   signal_parent.py STATUS IGNORED -- PROGRAM ARGUMENTS...
# IGNORED is a comma-separated list of signal names (HUP,INT,TERM,PIPE) that the program starts
# with ignored, or "-" for none; every other of these starts at its default action. The program's
# process id is written to STATUS.pid once it runs; when it ends, STATUS gets one line, "signal N"
# (WIFSIGNALED, WTERMSIG) or "exit N" (WIFEXITED, WEXITSTATUS). This process ends when the program
# does; ended itself by SIGTERM, it takes the program with it.
import os
import signal
import sys


def main():
    status_file, ignored, separator = sys.argv[1:4]
    command = sys.argv[4:]
    if separator != "--" or not command:
        sys.exit("usage: signal_parent.py STATUS IGNORED -- PROGRAM ARGUMENTS...")
    names = [] if ignored == "-" else ignored.split(",")
    dispositions = {}
    for name in ("HUP", "INT", "TERM", "PIPE"):
        dispositions[getattr(signal, "SIG" + name)] = signal.SIG_IGN if name in names else signal.SIG_DFL
    for name in names:
        if getattr(signal, "SIG" + name) not in dispositions:
            sys.exit("unknown signal: " + name)

    child = os.fork()
    if child == 0:
        for number, disposition in dispositions.items():
            signal.signal(number, disposition)
        os.execvp(command[0], command)

    signal.signal(signal.SIGTERM, lambda *_: (os.kill(child, signal.SIGKILL), os._exit(1)))
    with open(status_file + ".pid.tmp", "w") as pid_file:
        pid_file.write("%d\n" % child)
    os.rename(status_file + ".pid.tmp", status_file + ".pid")
    _, status = os.waitpid(child, 0)
    if os.WIFSIGNALED(status):
        line = "signal %d" % os.WTERMSIG(status)
    else:
        line = "exit %d" % os.WEXITSTATUS(status)
    with open(status_file + ".tmp", "w") as result:
        result.write(line + "\n")
    os.rename(status_file + ".tmp", status_file)


main()
