// Small value types of the control library: colours, sets, points, the event signatures.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace vcl {

class TObject {
  public:
    virtual ~TObject() = default;
};

// 0x00BBGGRR, red in the low byte; values with the top byte 0xFF name system colours.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor RGBColor(unsigned r, unsigned g, unsigned b) { return (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF); }

// A set of a small enumeration, as the class library's set types.
template <class E> class Set {
  public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> members) {
        for (E e : members)
            bits_ |= bit(e);
    }
    constexpr bool contains(E e) const { return bits_ & bit(e); }
    constexpr Set& include(E e) { bits_ |= bit(e); return *this; }
    constexpr Set& exclude(E e) { bits_ &= ~bit(e); return *this; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const Set&) const = default;

  private:
    static constexpr std::uint32_t bit(E e) { return 1u << static_cast<unsigned>(e); }
    std::uint32_t bits_ = 0;
};

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
using enum TFontStyle;

enum class TShift { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShift>;
using enum TShift;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

enum class TCursor { crDefault, crArrow, crHandPoint, crHourGlass };
using enum TCursor;

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// Results of modal forms and message boxes.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// Virtual key codes the system names.
namespace vk {
constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B, Space = 0x20, Delete = 0x2E;
constexpr std::uint16_t Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
} // namespace vk

// The framework's error type; its text is what the standard error box shows.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Event signatures. Sender is the control that fired the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Key may be set to 0 to swallow the key.
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject* Sender, int& Action)>; // caNone 0, caHide 1, caFree 2

} // namespace vcl
