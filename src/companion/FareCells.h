#pragma once

// The display's fare cells, Degit(1)..Degit(40), and as many ticket-number
// labels: one number for the fare file's columns, the settings file's cell
// records, the logic and the windows.
inline constexpr int kFareCells = 40;
