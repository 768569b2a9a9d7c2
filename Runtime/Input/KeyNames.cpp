#include "Runtime/Input/KeyNames.h"

#include <map>

#include "Runtime/Core/Log/Log.h"

namespace {

struct KeyName {
  int code;
  const char* name;
};

// Every named key but the joystick buttons, which follow a pattern.
constexpr KeyName kKeyNames[] = {
    {8, "backspace"},
    {9, "tab"},
    {12, "clear"},
    {13, "return"},
    {19, "pause"},
    {27, "escape"},
    {32, "space"},
    {33, "!"},
    {34, "\""},
    {35, "#"},
    {36, "$"},
    {38, "&"},
    {39, "'"},
    {40, "("},
    {41, ")"},
    {42, "*"},
    {43, "+"},
    {44, ","},
    {45, "-"},
    {46, "."},
    {47, "/"},
    {48, "0"},
    {49, "1"},
    {50, "2"},
    {51, "3"},
    {52, "4"},
    {53, "5"},
    {54, "6"},
    {55, "7"},
    {56, "8"},
    {57, "9"},
    {58, ":"},
    {59, ";"},
    {60, "<"},
    {61, "="},
    {62, ">"},
    {63, "?"},
    {64, "@"},
    {91, "["},
    {92, "\\"},
    {93, "]"},
    {94, "^"},
    {95, "_"},
    {96, "`"},
    {97, "a"},
    {98, "b"},
    {99, "c"},
    {100, "d"},
    {101, "e"},
    {102, "f"},
    {103, "g"},
    {104, "h"},
    {105, "i"},
    {106, "j"},
    {107, "k"},
    {108, "l"},
    {109, "m"},
    {110, "n"},
    {111, "o"},
    {112, "p"},
    {113, "q"},
    {114, "r"},
    {115, "s"},
    {116, "t"},
    {117, "u"},
    {118, "v"},
    {119, "w"},
    {120, "x"},
    {121, "y"},
    {122, "z"},
    {127, "delete"},
    {256, "[0]"},
    {257, "[1]"},
    {258, "[2]"},
    {259, "[3]"},
    {260, "[4]"},
    {261, "[5]"},
    {262, "[6]"},
    {263, "[7]"},
    {264, "[8]"},
    {265, "[9]"},
    {266, "[.]"},
    {267, "[/]"},
    {268, "[*]"},
    {269, "[-]"},
    {270, "[+]"},
    {271, "enter"},
    {272, "equals"},
    {273, "up"},
    {274, "down"},
    {275, "right"},
    {276, "left"},
    {277, "insert"},
    {278, "home"},
    {279, "end"},
    {280, "page up"},
    {281, "page down"},
    {282, "f1"},
    {283, "f2"},
    {284, "f3"},
    {285, "f4"},
    {286, "f5"},
    {287, "f6"},
    {288, "f7"},
    {289, "f8"},
    {290, "f9"},
    {291, "f10"},
    {292, "f11"},
    {293, "f12"},
    {294, "f13"},
    {295, "f14"},
    {296, "f15"},
    {300, "numlock"},
    {301, "caps lock"},
    {302, "scroll lock"},
    {303, "right shift"},
    {304, "left shift"},
    {305, "right ctrl"},
    {306, "left ctrl"},
    {307, "right alt"},
    {308, "left alt"},
    {309, "right cmd"},
    {310, "left cmd"},
    {311, "left super"},
    {312, "right super"},
    {313, "alt gr"},
    {314, "compose"},
    {315, "help"},
    {316, "print screen"},
    {317, "sys req"},
    {318, "break"},
    {319, "menu"},
    {320, "power"},
    {321, "euro"},
    {322, "undo"},
    {323, "mouse 0"},
    {324, "mouse 1"},
    {325, "mouse 2"},
    {326, "mouse 3"},
    {327, "mouse 4"},
    {328, "mouse 5"},
    {329, "mouse 6"},
};
constexpr int kFirstWorldKey = 160;
constexpr int kWorldKeyCount = 96;
constexpr int kFirstJoystickButtonKey = 330;
constexpr int kJoystickCount = 12;  // 0 = any joystick, then joysticks 1 to 11
constexpr int kButtonsPerJoystick = 20;

using CodeToName = std::map<int, std::string>;
using NameToCode = std::map<std::string, int>;

CodeToName* g_CodeToName = nullptr;
NameToCode* g_NameToCode = nullptr;

}  // namespace

void BuildKeyNameMaps() {
  if (g_CodeToName != nullptr) return;
  g_CodeToName = new CodeToName;
  g_NameToCode = new NameToCode;
  for (const KeyName& key : kKeyNames)
    (*g_CodeToName)[key.code] = key.name;
  for (int world = 0; world < kWorldKeyCount; ++world)
    (*g_CodeToName)[kFirstWorldKey + world] = FormatString("world %d", world);
  for (int joystick = 0; joystick < kJoystickCount; ++joystick) {
    for (int button = 0; button < kButtonsPerJoystick; ++button) {
      const int code = kFirstJoystickButtonKey + kButtonsPerJoystick * joystick + button;
      (*g_CodeToName)[code] = joystick == 0 ? FormatString("joystick button %d", button)
                                            : FormatString("joystick %d button %d", joystick, button);
    }
  }
  for (const auto& [code, name] : *g_CodeToName)
    (*g_NameToCode)[name] = code;
}

void FreeKeyNameMaps() {
  delete g_CodeToName;
  delete g_NameToCode;
  g_CodeToName = nullptr;
  g_NameToCode = nullptr;
}

int StringToKey(const std::string& name) {
  if (g_NameToCode == nullptr) return 0;
  auto found = g_NameToCode->find(name);
  return found != g_NameToCode->end() ? found->second : 0;
}

std::string KeyToString(int key) {
  if (g_CodeToName == nullptr) return std::string();
  auto found = g_CodeToName->find(key);
  return found != g_CodeToName->end() ? found->second : std::string();
}
