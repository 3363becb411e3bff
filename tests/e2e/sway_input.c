// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's hand in a wlroots compositor (Sway) that has no input device of its own (the headless
// backend): a virtual pointer (wlr-virtual-pointer-unstable-v1) and a virtual keyboard with the
// stock "us" keymap (virtual-keyboard-unstable-v1), both made once for the whole run, so that the
// seat keeps one pointer and one keyboard and the keymap never changes under the X clients.
// Commands on stdin, one a line, each answered "ok" once the compositor has handled it (or
// "FAIL <why>"):
//   move X Y W H        the pointer to X/W, Y/H of the whole layout
//   button CODE 1|0     an evdev button pressed or released (0x110 the left one)
//   key KEYSYM          a key pressed and released (Shift held for a keysym of the second level)
// Prints "ready" once both devices are made. Only the requests used are declared: the protocols'
// own files are not installed by Debian's packages.
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

static const struct wl_interface *no_types[] = {NULL, NULL, NULL, NULL, NULL};

static const struct wl_interface pointer_interface;
static const struct wl_interface *pointer_create_types[] = {&wl_seat_interface, &pointer_interface};
// Requests by opcode: motion, motion_absolute, button, axis, frame, axis_source, axis_stop,
// axis_discrete, destroy.
enum
{
    PointerMotionAbsolute = 1,
    PointerButton = 2,
    PointerFrame = 4
};
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", no_types},   {"motion_absolute", "uuuuu", no_types},
    {"button", "uuu", no_types},   {"axis", "uuf", no_types},
    {"frame", "", no_types},       {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types}, {"axis_discrete", "uufi", no_types},
    {"destroy", "", no_types},
};
static const struct wl_interface pointer_interface = {"zwlr_virtual_pointer_v1", 1, 9,
                                                      pointer_requests,          0, NULL};
static const struct wl_message pointer_manager_requests[] = {
    {"create_virtual_pointer", "?on", pointer_create_types},
    {"destroy", "", no_types},
};
static const struct wl_interface pointer_manager_interface = {"zwlr_virtual_pointer_manager_v1", 1, 2,
                                                              pointer_manager_requests,          0, NULL};

static const struct wl_interface keyboard_interface;
static const struct wl_interface *keyboard_create_types[] = {&wl_seat_interface, &keyboard_interface};
// Requests by opcode: keymap, key, modifiers, destroy.
enum
{
    KeyboardKeymap = 0,
    KeyboardKey = 1,
    KeyboardModifiers = 2
};
static const struct wl_message keyboard_requests[] = {
    {"keymap", "uhu", no_types},
    {"key", "uuu", no_types},
    {"modifiers", "uuuu", no_types},
    {"destroy", "", no_types},
};
static const struct wl_interface keyboard_interface = {"zwp_virtual_keyboard_v1", 1, 4,
                                                       keyboard_requests,         0, NULL};
static const struct wl_message keyboard_manager_requests[] = {
    {"create_virtual_keyboard", "on", keyboard_create_types},
};
static const struct wl_interface keyboard_manager_interface = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                                               keyboard_manager_requests,         0, NULL};

static struct wl_seat *seat;
static struct wl_proxy *pointer_manager;
static struct wl_proxy *keyboard_manager;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, pointer_manager_interface.name) == 0)
        pointer_manager = wl_registry_bind(registry, name, &pointer_manager_interface, 1);
    else if (strcmp(interface, keyboard_manager_interface.name) == 0)
        keyboard_manager = wl_registry_bind(registry, name, &keyboard_manager_interface, 1);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// The keymap handed to the compositor, in a sealed memory file.
static int keymap_file(struct xkb_keymap *keymap, uint32_t *size)
{
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return -1;
    *size = (uint32_t)strlen(text) + 1;
    int fd = memfd_create("tavrin-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, *size) != (ssize_t)*size) {
        free(text);
        return -1;
    }
    free(text);
    return fd;
}

