// Draws the control bar skin, the idle logo and the program icon into PNGs.
// Run again: cmake --build <build> --target draw_art && <build>/tools/draw_art res/art
// (a second argument, e.g. /tmp/sheet.png, also writes a contact sheet to judge the art by).
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <png.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kInk{0.16, 0.16, 0.17};
constexpr Rgb kLight{0.97, 0.97, 0.97};
constexpr Rgb kAccentTop{0.25, 0.62, 1.0};
constexpr Rgb kAccentBottom{0.11, 0.34, 0.84};
constexpr double kPi = 3.14159265358979323846;

using Path = std::function<void(cairo_t*)>;
using Painter = void (*)(cairo_t*, int width, int height);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

void setColour(cairo_t* cr, Rgb colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

Rgb grey(double level) {
    return {level, level, level};
}

cairo_pattern_t* verticalGradient(double top, double bottom, Rgb from, Rgb to) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(pattern, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, to.r, to.g, to.b);
    return pattern;
}

void fillWith(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// Dark ink pressed into a light surface: a faint light copy one pixel lower
// gives the edge that a real engraving would catch. The ink paints itself
// (fills and strokes) with the source it is given.
void engrave(cairo_t* cr, const Path& ink, double highlight = 0.55) {
    cairo_save(cr);
    cairo_push_group(cr);
    cairo_translate(cr, 0, 1);
    setColour(cr, grey(1.0));
    ink(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, highlight);
    cairo_restore(cr);
    cairo_push_group(cr);
    setColour(cr, kInk);
    ink(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// ---- Buttons -------------------------------------------------------------

// Every button face shares one footprint (x 4..31, y 2..29) and keeps the
// right and bottom pixel free, so the one-pixel press offset never clips it.
constexpr double kFaceCx = 17.5;
constexpr double kFaceCy = 15.5;

void faceShadow(cairo_t* cr, const Path& outline) {
    cairo_save(cr);
    cairo_translate(cr, 0, 1);
    outline(cr);
    setColour(cr, grey(0.0), 0.22);
    cairo_fill(cr);
    cairo_restore(cr);
}

void face(cairo_t* cr, const Path& outline) {
    faceShadow(cr, outline);
    outline(cr);
    fillWith(cr, verticalGradient(2, 30, grey(1.0), grey(0.86)));
    outline(cr);
    setColour(cr, grey(0.36), 0.9);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void circleOutline(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, kFaceCx, kFaceCy, 13.0, 0, 2 * kPi);
}

void roundedFaceOutline(cairo_t* cr) {
    roundedRect(cr, 4.5, 2.5, 27, 27, 5.5);
}

void playPath(cairo_t* cr) {
    polygon(cr, {{14, 9.5}, {14, 21.5}, {24.5, 15.5}});
    cairo_fill(cr);
}

void pausePath(cairo_t* cr) {
    cairo_rectangle(cr, 13, 10, 3, 11);
    cairo_rectangle(cr, 19, 10, 3, 11);
    cairo_fill(cr);
}

void stopPath(cairo_t* cr) {
    roundedRect(cr, 13, 11, 9, 9, 1.2);
    cairo_fill(cr);
}

// Bar, then two triangles, from x 11 to x 24; the mirror image is Next.
void skipPath(cairo_t* cr, bool forward) {
    auto x = [forward](double at) { return forward ? 2 * kFaceCx - at : at; };
    cairo_rectangle(cr, std::min(x(11), x(13)), 10, 2, 11);
    polygon(cr, {{x(13), 15.5}, {x(18.5), 10}, {x(18.5), 21}});
    polygon(cr, {{x(18.5), 15.5}, {x(24), 10}, {x(24), 21}});
    cairo_fill(cr);
}

void ejectPath(cairo_t* cr) {
    polygon(cr, {{17.5, 9}, {24, 16.5}, {11, 16.5}});
    cairo_rectangle(cr, 11, 19, 13, 3);
    cairo_fill(cr);
}

void drawOpen(cairo_t* cr, int, int) {
    face(cr, roundedFaceOutline);
    engrave(cr, ejectPath, 0.8);
}

void drawPlay(cairo_t* cr, int, int) {
    face(cr, circleOutline);
    engrave(cr, playPath, 0.8);
}

void drawPause(cairo_t* cr, int, int) {
    face(cr, circleOutline);
    engrave(cr, pausePath, 0.8);
}

void drawStop(cairo_t* cr, int, int) {
    face(cr, circleOutline);
    engrave(cr, stopPath, 0.8);
}

void drawPrev(cairo_t* cr, int, int) {
    face(cr, circleOutline);
    engrave(
        cr, [](cairo_t* c) { skipPath(c, false); }, 0.8);
}

void drawNext(cairo_t* cr, int, int) {
    face(cr, circleOutline);
    engrave(
        cr, [](cairo_t* c) { skipPath(c, true); }, 0.8);
}

// ---- Symbols straight on the bar -------------------------------------------

void speakerPath(cairo_t* cr) {
    cairo_rectangle(cr, 5, 9, 4, 6);
    polygon(cr, {{9, 9}, {14, 5}, {14, 19}, {9, 15}});
    cairo_fill(cr);
}

void wavesPath(cairo_t* cr) {
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double radius : {4.5, 8.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 14, 12, radius, -kPi / 4, kPi / 4);
    }
    cairo_stroke(cr);
}

void drawMute(cairo_t* cr, int, int) {
    cairo_translate(cr, 1, 0);
    engrave(cr, [](cairo_t* c) {
        speakerPath(c);
        wavesPath(c);
    });
}

// One corner arrow; (sx, sy) picks the corner, outward chooses the direction.
void cornerArrow(cairo_t* cr, double sx, double sy, bool outward) {
    const double cx = 16, cy = 13;
    const double near = 3.5, far = 10.5, head = 6;
    const double tip = outward ? far : near;
    const double tail = outward ? near : far;
    const double back = outward ? tip - head : tip + head;
    polygon(cr, {{cx + sx * tip, cy + sy * tip},
                 {cx + sx * back, cy + sy * tip},
                 {cx + sx * tip, cy + sy * back}});
    cairo_fill(cr);
    const double mid = outward ? tip - head / 2 + 0.5 : tip + head / 2 - 0.5; // inside the head
    cairo_move_to(cr, cx + sx * tail, cy + sy * tail);
    cairo_line_to(cr, cx + sx * mid, cy + sy * mid);
    cairo_stroke(cr);
}

void arrowsPath(cairo_t* cr, bool outward) {
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double sx : {-1.0, 1.0})
        for (double sy : {-1.0, 1.0})
            cornerArrow(cr, sx, sy, outward);
}

void drawFullScreen(cairo_t* cr, int, int) {
    engrave(cr, [](cairo_t* c) { arrowsPath(c, true); });
}

void drawLeaveFullScreen(cairo_t* cr, int, int) {
    engrave(cr, [](cairo_t* c) { arrowsPath(c, false); });
}

// ---- Bar background and sliders -----------------------------------------

void drawBarBackground(cairo_t* cr, int width, int height) {
    cairo_rectangle(cr, 0, 0, width, height);
    fillWith(cr, verticalGradient(0, height, grey(0.93), grey(0.74)));
    cairo_rectangle(cr, 0, 0, width, 1);
    setColour(cr, grey(0.55));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 1, width, 1);
    setColour(cr, grey(1.0), 0.8);
    cairo_fill(cr);
}

