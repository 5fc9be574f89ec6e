#pragma once

#include <QString>

// The cause of a failed file operation (an errno value) in Japanese, for the
// messages the user reads, in every program and tool alike; the causes a user meets are said in
// their own words, any other keeps the C library's text with its number.
QString SystemErrorText(int err);

// What stands at a name where a regular file was wanted, from its st_mode:
// a folder, a device, a FIFO or a socket.
QString NotRegularFileText(unsigned mode);
