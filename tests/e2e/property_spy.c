// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reports each change of one property of a window as the X server tells it: "new" when the
// property was written, "deleted" when it was removed, one line a change. Unlike `xprop -spy`,
// which reads the property's value anew when it comes to each change (so that, behind a quick
// delete and write, it prints the written value twice), each line is the change itself.
// Prints "ready" first, once it listens. Usage: property_spy WINDOW-ID PROPERTY
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s WINDOW-ID PROPERTY\n", argv[0]);
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "property_spy: cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(argv[2]), argv[2]), NULL);
    if (!reply) {
        fprintf(stderr, "property_spy: no atom %s\n", argv[2]);
        return 1;
    }
    const xcb_atom_t property = reply->atom;
    free(reply);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_generic_error_t *error =
        xcb_request_check(connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        fprintf(stderr, "property_spy: cannot watch window %s\n", argv[1]);
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    xcb_generic_event_t *event;
    while ((event = xcb_wait_for_event(connection))) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const xcb_property_notify_event_t *change = (const xcb_property_notify_event_t *)event;
            if (change->window == window && change->atom == property) {
                printf("%s\n", change->state == XCB_PROPERTY_DELETE ? "deleted" : "new");
                fflush(stdout);
            }
        }
        free(event);
    }
    return 0;
}