// Half-transparent, so that the played part, the same picture drawn over the
// track once more, comes out darker than the rest of the track.
void drawTimeTrack(cairo_t* cr, int width, int) {
    cairo_rectangle(cr, 0, 4, width, 4);
    setColour(cr, kInk, 0.38);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 8, width, 1);
    setColour(cr, grey(1.0), 0.45);
    cairo_fill(cr);
}

void ring(cairo_t* cr, const Path& outer, const Path& inner) {
    faceShadow(cr, outer);
    outer(cr);
    setColour(cr, kInk);
    cairo_fill(cr);
    inner(cr);
    fillWith(cr, verticalGradient(2, 10, grey(1.0), grey(0.84)));
}

void drawTimeBall(cairo_t* cr, int, int) {
    ring(
        cr, [](cairo_t* c) { cairo_arc(c, 6, 6, 5, 0, 2 * kPi); },
        [](cairo_t* c) { cairo_arc(c, 6, 6, 3, 0, 2 * kPi); });
}

void drawVolumeBall(cairo_t* cr, int, int) {
    ring(
        cr, [](cairo_t* c) { roundedRect(c, 0.5, 0.5, 15, 11, 5.5); },
        [](cairo_t* c) { roundedRect(c, 2.5, 2.5, 11, 7, 3.5); });
}

