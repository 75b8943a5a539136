// The viewer's resource and command numbers. Every other command number is one
// of the framework's standard ones (framework/command_ids.h).
#pragma once

#include "framework/win_types.h"

// Main frame: its title string, icon, menu (no document open), accelerators and toolbar.
inline constexpr UINT IDR_MAINFRAME = 128;
// Document template: its string, the document windows' icon and the menu while one is active.
inline constexpr UINT IDR_PELORTYPE = 129;
inline constexpr UINT IDD_ABOUTBOX = 100;

inline constexpr UINT ID_DECREASE_COLOR_DEPTH = 32777;
inline constexpr UINT ID_REMOVE_RAKE = 32778;
