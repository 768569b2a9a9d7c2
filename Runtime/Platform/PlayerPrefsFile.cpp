#include "Runtime/Platform/PlayerPrefsFile.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;
constexpr std::string_view kIntegerCodes = "cCiIsSlLqQ";
constexpr std::string_view kStringType = "string";

bool IsIntegerCode(char code) {
  return kIntegerCodes.find(code) != std::string_view::npos;
}
bool IsRealCode(char code) {
  return code == 'f' || code == 'd';
}

Json RealToJson(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

bool RealFromJson(const Json& value, double& out) {
  if (value.is_number()) {
    out = value.get<double>();
    return true;
  }
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text == "nan")
    out = std::numeric_limits<double>::quiet_NaN();
  else if (text == "inf")
    out = std::numeric_limits<double>::infinity();
  else if (text == "-inf")
    out = -std::numeric_limits<double>::infinity();
  else
    return false;
  return true;
}

bool IntegerFromJson(const Json& value, int64_t& out) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    out = value.get<int64_t>();
    return true;
  }
  // An unsigned 64-bit value ("Q") keeps its bits.
  if (value.is_number_unsigned()) {
    out = static_cast<int64_t>(value.get<uint64_t>());
    return true;
  }
  return false;
}

bool EntryFromJson(const Json& entry, PreferenceValue& out, std::string& error) {
  if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") || !entry.contains("value")) {
    error = "an entry is not a {type, value} pair";
    return false;
  }
  const Json& type = entry["type"];
  const Json& value = entry["value"];
  if (!type.is_string()) {
    error = "an entry's type is not a text";
    return false;
  }
  const auto& code = type.get_ref<const std::string&>();
  if (code == kStringType && value.is_string()) {
    out = PreferenceValue::String(value.get<std::string>());
    return true;
  }
  int64_t integer = 0;
  if (code.size() == 1 && IsIntegerCode(code[0]) && IntegerFromJson(value, integer)) {
    out = PreferenceValue::Integer(code[0], integer);
    return true;
  }
  double real = 0.0;
  if (code.size() == 1 && IsRealCode(code[0]) && RealFromJson(value, real)) {
    out = PreferenceValue::Real(code[0], real);
    return true;
  }
  error = "an entry's value does not fit its type \"" + code + "\"";
  return false;
}

Json EntryToJson(const PreferenceValue& value) {
  switch (value.kind) {
    case PreferenceValue::Kind::kInteger:
      return {{"type", std::string(1, value.typeCode)}, {"value", value.integer}};
    case PreferenceValue::Kind::kReal:
      return {{"type", std::string(1, value.typeCode)}, {"value", RealToJson(value.real)}};
    case PreferenceValue::Kind::kString:
      break;
  }
  return {{"type", kStringType}, {"value", value.text}};
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the type code comes first, as in the file
PreferenceValue PreferenceValue::Integer(char typeCode, int64_t value) {
  PreferenceValue result;
  result.kind = Kind::kInteger;
  result.typeCode = typeCode;
  result.integer = value;
  return result;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the type code comes first, as in the file
PreferenceValue PreferenceValue::Real(char typeCode, double value) {
  PreferenceValue result;
  result.kind = Kind::kReal;
  result.typeCode = typeCode;
  result.real = value;
  return result;
}

PreferenceValue PreferenceValue::String(std::string value) {
  PreferenceValue result;
  result.kind = Kind::kString;
  result.typeCode = 0;
  result.text = std::move(value);
  return result;
}

bool ParsePlayerPrefs(std::string_view text, PreferenceMap& out, std::string& error) {
  out.clear();
  const Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!document.is_object() || !document.contains("version") || !document.contains("entries")) {
    error = "not a preferences document";
    return false;
  }
  const Json& version = document["version"];
  if (!version.is_number_integer() || version.get<int64_t>() != kFormatVersion) {
    error = "unknown preferences format version";
    return false;
  }
  const Json& entries = document["entries"];
  if (!entries.is_object()) {
    error = "entries is not an object";
    return false;
  }
  for (const auto& [key, entry] : entries.items()) {
    PreferenceValue value;
    if (!EntryFromJson(entry, value, error)) {
      out.clear();
      return false;
    }
    out.emplace(key, std::move(value));
  }
  return true;
}

std::string SerializePlayerPrefs(const PreferenceMap& entries) {
  Json object = Json::object();
  for (const auto& [key, value] : entries)
    object[key] = EntryToJson(value);
  const Json document = {{"version", kFormatVersion}, {"entries", std::move(object)}};
  // Keys and texts come from scripts as valid UTF-8; anything else is written with replacement characters
  // rather than failing the whole save.
  return document.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}