void drawVolumeTrack(cairo_t* cr, int width, int) {
    roundedRect(cr, 1, 5, width - 2, 2, 1);
    setColour(cr, kInk, 0.75);
    cairo_fill(cr);
    cairo_rectangle(cr, 2, 7, width - 4, 1);
    setColour(cr, grey(1.0), 0.6);
    cairo_fill(cr);
}

// ---- Program mark: the icon and the logo's emblem ----------------------------

void markTriangle(cairo_t* cr, double x0, double y0, double d) {
    const double h = std::round(d * 0.5);
    const double w = std::round(h * 0.87);
    const double left = x0 + std::round((d - w) / 2 + d * 0.04);
    const double top = y0 + std::round((d - h) / 2);
    polygon(cr, {{left, top}, {left, top + h}, {left + w, top + h / 2}});
}

// Depth (a shadow, a sheen and a rim) only where there are pixels enough to
// show it; at 16 and 32 pixels it would only blur the edges.
void markDepth(cairo_t* cr, double x0, double y0, double d, double radius) {
    roundedRect(cr, x0, y0, d, d, radius);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, y0, 0, y0 + d * 0.6);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.2);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
    fillWith(cr, sheen);
    roundedRect(cr, x0 + 0.5, y0 + 0.5, d - 1, d - 1, radius - 0.5);
    setColour(cr, grey(1.0), 0.18);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void markShadow(cairo_t* cr, double x0, double y0, double d, double radius, double spread) {
    for (double step = spread; step >= 1; step -= 1) {
        roundedRect(cr, x0 - step / 2, y0 + step / 2, d + step, d + step / 2, radius + step / 2);
        setColour(cr, grey(0.0), 0.5 / spread);
        cairo_fill(cr);
    }
}

void drawMark(cairo_t* cr, double x0, double y0, double d) {
    const double radius = std::max(2.5, std::round(d * 0.22));
    const bool detailed = d >= 48;
    if (detailed)
        markShadow(cr, x0, y0, d, radius, std::round(d / 24));
    roundedRect(cr, x0, y0, d, d, radius);
    fillWith(cr, verticalGradient(y0, y0 + d, kAccentTop, kAccentBottom));
    if (detailed)
        markDepth(cr, x0, y0, d, radius);
    markTriangle(cr, x0, y0, d);
    setColour(cr, kLight);
    cairo_fill(cr);
}

void drawIcon(cairo_t* cr, int size, int) {
    const double margin = std::floor(size / 32.0);
    drawMark(cr, margin, margin, size - 2 * margin);
}

// ---- Idle logo ---------------------------------------------------------------

constexpr const char* kWordmark = "Quorvid";

void wordmarkFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// The largest whole font size whose wordmark fits the width.
double wordmarkSize(cairo_t* cr, double width) {
    double size = 72;
    cairo_text_extents_t extents;
    for (; size > 8; size -= 1) {
        wordmarkFont(cr, size);
        cairo_text_extents(cr, kWordmark, &extents);
        if (extents.width <= width)
            break;
    }
    return size;
}

void drawWordmark(cairo_t* cr, double left, double right, double centreY) {
    wordmarkFont(cr, wordmarkSize(cr, right - left));
    cairo_text_extents_t cap, text;
    cairo_text_extents(cr, "H", &cap);
    cairo_text_extents(cr, kWordmark, &text);
    const double baseline = std::round(centreY - cap.y_bearing / 2);
    cairo_move_to(cr, std::round(left - text.x_bearing), baseline);
    cairo_text_path(cr, kWordmark);
    fillWith(cr, verticalGradient(baseline + cap.y_bearing, baseline, grey(1.0), grey(0.76)));
}

void drawLogo(cairo_t* cr, int width, int height) {
    const double mark = 88, gap = 18, margin = 10;
    const double top = std::round((height - mark) / 2);
    drawMark(cr, margin, top, mark);
    drawWordmark(cr, margin + mark + gap, width - margin, height / 2.0);
}

