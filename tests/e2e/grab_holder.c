// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Another program that holds the keyboard or the pointer, as a menu or a window manager does.
//
//   grab_holder keyboard|pointer <milliseconds|forever> [key <keysym> | click <button>]
//     Grabs on the root window and says "held" once the X server gave the grab. Keeps it until
//     the next large override-redirect window (a pick's loupe) is mapped and the time given after
//     that (or until it is ended), and lets it go; with a key or a click, presses it through the X
//     test extension at once after, before anyone else can take the grab, and says "sent".
//   grab_holder probe
//     Says "held" when another client holds both the keyboard and the pointer, "free" otherwise.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// Both are set once near the start of main, before any helper runs, and the helpers read them
// without checking.
static xcb_connection_t *connection;
static xcb_window_t root;

// Waits for the server's answer, so the outcome is settled on return. A missing reply gives -1,
// which can't be mistaken for XCB_GRAB_STATUS_SUCCESS (0). The async modes keep input events
// flowing instead of freezing the devices during the grab.
static int grab_keyboard(void)
{
    xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        NULL);
    int status = reply ? reply->status : -1;
    free(reply);
    return status;
}

// Same status convention as the keyboard grab. With no confine window and no cursor given, the
// pointer still moves freely and keeps its look.
static int grab_pointer(void)
{
    xcb_grab_pointer_reply_t *reply = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE,
                         XCB_CURRENT_TIME),
        NULL);
    int status = reply ? reply->status : -1;
    free(reply);
    return status;
}

// The mapping is one flat table with keysyms_per_keycode entries for each keycode, starting at
// min_keycode, so dividing the index gives the key. With min_keycode 8 and 7 entries per key,
// index 212 gives 8 + 30 = 38. The first match wins; 0 means none, as X keycodes start at 8.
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

static void sleep_ms(long ms)
{
    // 1500 ms becomes 1 s and 500000000 ns; the remainder keeps the nanoseconds below one second,
    // as nanosleep requires.
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    // An interrupting signal leaves the remaining time in wait, so the loop sleeps only the rest.
    while (nanosleep(&wait, &wait) != 0)
        ;
}

static int usage(void)
{
    fprintf(stderr, "usage: grab_holder keyboard|pointer <milliseconds|forever> [key <keysym> | click "
                    "<button>] | grab_holder probe\n");
    return 2;
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "grab_holder: cannot open the display\n");
        return 1;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    if (strcmp(argv[1], "probe") == 0) {
        // Probing means trying both grabs, so any that succeeds must be given back. One device
        // held alone, or a refusal for another reason, still counts as "free".
        int keyboard = grab_keyboard();
        int pointer = grab_pointer();
        if (keyboard == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        if (pointer == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
        puts(keyboard == XCB_GRAB_STATUS_ALREADY_GRABBED && pointer == XCB_GRAB_STATUS_ALREADY_GRABBED
                 ? "held"
                 : "free");
        xcb_disconnect(connection);
        return 0;
    }

    if (argc != 3 && argc != 5)
        return usage();
    int keyboard = strcmp(argv[1], "keyboard") == 0;
    if (!keyboard && strcmp(argv[1], "pointer") != 0)
        return usage();
    int forever = strcmp(argv[2], "forever") == 0;
    long ms = forever ? 0 : strtol(argv[2], NULL, 10);
    xcb_keycode_t key = 0;
    int button = 0;
    if (argc == 5) {
        if (strcmp(argv[3], "key") == 0) {
            // Base 0 accepts 0x61 as well as 97. The lookup comes before the grab, so an unknown
            // keysym ends the program with nothing held.
            key = keycode_of((xcb_keysym_t)strtoul(argv[4], NULL, 0));
            if (!key) {
                fprintf(stderr, "grab_holder: no key gives the keysym %s\n", argv[4]);
                return 1;
            }
        } else if (strcmp(argv[3], "click") == 0) {
            button = atoi(argv[4]);
        } else {
            return usage();
        }
    }

    // Selected before "held" is printed, so a window mapped as soon as the caller reads that word
    // is not missed.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &events);
    int status = keyboard ? grab_keyboard() : grab_pointer();
    if (status != XCB_GRAB_STATUS_SUCCESS) {
        fprintf(stderr, "grab_holder: the grab was refused (status %d)\n", status);
        return 1;
    }
    puts("held");
    // Into a pipe stdout is block buffered, and a waiting caller would not see the line without
    // this.
    fflush(stdout);
    if (forever) {
        // pause returns after a handled signal, hence the loop. The server drops the grab when the
        // process ends and its connection closes.
        for (;;)
            pause();
    }
    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(connection);
        if (!event) {
            fprintf(stderr, "grab_holder: the display went away\n");
            return 1;
        }
        int loupe = 0;
        // The mask clears the bit that marks events sent by another client.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const xcb_map_notify_event_t *map = (const xcb_map_notify_event_t *)event;
            // The map event carries no size, so it is asked for. A window already gone gives no
            // reply and is passed over.
            xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, map->window), NULL);
            // Only the width counts: 51 pixels qualifies, 50 does not.
            loupe = map->override_redirect && geometry && geometry->width > 50;
            free(geometry);
        }
        free(event);
        if (loupe)
            break;
    }
    sleep_ms(ms);
    if (keyboard)
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    else
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    // The ungrab is queued earlier on the same connection, so the server handles it before these
    // presses and they don't land in this program's own grab.
    if (key) {
        xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    if (button) {
        xcb_test_fake_input(connection, XCB_BUTTON_PRESS, (uint8_t)button, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, (uint8_t)button, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    }
    // The focus itself is unused: waiting for the reply flushes the queue and shows the server has
    // handled the requests before it, so "sent" is printed only afterwards.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL));
    if (key || button)
        puts("sent");
    xcb_disconnect(connection);
    return 0;
}
