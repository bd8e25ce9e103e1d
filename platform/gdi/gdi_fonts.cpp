// Fonts: a LOGFONTW resolved through fontconfig into a cairo font face.
#include "platform/gdi/DeviceContext.h"
#include "platform/text.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <string>

namespace {

// The em size in pixels used when a LOGFONTW's height is zero.
constexpr double kDefaultPixelSize = 12;

std::string familyOf(const LOGFONTW& font) {
    // lfFaceName is a fixed array. The name ends at its first NUL, or fills the whole array when
    // there is none.
    std::u16string_view face(font.lfFaceName, LF_FACESIZE);
    face = face.substr(0, face.find(u'\0'));
    return toValidUtf8(face);
}

// The best installed match for the description; an unknown face falls back
// to the generic family that fontconfig's rules give it, then to sans-serif.
cairo_font_face_t* matchFace(const LOGFONTW& font) {
    // The requested family goes first and sans-serif second, so fontconfig falls back to
    // sans-serif when the first family matches nothing installed.
    FcPattern* pattern = FcPatternCreate();
    const std::string family = familyOf(font);
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // A weight of zero or below means normal, and anything above 1000 is capped.
    // FcWeightFromOpenType then converts the 100–1000 scale into fontconfig's own.
    const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::min<int>(font.lfWeight, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions run before FcFontMatch so the pattern is complete when matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* matched = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (matched == nullptr)
        return nullptr;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(matched);
    FcPatternDestroy(matched);
    // A face in an error state is dropped, and the caller sees no match.
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return face;
}

// Ascent plus descent of the face at an em size of one pixel.
double cellPerEm(cairo_font_face_t* face) {
    cairo_matrix_t size;
    // Measuring at 100 pixels and dividing by 100 keeps the metrics' rounding out of the ratio.
    // For example, ascent 93 and descent 24 give 1.17.
    cairo_matrix_init_scale(&size, 100, 100);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_extents_t extents{};
    cairo_scaled_font_extents(scaled, &extents);
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
    const double cell = (extents.ascent + extents.descent) / 100;
    // Falls back to 1 so emSize never divides by zero.
    return cell > 0 ? cell : 1;
}

// A negative height is the em size itself and a positive one the cell height. For example, 14 with
// 1.17 per em gives round(11.97) = 12 pixels, and the result is never below 1.
double emSize(const LOGFONTW& font, cairo_font_face_t* face) {
    if (font.lfHeight < 0)
        return -static_cast<double>(font.lfHeight);
    if (font.lfHeight == 0)
        return kDefaultPixelSize;
    return std::max(1.0, std::round(font.lfHeight / cellPerEm(face)));
}

// Registration is left to the callers. A failed match gives null and leaves nothing to free.
GdiFont* makeFont(const LOGFONTW& description) {
    cairo_font_face_t* face = matchFace(description);
    if (face == nullptr)
        return nullptr;
    auto* font = new GdiFont;
    font->logFont = description;
    font->face = face;
    font->size = emSize(description, face);
    return font;
}

LOGFONTW fixedLogFont() {
    LOGFONTW font = defaultGuiLogFont();
    const std::u16string_view face = u"DejaVu Sans Mono";
    std::copy(face.begin(), face.end(), font.lfFaceName);
    // std::copy writes no terminator, so one is added.
    font.lfFaceName[face.size()] = u'\0';
    return font;
}

GdiFont* makeStockFont(const LOGFONTW& description) {
    GdiFont* font = makeFont(description);
    if (font == nullptr)
        return nullptr;
    // Marked stock so DeleteObject keeps it.
    font->stock = true;
    registerGdiHandle(font);
    return font;
}

} // namespace

GdiFont::~GdiFont() {
    if (face != nullptr)
        cairo_font_face_destroy(face);
}

LOGFONTW defaultGuiLogFont() {
    LOGFONTW font{};
    // -11 asks for an em size of 11 pixels. The zero-filled array keeps the copied name
    // terminated.
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    const std::u16string_view face = u"DejaVu Sans";
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
}

GdiFont* stockFont(int index) {
    constexpr int kDefaultPalette = 15; // a stock object, but not a font
    // Index 15 lies inside the stock font range but names no font, so it gives null like any index
    // outside the range.
    if (index < OEM_FIXED_FONT || index > DEFAULT_GUI_FONT || index == kDefaultPalette)
        return nullptr;
    // Each is made when first asked for: a match costs a fontconfig search,
    // and a program uses one or two of them.
    constexpr int kCount = DEFAULT_GUI_FONT - OEM_FIXED_FONT + 1;
    static std::once_flag made[kCount];
    static GdiFont* fonts[kCount] = {};
    const int slot = index - OEM_FIXED_FONT;
    // call_once makes each font once even when threads race. A failed match leaves its slot null
    // and is not tried again.
    std::call_once(made[slot], [index, slot] {
        // The three fixed stock fonts get the monospaced description, and the rest get the default
        // GUI one.
        const bool fixed =
            index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
        fonts[slot] = makeStockFont(fixed ? fixedLogFont() : defaultGuiLogFont());
    });
    return fonts[slot];
}

HFONT CreateFontIndirectW(const LOGFONTW* description) {
    if (description == nullptr)
        return nullptr;
    GdiFont* font = makeFont(*description);
    // Only a font that was made is registered.
    if (font != nullptr)
        registerGdiHandle(font);
    return font;
}

void applyFont(cairo_t* cr, const GdiFont& font) {
    cairo_set_font_face(cr, font.face);
    cairo_set_font_size(cr, font.size);
}
