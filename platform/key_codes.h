#pragma once

#include <cstdint>

// Key codes of the 256-byte keyboard state: PC scan-code set 1, with 0x80
// added for the extended keys (right Ctrl, arrows, ...). These values are
// what the key tables of the game are written in.
namespace Key {
inline constexpr std::uint8_t Escape = 0x01;
inline constexpr std::uint8_t Backspace = 0x0E;
inline constexpr std::uint8_t Tab = 0x0F;
inline constexpr std::uint8_t Return = 0x1C;
inline constexpr std::uint8_t P = 0x19;
inline constexpr std::uint8_t H = 0x23;
inline constexpr std::uint8_t V = 0x2F;
inline constexpr std::uint8_t N = 0x31;
inline constexpr std::uint8_t M = 0x32;
inline constexpr std::uint8_t LAlt = 0x38;
inline constexpr std::uint8_t Space = 0x39;
inline constexpr std::uint8_t F1 = 0x3B;
inline constexpr std::uint8_t F2 = 0x3C;
inline constexpr std::uint8_t F3 = 0x3D;
inline constexpr std::uint8_t F4 = 0x3E;
inline constexpr std::uint8_t F5 = 0x3F;
inline constexpr std::uint8_t F6 = 0x40;
inline constexpr std::uint8_t F7 = 0x41;
inline constexpr std::uint8_t F8 = 0x42;
inline constexpr std::uint8_t F9 = 0x43;
inline constexpr std::uint8_t F11 = 0x57;
inline constexpr std::uint8_t F12 = 0x58;
inline constexpr std::uint8_t NumpadEnter = 0x9C;
inline constexpr std::uint8_t RControl = 0x9D;
inline constexpr std::uint8_t RAlt = 0xB8;
inline constexpr std::uint8_t Up = 0xC8;
inline constexpr std::uint8_t Left = 0xCB;
inline constexpr std::uint8_t Right = 0xCD;
inline constexpr std::uint8_t Down = 0xD0;
// No keyboard sends this code. The previous-camera action has no key of its
// own until a player gives it one; the game reads it here, so recordings
// name it like the keys.
inline constexpr std::uint8_t PreviousCamera = 0xFF;
inline constexpr std::uint8_t Home = 0xC7;
}  // namespace Key

inline constexpr std::uint8_t kKeyDown = 0x80;

// Every key a replay script can name, in the order a recorded line lists them.
struct NamedKey {
    const char* name;
    std::uint8_t code;
};
inline constexpr NamedKey kScriptKeys[] = {
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"RControl", Key::RControl},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"V", Key::V},
    {"P", Key::P},
    {"M", Key::M},
    {"Escape", Key::Escape},
    {"Backspace", Key::Backspace},
    {"PreviousCamera", Key::PreviousCamera},
    {"H", Key::H},
    {"N", Key::N},
    {"Space", Key::Space},
    {"Home", Key::Home},
    {"Tab", Key::Tab},
    {"Return", Key::Return},
};
