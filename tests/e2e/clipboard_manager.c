// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard manager that keeps nothing on its own: it owns CLIPBOARD_MANAGER and takes the
// clipboard's text over only when its owner hands it over on the way out (the SAVE_TARGETS
// conversion of the freedesktop clipboard manager convention), then serves that text as the
// clipboard's new owner. So the text survives its owner exactly when the owner handed it over.
// Prints "ready" once it owns CLIPBOARD_MANAGER and "saved" once it has taken a text over.
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Runs one event loop around a single unmapped window that owns CLIPBOARD_MANAGER and, after a
// save, CLIPBOARD as well. A save spans two events: the SAVE_TARGETS request is put aside and the
// clipboard's owner is asked for its text, then the owner's SelectionNotify brings the text in and
// the request put aside is answered. The text stays in main's variables between events and is
// served to later requests. The helpers use the shared connection, so main opens it before calling
// them.
static xcb_connection_t *connection;

// Waits for the server's answer, creating the atom if it does not exist yet. Without a reply the
// result is XCB_ATOM_NONE.
static xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return result;
}

// Ends a conversion. XCB_ATOM_NONE as the property means refusal; otherwise the data must already
// be in that property, because the requestor reads it on receiving this event.
static void notify(const xcb_selection_request_event_t *request, xcb_atom_t property)
{
    xcb_selection_notify_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request->time;
    event.requestor = request->requestor;
    event.selection = request->selection;
    event.target = request->target;
    event.property = property;
    xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, (const char *)&event);
    // xcb only queues requests, and the loop goes on to wait for events without sending them.
    xcb_flush(connection);
}

int main(void)
{
    connection = xcb_connect(NULL, NULL);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_window_t window = xcb_generate_id(connection);
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t manager = atom("CLIPBOARD_MANAGER"), clipboard = atom("CLIPBOARD"),
                     saveTargets = atom("SAVE_TARGETS"), targets = atom("TARGETS"), utf8 = atom("UTF8_STRING"),
                     kept = atom("_KEPT_TEXT");
    xcb_set_selection_owner(connection, window, manager, XCB_CURRENT_TIME);
    xcb_flush(connection);
    printf("ready\n");
    // Output to a pipe is buffered, and a reader waiting for this line would not see it.
    fflush(stdout);

    char *text = NULL;
    uint32_t length = 0;
    xcb_selection_request_event_t pending; // the SAVE_TARGETS request being answered
    // Set from an accepted SAVE_TARGETS until the owner's answer; pending has a value to use only
    // then. A second SAVE_TARGETS in between is refused.
    int saving = 0;
    xcb_generic_event_t *event;
    // NULL means that the connection is gone, the one way out of the loop.
    while ((event = xcb_wait_for_event(connection)) != NULL) {
        // The top bit marks events sent by another client, as a SelectionNotify from a selection's
        // owner is.
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST: {
            const xcb_selection_request_event_t *request = (const xcb_selection_request_event_t *)event;
            // Older clients may name no property; the convention is to use the target's atom
            // instead.
            xcb_atom_t property = request->property ? request->property : request->target;
            if (request->selection == manager && request->target == saveTargets && !saving) {
                pending = *request;
                saving = 1;
                xcb_convert_selection(connection, window, clipboard, utf8, kept, request->time);
                xcb_flush(connection);
            } else if (request->selection == clipboard && text && request->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                                    32, 2, offered);
                notify(request, property);
            } else if (request->selection == clipboard && text && request->target == utf8) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, utf8, 8, length,
                                    text);
                notify(request, property);
            } else {
                // Covers unknown targets and requests for the clipboard before a text has been
                // saved.
                notify(request, XCB_ATOM_NONE);
            }
            break;
        }
        case XCB_SELECTION_NOTIFY: {
            const xcb_selection_notify_event_t *answer = (const xcb_selection_notify_event_t *)event;
            if (!saving || answer->selection != clipboard)
                break;
            saving = 0;
            // The property is deleted once read to its end. The limit counts four-byte units, so 1
            // << 20 allows 4 MiB.
            xcb_get_property_reply_t *reply = xcb_get_property_reply(
                connection, xcb_get_property(connection, 1, window, kept, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                NULL);
            // If the owner refused the conversion, an earlier text is kept and the clipboard is
            // not claimed.
            if (answer->property != XCB_ATOM_NONE && reply) {
                free(text);
                length = (uint32_t)xcb_get_property_value_length(reply);
                text = malloc(length + 1);
                memcpy(text, xcb_get_property_value(reply), length);
                xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
                printf("saved\n");
                fflush(stdout);
            }
            free(reply);
            // Sent after claiming the clipboard, since the old owner may exit as soon as it has
            // this answer.
            notify(&pending, pending.property ? pending.property : pending.target);
            break;
        }
        default:
            break;
        }
        free(event);
    }
    return 0;
}
