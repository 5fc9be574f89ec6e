#pragma once

// The display's fare cells, Degit(1)..Degit(40), and as many ticket-number
// labels: one number for the fare file's columns, the settings file's cell
// records, the logic and the windows.
inline constexpr int kFareCells = 40;

// The value columns of a stop's record in a fare file, 1..150: its fares and
// information digits, which the options choose by number.
inline constexpr int kFareColumns = 150;
