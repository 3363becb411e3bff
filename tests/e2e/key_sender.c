// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys pressed through the X test extension at exact moments, as a fast hand presses them.
//
//   key_sender <times> <step>...
//     Runs the steps in order, the whole list the number of times given. A step is down:<keysym>,
//     up:<keysym>, tap:<keysym> (down and up), or sleep:<milliseconds>, which begins once the X
//     server has taken every step before it (sleep:0 sends the next step with the one before, at
//     the same moment). Keysyms are numbers (0xff1b for Escape).
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static xcb_connection_t *connection;

static xcb_keycode_t keycode_of(xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), NULL);
    xcb_keycode_t found = 0;
    if (mapping) {
        xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int i = 0; i < count * mapping->keysyms_per_keycode && !found; ++i) {
            if (syms[i] == keysym)
                found = (xcb_keycode_t)(setup->min_keycode + i / mapping->keysyms_per_keycode);
        }
        free(mapping);
    }
    return found;
}

static void press(uint8_t type, const char *keysym)
{
    xcb_keycode_t key = keycode_of((xcb_keysym_t)strtoul(keysym, NULL, 0));
    if (!key) {
        fprintf(stderr, "key_sender: no key gives the keysym %s\n", keysym);
        exit(1);
    }
    xcb_test_fake_input(connection, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: key_sender <times> <step>...\n");
        return 2;
    }
    connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "key_sender: cannot open the display\n");
        return 1;
    }
    long times = strtol(argv[1], NULL, 10);
    for (long round = 0; round < times; ++round) {
        for (int i = 2; i < argc; ++i) {
            const char *step = argv[i];
            if (strncmp(step, "down:", 5) == 0) {
                press(XCB_KEY_PRESS, step + 5);
            } else if (strncmp(step, "up:", 3) == 0) {
                press(XCB_KEY_RELEASE, step + 3);
            } else if (strncmp(step, "tap:", 4) == 0) {
                press(XCB_KEY_PRESS, step + 4);
                press(XCB_KEY_RELEASE, step + 4);
            } else if (strncmp(step, "sleep:", 6) == 0) {
                long ms = strtol(step + 6, NULL, 10);
                if (ms == 0)
                    continue;
                free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL));
                struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
                while (nanosleep(&wait, &wait) != 0)
                    ;
            } else {
                fprintf(stderr, "key_sender: unknown step %s\n", step);
                return 2;
            }
        }
    }
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL));
    xcb_disconnect(connection);
    return 0;
}
