// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's hand in a KWin Wayland session: pointer, buttons and keys through KWin's fake input
// (org_kde_kwin_fake_input), which KWin handles as it handles a real mouse and keyboard, unlike
// XTEST, which only the X clients of Xwayland see. KWin grants the interface only to a program
// whose desktop file lists it in X-KDE-Wayland-Interfaces.
//
// Reads one command a line on standard input and answers each with one line, "ok" or
// "FAIL <reason>", once KWin has taken it (a round trip):
//   move X Y                the pointer to X, Y (compositor coordinates)
//   press|release|click B   a button (evdev code; 0x110 left, 0x111 right)
//   key KEYSYM              a key pressed and released (X keysym, e.g. 0xff1b; the few the
//                           tests use)
// "ready" is printed once the interface is bound.
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static struct org_kde_kwin_fake_input *fake_input;

static void global_added(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

// The evdev codes of the keysyms the tests press.
static long evdev_key(unsigned long keysym)
{
    static const struct
    {
        unsigned long keysym;
        long code;
    } keys[] = {
        {0xff1b, 1},   // Escape
        {0xff0d, 28},  // Return
        {0x20, 57},    // space
        {0xff51, 105}, // Left
        {0xff52, 103}, // Up
        {0xff53, 106}, // Right
        {0xff54, 108}, // Down
        {0xffe1, 42},  // Shift_L
    };
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        if (keys[i].keysym == keysym)
            return keys[i].code;
    }
    return -1;
}

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        printf("FAIL cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        printf("FAIL no org_kde_kwin_fake_input of version 4 (not granted to this program?)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "Tavrin tests", "The tests' pointer and keys");
    if (wl_display_roundtrip(display) < 0) {
        printf("FAIL the compositor closed the connection\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char command[16] = "";
        char first[64] = "";
        char second[64] = "";
        int words = sscanf(line, "%15s %63s %63s", command, first, second);
        const char *failure = NULL;
        if (words >= 3 && strcmp(command, "move") == 0) {
            org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(atoi(first)),
                                                            wl_fixed_from_int(atoi(second)));
        } else if (words >= 2 && strcmp(command, "press") == 0) {
            org_kde_kwin_fake_input_button(fake_input, (uint32_t)strtoul(first, NULL, 0), 1);
        } else if (words >= 2 && strcmp(command, "release") == 0) {
            org_kde_kwin_fake_input_button(fake_input, (uint32_t)strtoul(first, NULL, 0), 0);
        } else if (words >= 2 && strcmp(command, "click") == 0) {
            org_kde_kwin_fake_input_button(fake_input, (uint32_t)strtoul(first, NULL, 0), 1);
            org_kde_kwin_fake_input_button(fake_input, (uint32_t)strtoul(first, NULL, 0), 0);
        } else if (words >= 2 && strcmp(command, "key") == 0) {
            long code = evdev_key(strtoul(first, NULL, 0));
            if (code < 0) {
                failure = "a key the hand does not know";
            } else {
                org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, 1);
                org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, 0);
            }
        } else {
            failure = "unknown command";
        }
        if (!failure && wl_display_roundtrip(display) < 0)
            failure = "the compositor closed the connection";
        if (failure)
            printf("FAIL %s\n", failure);
        else
            printf("ok\n");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
