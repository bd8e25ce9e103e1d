// Text output and measurement with the device context's font and colours.
#include "platform/gdi/DeviceContext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A cairo context on the device context with its font, and the font's line
// metrics in whole pixels.
class TextContext {
public:
    // With no font selected, cairo's default face is used. Ascent and descent are rounded up so
    // that stacked lines never overlap.
    explicit TextContext(HDC__& dc) : dc_(dc), cr_(createContext(dc)) {
        if (dc.font != nullptr)
            applyFont(cr_, *dc.font);
        cairo_font_extents_t extents{};
        cairo_font_extents(cr_, &extents);
        ascent_ = static_cast<int>(std::ceil(extents.ascent));
        descent_ = static_cast<int>(std::ceil(extents.descent));
    }
    ~TextContext() { cairo_destroy(cr_); }
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;

    int lineHeight() const { return ascent_ + descent_; }

    int width(const std::string& utf8) {
        cairo_text_extents_t extents{};
        cairo_text_extents(cr_, utf8.c_str(), &extents);
        // Subtracting a millionth before rounding up keeps an advance of 37.0000001 at 37, while
        // 37.2 still gives 38.
        return static_cast<int>(std::ceil(extents.x_advance - 1e-6));
    }

    void clip(const RECT& rect) {
        cairo_rectangle(cr_, rect.left, rect.top, static_cast<double>(rect.right) - rect.left,
                        static_cast<double>(rect.bottom) - rect.top);
        // The clip holds for everything this context draws afterwards.
        cairo_clip(cr_);
    }

    // Draws one line with its cell's top-left corner at (x, y).
    void drawLine(int x, int y, const std::string& utf8) {
        const int lineWidth = width(utf8);
        // The background cell is filled first so the text lands on top of it. fill changes the
        // source colour, which is why the text colour is set again afterwards.
        if (dc_.bkMode == OPAQUE)
            fill(x, y, lineWidth, lineHeight(), dc_.bkColor);
        setSourceColor(cr_, dc_.textColor);
        // cairo places text by its baseline, which lies ascent pixels below the cell's top.
        cairo_move_to(cr_, x, y + ascent_);
        cairo_show_text(cr_, utf8.c_str());
        if (dc_.font == nullptr)
            return; // no font installed: cairo's own, plain
        // Line thickness is one fourteenth of the em size, at least one pixel: size 14 gives 1 and
        // size 28 gives 2.
        const int thickness = std::max(1, static_cast<int>(std::lround(dc_.font->size / 14)));
        if (dc_.font->logFont.lfUnderline) {
            // The underline goes about halfway into the descent and, where it fits, keeps its
            // whole thickness inside it. For example, descent 4 with thickness 1 gives clamp(2, 1,
            // 3) = 2 pixels below the baseline.
            const int below = std::clamp((descent_ + 1) / 2, 1, std::max(1, descent_ - thickness));
            fill(x, y + ascent_ + below, lineWidth, thickness, dc_.textColor);
        }
        if (dc_.font->logFont.lfStrikeOut) {
            // The strike-out sits 0.3 em above the baseline, e.g. 4 pixels for a 12-pixel font.
            const int above = static_cast<int>(std::lround(dc_.font->size * 0.3));
            fill(x, y + ascent_ - above, lineWidth, thickness, dc_.textColor);
        }
    }

private:
    static cairo_t* createContext(HDC__& dc) {
        // Marking the surface dirty makes cairo pick up bits the program wrote directly.
        cairo_surface_mark_dirty(dc.target()); // the program may have written the bits
        return cairo_create(dc.target());
    }

    void fill(int x, int y, int width, int height, COLORREF color) {
        setSourceColor(cr_, color);
        cairo_rectangle(cr_, x, y, width, height);
        cairo_fill(cr_);
    }

    HDC__& dc_;
    cairo_t* cr_;
    int ascent_ = 0;
    int descent_ = 0;
};

