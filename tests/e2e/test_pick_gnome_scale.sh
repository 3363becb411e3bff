#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's own pick in a real GNOME Wayland session whose monitor is scaled by 2: mutter's
# layout of logical monitors, where Xwayland's screen is the monitor's logical size and the portal's
# still picture twice it a side. The pixel taken is the picture's under the hot spot (the top left
# of the four that an X pixel covers), and an arrow moves the crosshair by one of the picture's
# pixels. What the picture holds is read from the shell's own picture of the screens, taken the way
# the portal's GNOME backend takes it, before the pick: an X window's stripes, enlarged by the
# compositor, blend at their edges, so that neighbouring pixels of the picture differ there.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "${1:-}"
# shellcheck source=gnome_session.sh
source "$(dirname "$0")/gnome_session.sh"

start_gnome_session 2560x2048
scale_monitors 2
assert_eq "at scale 2 the X screen is the monitor's logical size" "1280x1024" "${SCREEN_WIDTH}x$SCREEN_HEIGHT"
start_gnome_portal
grant_screenshots
show_pattern 0 0 320 "$SCREEN_HEIGHT" "$STRIPE" "${COLOURS[@]}"

REFERENCE="$E2E_TMP/reference.png"
in_session dbus-send --session --print-reply --dest=org.gnome.Shell.Screenshot /org/gnome/Shell/Screenshot \
    org.gnome.Shell.Screenshot.Screenshot boolean:false boolean:false "string:$REFERENCE" >/dev/null ||
    fatal "the shell took no picture of the screens"
# picture_colours <x,y>...: the colours of the shell's picture at those pixels, "#RRGGBB" a line;
# the first line is its size.
picture_colours() {
    "$SESSION_PYTHON" - "$REFERENCE" "$@" <<'PY'
import sys
import gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf
picture = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
pixels, stride, channels = picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()
print("%dx%d" % (picture.get_width(), picture.get_height()))
for point in sys.argv[2:]:
    x, y = (int(v) for v in point.split(","))
    at = y * stride + x * channels
    print("#%02X%02X%02X" % tuple(pixels[at:at + 3]))
PY
}
mapfile -t reference < <(picture_colours 14,1000 15,1000 16,1000 17,1000)
assert_eq "the shell's picture is twice the X screen a side" "2560x2048" "${reference[0]}"
# The last X column of the first stripe, 7, covers the picture's 14 and 15; the second stripe
# starts at 16. Each of 14, 15, 16 and 17 has a colour of its own.
assert_eq "the picture's 14 to 17 differ at the stripes' edge" 4 \
    "$(printf '%s\n' "${reference[@]:1:4}" | sort -u | wc -l)"
picture_colour() { # <x,y>
    picture_colours "$1" | sed -n 2p
}

TAVRIN_ARGS=()
start_main XDG_SESSION_TYPE=wayland

# pick <description> <the picture's pixel x,y expected> <x> <y> <keysym...>: the pointer to the X
# point x, y, Ctrl+P, the keys; the window's code is then the picture's at the pixel.
pick() {
    local what=$1 pixel=$2 x=$3 y=$4 keysym
    shift 4
    pointer_to "$x" "$y" || return
    activate "$MAIN_WIN"
    key ctrl+p
    if ! wait_until 15 pick_shown; then
        fail "$what: no still picture and loupe (stderr: $(cat "$TAVRIN_ERR"); windows: $(pick_windows | tr '\n' ' '))"
        return
    fi
    for keysym in "$@"; do
        compositor_key "$keysym" || return
    done
    wait_until 10 pick_over || fail "$what: the pick's windows stayed"
    assert_eq "$what: the picture's pixel $pixel" "$(picture_colour "$pixel")" "$(window_code)"
}
pick "Return at 7,500" 14,1000 7 500 0xff0d
pick "Right from 7,500" 15,1000 7 500 0xff53 0xff0d
pick "Right, Right from 7,500" 16,1000 7 500 0xff53 0xff53 0xff0d
pick "Right, Right, Right from 7,500" 17,1000 7 500 0xff53 0xff53 0xff53 0xff0d
pick "Down, Left from 7,500" 13,1001 7 500 0xff54 0xff51 0xff0d
assert_eq "the main window said nothing" "" "$(cat "$TAVRIN_ERR")"

finish