// ---- The list and the files -------------------------------------------------

struct Art {
    std::string name;
    int width;
    int height;
    Painter paint;
};

// The contact sheet finds the pictures by their place in this list.
std::vector<Art> allArt() {
    std::vector<Art> art = {
        {"IDB_BAR_BKG", 10, 36, drawBarBackground},
        {"IDB_OPEN", 36, 32, drawOpen},
        {"IDB_PLAY", 36, 32, drawPlay},
        {"IDB_PAUSE", 36, 32, drawPause},
        {"IDB_STOP", 36, 32, drawStop},
        {"IDB_PREV", 36, 32, drawPrev},
        {"IDB_NEXT", 36, 32, drawNext},
        {"IDB_MUTE", 28, 24, drawMute},
        {"IDB_FULLSCREEN1", 32, 26, drawFullScreen},
        {"IDB_FULLSCREEN2", 32, 26, drawLeaveFullScreen},
        {"IDB_TIME_BKG", 4, 12, drawTimeTrack},
        {"IDB_TIME_FORG", 4, 12, drawTimeTrack},
        {"IDB_TIME_BALL", 12, 12, drawTimeBall},
        {"IDB_VOLUME_BAR", 68, 12, drawVolumeTrack},
        {"IDB_VOLUME_BALL", 16, 12, drawVolumeBall},
        {"142", 316, 155, drawLogo},
    };
    for (int size : {16, 32, 48, 64, 128, 256})
        art.push_back({"IDI_PLAYER_" + std::to_string(size), size, size, drawIcon});
    return art;
}

Surface render(const Art& art) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, art.width, art.height));
    Context cr(cairo_create(surface.get()));
    art.paint(cr.get(), art.width, art.height);
    cairo_surface_flush(surface.get());
    return surface;
}

// Cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA.
std::vector<unsigned char> straightRgba(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            const unsigned alpha = pixel >> 24;
            for (int shift : {16, 8, 0}) {
                const unsigned channel = (pixel >> shift) & 0xFF;
                rgba.push_back(
                    alpha ? static_cast<unsigned char>((channel * 255 + alpha / 2) / alpha) : 0);
            }
            rgba.push_back(static_cast<unsigned char>(alpha));
        }
    return rgba;
}

// Always RGBA with 8 bits a channel: cairo's own writer would store an
// opaque picture (the bar background) without its alpha channel.
bool writePng(cairo_surface_t* surface, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(cairo_image_surface_get_width(surface));
    image.height = static_cast<png_uint_32>(cairo_image_surface_get_height(surface));
    image.format = PNG_FORMAT_RGBA;
    const std::vector<unsigned char> rgba = straightRgba(surface);
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        return true;
    std::fprintf(stderr, "draw_art: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
}

// ---- Contact sheet -----------------------------------------------------------

void label(cairo_t* cr, double x, double y, const std::string& text) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    setColour(cr, grey(0.7));
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

void blit(cairo_t* cr, cairo_surface_t* image, double x, double y, double scale = 1) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

void tile(cairo_t* cr, cairo_surface_t* image, double x, double y, int width) {
    const int step = cairo_image_surface_get_width(image);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, cairo_image_surface_get_height(image));
    cairo_clip(cr);
    for (int done = 0; done < width; done += step)
        blit(cr, image, x + done, y);
    cairo_restore(cr);
}

// The bar as the program lays it out at 640 pixels, a third of the way in.
void mockBar(cairo_t* cr, const std::vector<Surface>& s, double x, double y) {
    const int w = 640;
    tile(cr, s[0].get(), x, y, w);
    blit(cr, s[1].get(), x + 1, y + 2);
    blit(cr, s[2].get(), x + 38, y + 2);
    blit(cr, s[5].get(), x + 75, y + 2);
    blit(cr, s[6].get(), x + 112, y + 2);
    tile(cr, s[10].get(), x + 149, y + 16, w - 281);
    tile(cr, s[11].get(), x + 149, y + 16, (w - 281 - 12) / 3);
    blit(cr, s[12].get(), x + 149 + (w - 281 - 12) / 3, y + 16);
    blit(cr, s[13].get(), x + w - 131, y + 15);
    blit(cr, s[14].get(), x + w - 131 + 39, y + 15);
    blit(cr, s[7].get(), x + w - 62, y + 9);
    blit(cr, s[8].get(), x + w - 33, y + 5);
}

