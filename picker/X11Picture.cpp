// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Picture.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// xcb hands out replies and errors as malloc'ed blocks that the caller must release with free(),
// so the deleter is std::free and not delete.
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// A null reply is fine here: unique_ptr does not run its deleter on null, so a failed request can
// be wrapped first and tested afterwards.
template <typename Reply> ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// The result points into the connection's own setup data: it must not be freed and is valid as
// long as the connection is. Null when no screen has this root.
const xcb_screen_t *screenOf(xcb_connection_t *connection, xcb_window_t root)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens)) {
        if (screens.data->root == root)
            return screens.data;
    }
    return nullptr;
}

// Visuals are grouped by depth, so each depth's list is searched in turn. The result belongs to
// the connection's setup data too.
const xcb_visualtype_t *findVisual(const xcb_screen_t *screen, xcb_visualid_t id)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id)
                return visuals.data;
        }
    }
    return nullptr;
}

// Depth counts the bits that carry colour, this the bits a pixel takes in an image: depth 24 is
// commonly stored in 32. 0 when the server lists no format for the depth.
int bitsPerPixel(xcb_connection_t *connection, std::uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection)); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

// The layout of the root window's pixels, as the server describes its screen.
PixelFormat formatOf(xcb_connection_t *connection, const xcb_screen_t *screen)
{
    PixelFormat format;
    format.depth = screen->root_depth;
    format.bitsPerPixel = bitsPerPixel(connection, screen->root_depth);
    format.mostSignificantFirst = xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    // Without a visual, the masks and trueColour stay as PixelFormat starts them.
    if (const xcb_visualtype_t *visual = findVisual(screen, screen->root_visual)) {
        format.trueColour = visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
        format.redMask = visual->red_mask;
        format.greenMask = visual->green_mask;
        format.blueMask = visual->blue_mask;
    }
    return format;
}

} // namespace

std::unique_ptr<X11Picture> X11Picture::Take(xcb_connection_t *connection, std::uint32_t root,
                                             PickFailure &failure)
{
    // Set ahead for the early returns below; an unreadable format and success replace it.
    failure = PickFailure::NoScreen;
    const xcb_screen_t *screen = screenOf(connection, root);
    if (!screen)
        return nullptr;
    // Tested before anything is created on the server, so that this return has nothing to release.
    const PixelFormat format = formatOf(connection, screen);
    if (!CanConvert(format)) {
        failure = PickFailure::UnsupportedDepth;
        return nullptr;
    }
    // The size is asked for now, because the setup data keeps the one from the time of connecting.
    const auto geometry =
        owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return nullptr;

    // The root window's contents with every window's on it (IncludeInferiors), copied on the
    // server; no exposure events for parts it could not copy.
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    // xcb_generate_id gives -1 when it has no id to give. So far the ids are mere numbers on the
    // client's side, with nothing to free.
    if (pixmap == xcb_pixmap_t(-1) || gc == xcb_gcontext_t(-1))
        return nullptr;
    // The server may be out of memory for it: no picture then, and nothing else asked of it.
    const auto createError = owned(
        xcb_request_check(connection, xcb_create_pixmap_checked(connection, screen->root_depth, pixmap, root,
                                                                geometry->width, geometry->height)));
    if (createError)
        return nullptr;
    // The server reads the values in the order of the mask's bits, lowest first: subwindow mode,
    // then graphics exposures.
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    // Both requests go out before either is checked, which saves waiting for the server between
    // them.
    const xcb_void_cookie_t gcCreated = xcb_create_gc_checked(
        connection, gc, pixmap, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
    const xcb_void_cookie_t copied =
        xcb_copy_area_checked(connection, root, pixmap, gc, 0, 0, 0, 0, geometry->width, geometry->height);
    const auto gcError = owned(xcb_request_check(connection, gcCreated));
    const auto copyError = owned(xcb_request_check(connection, copied));
    // The copy is done with the context, which exists only if its creation succeeded.
    if (!gcError)
        xcb_free_gc(connection, gc);
    // No X11Picture owns the pixmap yet, so it is freed by hand.
    if (gcError || copyError) {
        xcb_free_pixmap(connection, pixmap);
        xcb_flush(connection);
        return nullptr;
    }
    failure = PickFailure::None;
    return std::unique_ptr<X11Picture>(
        new X11Picture(connection, pixmap, QSize(geometry->width, geometry->height), format));
}

// The connection must still be open here, so the picture has to go before it. The flush sends the
// request, as no reply is waited for.
X11Picture::~X11Picture()
{
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
}

QImage X11Picture::Pixels(const QRect &area) const
{
    // The server answers a request that reaches outside the pixmap with an error, and an empty
    // area would make the division by its height below fail.
    if (area.isEmpty() || !QRect(QPoint(), size).contains(area))
        return {};
    const auto reply = owned(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, std::int16_t(area.x()),
                      std::int16_t(area.y()), std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u),
        nullptr));
    if (!reply || reply->depth != format.depth)
        return {};
    const int length = xcb_get_image_data_length(reply.get());
    // Rows may be padded, so the stride comes from the data itself: 3 pixels of 24 bits are 9
    // bytes, padded to 12 for a 32-bit unit; 5 such rows are 60 bytes, and 60 / 5 gives 12.
    const int stride = length / area.height();
    // Rows shorter than their pixels need would be read past their end in the conversion: 10
    // pixels of 32 bits need 40 bytes.
    if (stride < area.width() * (format.bitsPerPixel / 8))
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // The source stride is in bytes, the target's in 32-bit pixels, hence the division by 4.
    ConvertPixels(format, xcb_get_image_data(reply.get()), stride, area.width(), area.height(),
                  reinterpret_cast<std::uint32_t *>(image.bits()), image.bytesPerLine() / 4);
    return image;
}
