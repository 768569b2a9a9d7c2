#include "ScriptingApi/Math/ValueTypeSupport.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine::ValueTypeSupport {

namespace {

std::string Printf(const char* format, int precision, double value) {
  char buffer[384];
  std::snprintf(buffer, sizeof(buffer), format, precision, value);
  return buffer;
}

// -0 prints as 0, as the managed number formatting does.
double Printable(float value) {
  return static_cast<double>(value) + 0.0;
}

// Thousands separators for the "N" format: "1234567.50" -> "1,234,567.50".
std::string GroupThousands(std::string text) {
  const size_t start = (text[0] == '-') ? 1 : 0;
  size_t end = text.find('.');
  if (end == std::string::npos) end = text.size();
  for (size_t i = end; i > start + 3; i -= 3)
    text.insert(i - 3, ",");
  return text;
}

// "G" without precision: the shortest of up to 7 significant digits, exponent with two digits at least.
std::string FormatGeneral(double value, int precision) {
  std::string text = Printf("%.*G", precision, value);
  const size_t exponent = text.find('E');
  if (exponent != std::string::npos && text.size() - exponent == 3) text.insert(exponent + 2, "0");
  return text;
}

}  // namespace

std::string FormatDefault(float value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return Printf("%.*f", decimals, Printable(value));
}

std::string FormatNumber(float value, const zemra::String* format) {
  const std::string spec = zemra::String::ToUtf8(format);
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (spec.empty()) return FormatGeneral(Printable(value), 7);
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
  const std::string_view digits = std::string_view(spec).substr(1);
  int precision = -1;
  if (!digits.empty()) {
    if (digits.size() > 2 || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
        (digits.size() == 2 && !std::isdigit(static_cast<unsigned char>(digits[1]))))
      throw zemra::ArgumentException("Format specifier was invalid.");
    precision = std::stoi(std::string(digits));
  }
  const double number = Printable(value);
  switch (kind) {
    case 'F':
      return Printf("%.*f", precision < 0 ? 2 : precision, number);
    case 'N':
      return GroupThousands(Printf("%.*f", precision < 0 ? 2 : precision, number));
    case 'E':
      return Printf("%.*E", precision < 0 ? 6 : precision, number);
    case 'G':
      return FormatGeneral(number, precision <= 0 ? 7 : precision);
    case 'P':
      return GroupThousands(Printf("%.*f", precision < 0 ? 2 : precision, number * 100.0)) + " %";
    default:
      throw zemra::ArgumentException("Format specifier was invalid.");
  }
}

zemra::Ref<zemra::String> MakeString(const std::string& text) {
  return zemra::String::FromUtf8(text);
}

void ThrowIndexOutOfRange(const char* typeName) {
  throw zemra::IndexOutOfRangeException(("Invalid " + std::string(typeName) + " index!").c_str());
}

}  // namespace OrvexEngine::ValueTypeSupport