void mockTime(cairo_t* cr, double x, double y) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_text_extents_t extents;
    const char* text = "01:02:03 / 00:20:41";
    cairo_text_extents(cr, text, &extents);
    setColour(cr, grey(32 / 255.0));
    cairo_move_to(cr, x + 640 - 132 - extents.x_advance, y + 16 - 2);
    cairo_show_text(cr, text);
}

// Skin pictures sit on the bar, so the sheet shows them on its background.
void backdrop(cairo_t* cr, cairo_surface_t* bar, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / cairo_image_surface_get_width(bar), h / 36.0);
    cairo_set_source_surface(cr, bar, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void sheetRow(cairo_t* cr, const std::vector<Art>& art, const std::vector<Surface>& s, double& x,
              double y, std::size_t index) {
    const double scale = art[index].width <= 36 ? 4 : 1;
    const double w = art[index].width, h = art[index].height;
    backdrop(cr, s[0].get(), x, y + 14, w, h);
    blit(cr, s[index].get(), x, y + 14);
    backdrop(cr, s[0].get(), x, y + 22 + h, w * scale, h * scale);
    blit(cr, s[index].get(), x, y + 22 + h, scale);
    label(cr, x, y + 8, art[index].name);
    x += std::max(art[index].width * scale, 100.0) + 16;
}

void sheetSkin(cairo_t* cr, const std::vector<Art>& art, const std::vector<Surface>& s) {
    double x = 16;
    for (std::size_t i = 0; i < 8; ++i)
        sheetRow(cr, art, s, x, 10, i);
    x = 16;
    for (std::size_t i = 8; i < 15; ++i)
        sheetRow(cr, art, s, x, 220, i);
}

// The logo on the black video area above the bar, then the bar three times
// as large, pixel for pixel.
void sheetWindow(cairo_t* cr, const std::vector<Surface>& s) {
    cairo_rectangle(cr, 16, 400, 640, 200);
    setColour(cr, grey(0.0));
    cairo_fill(cr);
    blit(cr, s[15].get(), 16 + (640 - 316) / 2, 400 + 22);
    mockBar(cr, s, 16, 600);
    mockTime(cr, 16, 600);
    cairo_save(cr);
    cairo_scale(cr, 3, 3);
    mockBar(cr, s, 0, 222);
    mockTime(cr, 0, 222);
    cairo_restore(cr);
}

void sheetIcons(cairo_t* cr, const std::vector<Art>& art, const std::vector<Surface>& s) {
    double x = 760;
    for (std::size_t i = 16; i < art.size(); ++i) {
        blit(cr, s[i].get(), x, 400);
        x += art[i].width + 16;
    }
    for (std::size_t i = 16; i < 18; ++i)
        blit(cr, s[i].get(), 760 + (i - 16) * 200, 1000, 8);
}

void drawSheet(cairo_t* cr, const std::vector<Art>& art, const std::vector<Surface>& s) {
    cairo_set_source_rgb(cr, 0.13, 0.14, 0.15);
    cairo_paint(cr);
    sheetSkin(cr, art, s);
    sheetWindow(cr, s);
    sheetIcons(cr, art, s);
}

bool writeSheet(const std::vector<Art>& art, const std::vector<Surface>& s,
                const std::string& path) {
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1360));
    Context cr(cairo_create(sheet.get()));
    drawSheet(cr.get(), art, s);
    cairo_surface_flush(sheet.get());
    return writePng(sheet.get(), path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: draw_art <output folder> [contact sheet.png]\n");
        return 2;
    }
    const std::vector<Art> art = allArt();
    std::vector<Surface> surfaces;
    bool ok = true;
    for (const Art& one : art) {
        surfaces.push_back(render(one));
        ok = writePng(surfaces.back().get(), std::string(argv[1]) + "/" + one.name + ".png") && ok;
    }
    if (argc == 3)
        ok = writeSheet(art, surfaces, argv[2]) && ok;
    return ok ? 0 : 1;
}
