/*
 * Draws the rows' small pictures and caches them in maps keyed by every argument, so later calls
 * with the same arguments return the same shared pixbuf until clear. computer builds on icon: it
 * paints the themed symbol into an 18-pixel surface and, for the tunnelled tone, adds a rimmed
 * dot. dot draws its shapes with cairo directly. Every picture is read back from its surface
 * through pixbufOf, which also frees that surface.
 */
#include "app/src/features/resource_tree/row_pictures.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <numbers>

namespace torvane::app::features::resource_tree {

namespace {

constexpr int kIconPixels = 18;
constexpr int kTunnelDotPixels = 6;
constexpr ui::Argb kTunnelGreen = 0xFF388E3C;
constexpr ui::Argb kRimWhite = 0xFFFFFFFF;

void setSource(cairo_t* cr, ui::Argb colour) {
  // Unpacks the colour with alpha in the top byte, then red, green and blue, each scaled to the
  // range 0 to 1; rgba below uses the same layout.
  cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                        (colour & 0xFF) / 255.0, (colour >> 24) / 255.0);
}

GdkRGBA rgba(ui::Argb colour) {
  return GdkRGBA{((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                 (colour & 0xFF) / 255.0, (colour >> 24) / 255.0};
}

Glib::RefPtr<Gdk::Pixbuf> pixbufOf(cairo_surface_t* surface, int size) {
  // The pixbuf is a copy of the surface's pixels, so the surface can be destroyed straight away;
  // the wrapper takes over the new pixbuf's reference.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
  cairo_surface_destroy(surface);
  return Glib::wrap(pixbuf);
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> RowPictures::icon(const std::string& name, ui::Argb colour) {
  // operator[] inserts an empty entry on a miss, and cached refers into the map, so assigning it
  // fills the cache. An entry left empty is looked up again on the next call.
  auto& cached = icons_[{name, colour}];
  if (cached) return cached;
  GtkIconInfo* info = gtk_icon_theme_lookup_icon(gtk_icon_theme_get_default(), name.c_str(),
                                                 kIconPixels, GTK_ICON_LOOKUP_FORCE_SIZE);
  // With no theme icon the result is empty; computer then still draws its dot on a blank surface.
  if (!info) return cached;
  const GdkRGBA foreground = rgba(colour);
  GdkPixbuf* loaded =
      gtk_icon_info_load_symbolic(info, &foreground, nullptr, nullptr, nullptr, nullptr, nullptr);
  g_object_unref(info);
  if (loaded) cached = Glib::wrap(loaded);
  return cached;
}

Glib::RefPtr<Gdk::Pixbuf> RowPictures::computer(InstanceTone tone, ui::Argb colour) {
  auto& cached = computers_[{tone, colour}];
  if (cached) return cached;
  const Glib::RefPtr<Gdk::Pixbuf> base = icon("computer-symbolic", colour);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconPixels, kIconPixels);
  cairo_t* cr = cairo_create(surface);
  if (base) {
    gdk_cairo_set_source_pixbuf(cr, base->gobj(), 0, 0);
    cairo_paint(cr);
  }
  if (tone == InstanceTone::tunnelled) {
    // The dot sits at the lower right, with a white rim that keeps it apart from the icon.
    const double radius = kTunnelDotPixels / 2.0;
    // Radius 3 puts the centre at 18 - 3 - 1 = 14, so the white rim of radius 4 reaches the right
    // and bottom edges and the green dot spans 11 to 17.
    const double centre = kIconPixels - radius - 1;
    cairo_arc(cr, centre, centre, radius + 1, 0, 2 * std::numbers::pi);
    setSource(cr, kRimWhite);
    cairo_fill(cr);
    cairo_arc(cr, centre, centre, radius, 0, 2 * std::numbers::pi);
    setSource(cr, kTunnelGreen);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cached = pixbufOf(surface, kIconPixels);
  return cached;
}

Glib::RefPtr<Gdk::Pixbuf> RowPictures::dot(int pixels, ui::Argb colour, bool round) {
  auto& cached = dots_[{pixels, colour, round}];
  if (cached) return cached;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
  cairo_t* cr = cairo_create(surface);
  const double size = pixels;
  if (round) {
    cairo_arc(cr, size / 2, size / 2, size / 2, 0, 2 * std::numbers::pi);
  } else {
    // A corner radius of a quarter of the side: an 8-pixel square has corners of radius 2. The
    // arcs run clockwise from the top right.
    const double r = size / 4;
    cairo_new_sub_path(cr);
    cairo_arc(cr, size - r, r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, size - r, size - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, r, size - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, r, r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
  }
  setSource(cr, colour);
  cairo_fill(cr);
  cairo_destroy(cr);
  cached = pixbufOf(surface, pixels);
  return cached;
}

void RowPictures::clear() {
  // Clearing every map makes the next request draw again, including cached computers that hold
  // copies of the icons.
  computers_.clear();
  dots_.clear();
  icons_.clear();
}

}  // namespace torvane::app::features::resource_tree
