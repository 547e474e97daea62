#pragma once
#include <cstdint>

// The system's message ids and codes, for the core that never sees
// <windows.h>; the shell checks each against the platform's value.
namespace msg {
constexpr std::uint32_t Create = 0x0001;
constexpr std::uint32_t Destroy = 0x0002;
constexpr std::uint32_t SetText = 0x000C;
constexpr std::uint32_t Paint = 0x000F;
constexpr std::uint32_t Close = 0x0010;
constexpr std::uint32_t ShowWindow = 0x0018;
constexpr std::uint32_t ActivateApp = 0x001C;
constexpr std::uint32_t SetCursor = 0x0020;
constexpr std::uint32_t Power = 0x0048;
constexpr std::uint32_t Help = 0x0053;
constexpr std::uint32_t ContextMenu = 0x007B;
constexpr std::uint32_t KeyDown = 0x0100;
constexpr std::uint32_t KeyUp = 0x0101;
constexpr std::uint32_t Char = 0x0102;
constexpr std::uint32_t SysKeyDown = 0x0104;
constexpr std::uint32_t SysCommand = 0x0112;
constexpr std::uint32_t Timer = 0x0113;
constexpr std::uint32_t MouseMove = 0x0200;
constexpr std::uint32_t LButtonDown = 0x0201;
constexpr std::uint32_t LButtonUp = 0x0202;
constexpr std::uint32_t RButtonDown = 0x0204;
constexpr std::uint32_t MButtonDown = 0x0207;
constexpr std::uint32_t PowerBroadcast = 0x0218;
constexpr std::uint32_t App = 0x8000;  // the password prompt request
}  // namespace msg

namespace sc {
constexpr std::uintptr_t NextWindow = 0xF040;
constexpr std::uintptr_t PrevWindow = 0xF050;
constexpr std::uintptr_t Close = 0xF060;
constexpr std::uintptr_t ScreenSave = 0xF140;
}  // namespace sc

// The WM_POWER code that ends a run (PWR_CRITICALRESUME); the others do not.
constexpr std::uintptr_t kPowerEndsRun = 3;
