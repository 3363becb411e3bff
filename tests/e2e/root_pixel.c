// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what the X server stores for one pixel of the root window, read from outside the program:
// "<depth> <class> <pixel> <red mask> <green mask> <blue mask>", all decimal, class as the
// protocol numbers it (4 for TrueColor).
//
// Usage: root_pixel X Y
#include <stdio.h>
#include <stdlib.h>
#include <xcb/xcb.h>

// Joins two answers from the X server: the setup data, which describes the root window's visual,
// and a one-by-one image of the root, which carries the depth and raw bytes. The setup's pixmap
// formats and byte order then turn those bytes into one number.
int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: root_pixel X Y\n");
        return 2;
    }
    int number = 0;
    xcb_connection_t *connection = xcb_connect(NULL, &number);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "root_pixel: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display name picks the screen, so with number 1 the iterator moves once, past screen 0.
    for (int i = 0; i < number && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    const xcb_visualtype_t *visual = NULL;
    // The break below leaves only the inner loop; testing visual here ends the outer one.
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !visual;
         xcb_depth_next(&depths)) {
        for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                visual = visuals.data;
                break;
            }
        }
    }
    // A position outside the root makes the request fail, which gives a null reply.
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, (int16_t)atoi(argv[1]),
                      (int16_t)atoi(argv[2]), 1, 1, ~0u),
        NULL);
    if (!visual || !image) {
        fprintf(stderr, "root_pixel: cannot read the pixel\n");
        return 1;
    }
    int bits = 0;
    for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection));
         formats.rem; xcb_format_next(&formats)) {
        // Depth is not storage size: a pixel of depth 24 commonly takes 32 bits.
        if (formats.data->depth == image->depth)
            bits = formats.data->bits_per_pixel;
    }
    const uint8_t *data = xcb_get_image_data(image);
    const int msb = xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const int bytes = bits / 8;
    uint32_t pixel = 0;
    // Takes the least significant byte first: the MSB-first bytes 00 12 34 56 give 0x123456.
    for (int i = 0; i < bytes; ++i)
        pixel |= (uint32_t)data[msb ? bytes - 1 - i : i] << (8 * i);
    // Shifting a 32-bit 1 by 32 is undefined, so full-width pixels skip the mask.
    if (bits < 32 && bits > 0)
        pixel &= (1u << bits) - 1;
    printf("%d %d %u %u %u %u\n", image->depth, visual->_class, pixel, visual->red_mask, visual->green_mask,
           visual->blue_mask);
    free(image);
    xcb_disconnect(connection);
    return 0;
}
