// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The source of one drag (the XDND protocol, version 5) to a given window, without a pointer: it
// offers the given types, sends a number of positions, each once the answer to the last came, and
// drops. How it answers the target's requests for the data is its mode:
//   xdnd_source WINDOW X Y MODE MOVES ACTION TYPE=VALUE...
//   MODE    serve: sends the value asked for; stall: never answers; die: ends at the first request
//   X Y     the position on the screen (root coordinates) that the positions name, X and X + 1 in
//           turn; or lists of positions, X1,X2,... and Y1,Y2,..., that the positions go through
//   ACTION  copy, or move (a source that would rather move: it proposes a move and offers both)
//   VALUE   text:TEXT (8-bit data) or hex16:HEX (the bytes in hexadecimal, sent as 16-bit data)
// It prints, one line each, flushed: "asked TYPE" for each request for the data, "status accept
// ACTION" or "status refuse" for each answer to a position, "finished accept ACTION" or "finished
// refuse" for the end of the drag. Status 0 once the drag has finished; 2 when the target did not
// answer within 30 seconds; 3 when it died (mode die).
#include <xcb/xcb.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static xcb_connection_t *connection;
static xcb_window_t source;

enum
{
    MaxTypes = 8
};
static int typeCount;
static xcb_atom_t types[MaxTypes];
static const char *typeNames[MaxTypes];
static unsigned char *values[MaxTypes];
static uint32_t valueLengths[MaxTypes];
static uint8_t valueFormats[MaxTypes];

static xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return result;
}

static void say(const char *line, const char *detail)
{
    printf("%s%s%s\n", line, detail ? " " : "", detail ? detail : "");
    fflush(stdout);
}

static void sendMessage(xcb_window_t target, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2,
                        uint32_t d3, uint32_t d4)
{
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    event.data.data32[4] = d4;
    xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT, (const char *)&event);
    xcb_flush(connection);
}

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
    xcb_flush(connection);
}

static int parseValue(int index, const char *value)
{
    if (strncmp(value, "text:", 5) == 0) {
        values[index] = (unsigned char *)strdup(value + 5);
        valueLengths[index] = (uint32_t)strlen(value + 5);
        valueFormats[index] = 8;
        return 1;
    }
    if (strncmp(value, "hex16:", 6) == 0) {
        const char *hex = value + 6;
        const size_t digits = strlen(hex);
        if (digits % 4 != 0)
            return 0;
        values[index] = malloc(digits / 2 + 1);
        for (size_t i = 0; i < digits / 2; ++i) {
            unsigned int byte;
            if (sscanf(hex + 2 * i, "%2x", &byte) != 1)
                return 0;
            values[index][i] = (unsigned char)byte;
        }
        valueLengths[index] = (uint32_t)(digits / 2);
        valueFormats[index] = 16;
        return 1;
    }
    return 0;
}

static const char *actionName(xcb_atom_t action, xcb_atom_t copy, xcb_atom_t move)
{
    return action == copy ? "copy" : action == move ? "move" : "other";
}

