// Fixed-width names for the integer kinds the editor's records and messages use.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
