// The "STATIC" class: text in its parent's colours, filled and framed
// rectangles, and a click notification with SS_NOTIFY.
#include "platform/controls.h"
#include "platform/controls/Controls.h"
#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_state.h"

#include <string>

namespace {

LONG styleOf(HWND window) {
    return static_cast<LONG>(GetWindowLongPtrW(window, GWL_STYLE));
}

struct Shape {
    LONG kind;
    COLORREF color;
    bool frame;
};

// Only the six rectangle and frame kinds; SS_LEFT, SS_CENTER, SS_RIGHT and SS_LEFTNOWORDWRAP match
// nothing here and are drawn as text.
constexpr Shape kShapes[] = {
    {SS_BLACKRECT, RGB(0, 0, 0), false},       {SS_GRAYRECT, RGB(128, 128, 128), false},
    {SS_WHITERECT, RGB(255, 255, 255), false}, {SS_BLACKFRAME, RGB(0, 0, 0), true},
    {SS_GRAYFRAME, RGB(128, 128, 128), true},  {SS_WHITEFRAME, RGB(255, 255, 255), true},
};

// The rectangle and frame kinds; false for the text kinds.
bool drawShape(HDC dc, LONG kind, const RECT& client) {
    for (const Shape& shape : kShapes) {
        if (shape.kind != kind)
            continue;
        if (shape.frame)
            drawFrame(dc, client, shape.color);
        else
            fillSolid(dc, client, shape.color);
        return true;
    }
    return false;
}

// Asks the parent for the colours; a parent that leaves it (0) gets the
// default ones, as DefWindowProcW would give.
HBRUSH backgroundBrush(HWND window, HDC dc) {
    // Without a parent nothing is asked, and the default colours apply.
    const HWND parent = GetParent(window);
    LRESULT brush = 0;
    if (parent != nullptr)
        brush = SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(window));
    // The default answer also sets black text and the button-face background colour on dc, as
    // DefWindowProcW would.
    if (brush == 0)
        brush = defaultStaticColors(dc);
    return reinterpret_cast<HBRUSH>(brush);
}

// Maps the style to DrawTextW flags; e.g. SS_CENTER | SS_CENTERIMAGE gives DT_TOP | DT_CENTER |
// DT_VCENTER | DT_SINGLELINE. SS_LEFT and SS_LEFTNOWORDWRAP add no alignment flag.
UINT textFormat(LONG style) {
    UINT format = DT_TOP;
    if ((style & SS_TYPEMASK) == SS_CENTER)
        format |= DT_CENTER;
    else if ((style & SS_TYPEMASK) == SS_RIGHT)
        format |= DT_RIGHT;
    if ((style & SS_NOPREFIX) != 0)
        format |= DT_NOPREFIX;
    if ((style & SS_CENTERIMAGE) != 0)
        format |= DT_VCENTER | DT_SINGLELINE;
    return format;
}

void drawText(HWND window, HDC dc, RECT client) {
    const HBRUSH brush = backgroundBrush(window, dc);
    // The null brush is not filled, so whatever the parent drew shows behind the text.
    if (brush != nullptr && brush != GetStockObject(NULL_BRUSH))
        FillRect(dc, &client, brush);
    const int length = GetWindowTextLengthW(window);
    // An empty title still gets its background, but no text is drawn.
    if (length <= 0)
        return;
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    GetWindowTextW(window, text.data(), length + 1);
    const HGDIOBJ oldFont = SelectObject(dc, controlFont(window));
    DrawTextW(dc, text.c_str(), -1, &client, textFormat(styleOf(window)));
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

LRESULT paint(HWND window) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr)
        return 0;
    RECT client{};
    GetClientRect(window, &client);
    // The kind is the low five style bits; a shape kind is drawn as a shape, and any other kind as
    // text.
    if (!drawShape(dc, styleOf(window) & SS_TYPEMASK, client))
        drawText(window, dc, client);
    EndPaint(window, &ps);
    return 0;
}

void notifyClick(HWND window) {
    // Without SS_NOTIFY a click is silent; with it, STN_CLICKED goes out on the press itself, and
    // a double click sends another.
    if ((styleOf(window) & SS_NOTIFY) == 0)
        return;
    const int id = GetDlgCtrlID(window);
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), STN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

} // namespace

LRESULT staticControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        return paint(window);
    case WM_ERASEBKGND:
        return 1; // painting fills what needs filling
    case WM_SETTEXT: {
        // The default handling stores the text first, so the repaint draws the new text.
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    case WM_SETFONT:
        DefWindowProcW(window, message, wParam, lParam);
        // The low word of lParam asks for a redraw; the font is stored either way.
        if (LOWORD(lParam) != 0)
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        // Only schedules a repaint; the default handling is not called for this message.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        notifyClick(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
