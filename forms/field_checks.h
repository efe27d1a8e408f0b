// Exit checks of masked date ("dd/mm/yyyy") and time ("hh:mm") edits.
// The text checks are plain functions; the window side shows their messages.
#pragma once

#include <string>
#include <vector>

namespace tq::forms {

enum class DateCheckVariant {
  Basic,          // no blank skip, no year range
  BlankSkipping,  // an untouched "  /  /    " passes
  YearRange,      // years outside 1900..2100 refused
  Full,           // blank skip and year range (birth date)
};

// Both refuse a blank digit place ("13:0 ", " 3:00") with kMsgBadHour.
enum class TimeCheckVariant {
  Standard,      // hours 0..23, minutes 0..59, conversion fallback
  ServiceOrder,  // hours up to 24 pass
};

// How a message is shown.
enum class CheckBoxKind {
  Information,  // the standard information dialog, OK only
  Attention,    // the application message box " A T E N Ç Ã O ! ! !", exclamation, OK
};

struct CheckMessage {
  CheckBoxKind kind;
  std::string text;
  bool operator==(const CheckMessage&) const = default;
};

struct FieldCheckResult {
  // In the order shown; each message is followed by a refocus of the edit.
  std::vector<CheckMessage> messages;
  // The text went to the platform's conversion, which refused it: the caller
  // raises a conversion error (no refocus).
  bool conversionError = false;
  std::string errorText;
};

inline constexpr char kBlankDate[] = "  /  /    ";
inline constexpr char kBlankTime[] = "  :  ";

// Message texts.
inline constexpr char kMsgNoDay31[] = "Dia incorreto, pois neste mês não tem dia 31";
inline constexpr char kMsgNoDay29to31[] = "Dia incorreto, pois neste mês não tem dia 29, 30 ou 31";
inline constexpr char kMsgNoDay30or31[] = "Dia incorreto, pois neste mês não tem dia 30 ou 31";
inline constexpr char kMsgBadDay[] = "Dia incorreto!";
inline constexpr char kMsgBadMonth[] = "Mês incorreto!";
inline constexpr char kMsgBadYear[] = "Ano incorreto!";
inline constexpr char kMsgBadHour[] = "Hora invádlida!!!";
inline constexpr char kMsgBadMinute[] = "Hora inválida!!!";

FieldCheckResult CheckDateText(const std::string& text, DateCheckVariant variant);
// The platform's invalid-date message, naming the text: "'13/12/0101' não é
// uma data válida."
std::string InvalidDateText(const std::string& text);
FieldCheckResult CheckTimeText(const std::string& text,
                               TimeCheckVariant variant = TimeCheckVariant::Standard);

// The platform's conversions used by the fallback. StrToInt: optional leading
// blanks, optional sign, digits to the end. StrToDate: "d/m/y" with each part
// digits (blanks around them ignored), 2-digit years in a 1950..2049 window,
// a real calendar date. StrToTime: "h:m[:s]", hours 0..23, minutes and seconds 0..59.
bool PlatformStrToInt(const std::string& text, int& value);
bool PlatformStrToDate(const std::string& text);
bool PlatformStrToTime(const std::string& text);

}  // namespace tq::forms