std::u16string_view textOf(LPCWSTR text, int length) {
    // A negative length means the text runs to its terminating NUL.
    if (length < 0)
        return std::u16string_view(text);
    return std::u16string_view(text, static_cast<size_t>(length));
}

// "&x" stands for x with x marked as the mnemonic, "&&" for "&".
std::u16string withoutPrefixes(std::u16string_view text) {
    std::u16string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone '&' at the end is dropped. "&File" gives "File" and "a&&b" gives "a&b", and no
        // mnemonic mark is drawn.
        if (text[i] == u'&') {
            if (i + 1 < text.size())
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

std::vector<std::string> linesOf(std::u16string_view text, UINT format) {
    const std::u16string plain =
        (format & DT_NOPREFIX) ? std::u16string(text) : withoutPrefixes(text);
    std::vector<std::string> lines;
    // A single line keeps any line breaks in its text.
    if (format & DT_SINGLELINE) {
        lines.push_back(toValidUtf8(plain));
        return lines;
    }
    size_t start = 0;
    for (size_t end; (end = plain.find(u'\n', start)) != std::u16string::npos; start = end + 1) {
        // A "\r\n" pair ends a line just like "\n". For example, "a\r\nb\n" gives "a", "b" and a
        // last empty line.
        const size_t stop = end > start && plain[end - 1] == u'\r' ? end - 1 : end;
        lines.push_back(toValidUtf8(std::u16string_view(plain).substr(start, stop - start)));
    }
    lines.push_back(toValidUtf8(std::u16string_view(plain).substr(start)));
    return lines;
}

int horizontalStart(const RECT& rect, int width, UINT format) {
    if (format & DT_CENTER)
        return rect.left + (rect.right - rect.left - width) / 2;
    if (format & DT_RIGHT)
        return rect.right - width;
    return rect.left;
}

int verticalStart(const RECT& rect, int height, UINT format) {
    // Vertical centring and bottom alignment apply only to single lines. Several lines always
    // start at the top.
    if (!(format & DT_SINGLELINE))
        return rect.top;
    if (format & DT_VCENTER)
        return rect.top + (rect.bottom - rect.top - height) / 2;
    if (format & DT_BOTTOM)
        return rect.bottom - height;
    return rect.top;
}

} // namespace

int DrawTextW(HDC handle, LPCWSTR text, int length, RECT* rect, UINT format) {
    HDC__* dc = liveDc(handle);
    if (dc == nullptr || text == nullptr || rect == nullptr)
        return 0;
    const std::vector<std::string> lines = linesOf(textOf(text, length), format);
    TextContext context(*dc);
    const int height = context.lineHeight() * static_cast<int>(lines.size());
    // Measures without drawing. The top-left corner stays, and the rectangle is sized to the
    // widest line and the block's total height.
    if (format & DT_CALCRECT) {
        int width = 0;
        for (const std::string& line : lines)
            width = std::max(width, context.width(line));
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    if (!(format & DT_NOCLIP))
        context.clip(*rect);
    int y = verticalStart(*rect, height, format);
    for (const std::string& line : lines) {
        // Each line is aligned by its own width.
        context.drawLine(horizontalStart(*rect, context.width(line), format), y, line);
        y += context.lineHeight();
    }
    finishDrawing(*dc);
    return height;
}

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int length) {
    HDC__* dc = liveDc(handle);
    // Unlike DrawTextW, a negative length is refused rather than read up to a NUL.
    if (dc == nullptr || text == nullptr || length < 0)
        return FALSE;
    TextContext context(*dc);
    context.drawLine(x, y, toValidUtf8(textOf(text, length)));
    finishDrawing(*dc);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size) {
    HDC__* dc = liveDc(handle);
    if (dc == nullptr || text == nullptr || length < 0 || size == nullptr)
        return FALSE;
    TextContext context(*dc);
    size->cx = context.width(toValidUtf8(textOf(text, length)));
    // This is one line's height, even when the text holds line breaks.
    size->cy = context.lineHeight();
    return TRUE;
}