// The key that gives the keysym on the first level (level 0) or, with Shift, the second.
static int find_key(struct xkb_keymap *keymap, xkb_keysym_t wanted, xkb_keycode_t *found, int *level)
{
    for (*level = 0; *level < 2; ++*level) {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap);
             ++code) {
            const xkb_keysym_t *syms = NULL;
            int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, (xkb_level_index_t)*level, &syms);
            for (int i = 0; i < count; ++i) {
                if (syms[i] == wanted) {
                    *found = code;
                    return 1;
                }
            }
        }
    }
    return 0;
}

static void press(struct wl_proxy *keyboard, xkb_keycode_t code, uint32_t state)
{
    // The protocol's keys are evdev codes: the keymap's less 8.
    wl_proxy_marshal_flags(keyboard, KeyboardKey, NULL, 1, 0, now(), code - 8, state);
}

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        puts("FAIL cannot connect to the compositor");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !pointer_manager || !keyboard_manager) {
        puts("FAIL the compositor offers no virtual pointer or keyboard");
        return 1;
    }
    struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    struct xkb_keymap *keymap =
        context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    uint32_t size = 0;
    int fd = keymap ? keymap_file(keymap, &size) : -1;
    xkb_keycode_t shift = 0;
    int shift_level = 0;
    if (fd < 0 || !find_key(keymap, XKB_KEY_Shift_L, &shift, &shift_level)) {
        puts("FAIL no keymap");
        return 1;
    }
    const xkb_mod_mask_t shift_mask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);

    struct wl_proxy *pointer =
        wl_proxy_marshal_flags(pointer_manager, 0, &pointer_interface, 1, 0, seat, NULL);
    struct wl_proxy *keyboard =
        wl_proxy_marshal_flags(keyboard_manager, 0, &keyboard_interface, 1, 0, seat, NULL);
    wl_proxy_marshal_flags(keyboard, KeyboardKeymap, NULL, 1, 0, XKB_KEYMAP_FORMAT_TEXT_V1, fd, size);
    close(fd);
    if (wl_display_roundtrip(display) < 0) {
        puts("FAIL the compositor refused the devices");
        return 1;
    }
    puts("ready");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        unsigned x, y, w, h, code, state;
        char name[128];
        if (sscanf(line, "move %u %u %u %u", &x, &y, &w, &h) == 4) {
            wl_proxy_marshal_flags(pointer, PointerMotionAbsolute, NULL, 1, 0, now(), x, y, w, h);
            wl_proxy_marshal_flags(pointer, PointerFrame, NULL, 1, 0);
        } else if (sscanf(line, "button %i %u", &code, &state) == 2) {
            wl_proxy_marshal_flags(pointer, PointerButton, NULL, 1, 0, now(), code, state);
            wl_proxy_marshal_flags(pointer, PointerFrame, NULL, 1, 0);
        } else if (sscanf(line, "key %127s", name) == 1) {
            const xkb_keysym_t keysym = (xkb_keysym_t)strtoul(name, NULL, 0);
            xkb_keycode_t key = 0;
            int level = 0;
            if (keysym == 0 || !find_key(keymap, keysym, &key, &level)) {
                printf("FAIL no key gives %s\n", name);
                fflush(stdout);
                continue;
            }
            if (level == 1) {
                press(keyboard, shift, 1);
                wl_proxy_marshal_flags(keyboard, KeyboardModifiers, NULL, 1, 0, shift_mask, 0, 0, 0);
            }
            press(keyboard, key, 1);
            press(keyboard, key, 0);
            if (level == 1) {
                press(keyboard, shift, 0);
                wl_proxy_marshal_flags(keyboard, KeyboardModifiers, NULL, 1, 0, 0, 0, 0, 0);
            }
        } else {
            puts("FAIL unknown command");
            fflush(stdout);
            continue;
        }
        puts(wl_display_roundtrip(display) < 0 ? "FAIL the connection was lost" : "ok");
        fflush(stdout);
    }
    return 0;
}