int main(int argc, char **argv)
{
    if (argc < 8) {
        fprintf(stderr, "usage: xdnd_source WINDOW X Y serve|stall|die MOVES copy|move TYPE=VALUE...\n");
        return 1;
    }
    const xcb_window_t target = (xcb_window_t)strtoul(argv[1], NULL, 0);
    int xs[MaxTypes], ys[MaxTypes], points = 0;
    for (char *x = strtok(argv[2], ","); x && points < MaxTypes; x = strtok(NULL, ","))
        xs[points++] = atoi(x);
    int yPoints = 0;
    for (char *y = strtok(argv[3], ","); y && yPoints < points; y = strtok(NULL, ","))
        ys[yPoints++] = atoi(y);
    if (points == 0 || yPoints != points)
        return 1;
    if (points == 1) {
        xs[1] = xs[0] + 1;
        ys[1] = ys[0];
        points = 2;
    }
    const char *mode = argv[4];
    const int moves = atoi(argv[5]);
    const int proposeMove = strcmp(argv[6], "move") == 0;

    connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection))
        return 1;
    for (int i = 7; i < argc && typeCount < MaxTypes; ++i) {
        char *equals = strchr(argv[i], '=');
        if (!equals)
            return 1;
        *equals = '\0';
        typeNames[typeCount] = argv[i];
        types[typeCount] = atom(argv[i]);
        if (!parseValue(typeCount, equals + 1))
            return 1;
        ++typeCount;
    }

    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    source = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, NULL);
    const xcb_atom_t selection = atom("XdndSelection"), enter = atom("XdndEnter"),
                     position = atom("XdndPosition"), status = atom("XdndStatus"), drop = atom("XdndDrop"),
                     finished = atom("XdndFinished"), typeList = atom("XdndTypeList"),
                     actionList = atom("XdndActionList"), copy = atom("XdndActionCopy"),
                     move = atom("XdndActionMove"), targets = atom("TARGETS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, source, typeList, XCB_ATOM_ATOM, 32,
                        (uint32_t)typeCount, types);
    const xcb_atom_t actions[] = {move, copy};
    if (proposeMove)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, source, actionList, XCB_ATOM_ATOM, 32, 2,
                            actions);
    xcb_set_selection_owner(connection, source, selection, XCB_CURRENT_TIME);

    sendMessage(target, enter, source, (5u << 24) | (typeCount > 3 ? 1u : 0u), typeCount > 0 ? types[0] : 0,
                typeCount > 1 ? types[1] : 0, typeCount > 2 ? types[2] : 0);

    int sent = 0, dropped = 0, answered = 1;
    const xcb_atom_t proposed = proposeMove ? move : copy;
    const int fd = xcb_get_file_descriptor(connection);
    time_t lastAnswer = time(NULL);
    for (;;) {
        if (answered) {
            answered = 0;
            if (sent < moves) {
                sendMessage(target, position, source, 0,
                            ((uint32_t)xs[sent % points] << 16) | (uint32_t)ys[sent % points],
                            XCB_CURRENT_TIME, proposed);
                ++sent;
            } else if (!dropped) {
                sendMessage(target, drop, source, 0, XCB_CURRENT_TIME, 0, 0);
                dropped = 1;
            }
        }
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                return 1;
            if (time(NULL) - lastAnswer > 30) {
                say("no answer", NULL);
                return 2;
            }
            struct pollfd wait = {fd, POLLIN, 0};
            poll(&wait, 1, 1000);
            continue;
        }
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            const xcb_selection_request_event_t *request = (const xcb_selection_request_event_t *)event;
            const xcb_atom_t property = request->property ? request->property : request->target;
            int index = -1;
            for (int i = 0; i < typeCount; ++i)
                if (types[i] == request->target)
                    index = i;
            if (request->target == targets) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    XCB_ATOM_ATOM, 32, (uint32_t)typeCount, types);
                notify(request, property);
            } else {
                say("asked", index >= 0 ? typeNames[index] : "another type");
                if (strcmp(mode, "die") == 0)
                    return 3;
                if (strcmp(mode, "serve") == 0 && index >= 0) {
                    const uint32_t units = valueLengths[index] / (valueFormats[index] / 8);
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                        types[index], valueFormats[index], units, values[index]);
                    notify(request, property);
                } else if (strcmp(mode, "serve") == 0) {
                    notify(request, XCB_ATOM_NONE);
                }
            }
        } else if (type == XCB_CLIENT_MESSAGE) {
            const xcb_client_message_event_t *message = (const xcb_client_message_event_t *)event;
            if (message->type == status) {
                if (message->data.data32[1] & 1)
                    say("status accept", actionName(message->data.data32[4], copy, move));
                else
                    say("status refuse", NULL);
                lastAnswer = time(NULL);
                answered = 1;
            } else if (message->type == finished) {
                if (message->data.data32[1] & 1)
                    say("finished accept", actionName(message->data.data32[2], copy, move));
                else
                    say("finished refuse", NULL);
                free(event);
                return 0;
            }
        }
        free(event);
    }
}
