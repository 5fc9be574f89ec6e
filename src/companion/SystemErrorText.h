#pragma once

#include <QString>

// The cause of a failed file operation (an errno value) in Japanese, for the
// messages the user reads; the causes a user meets are said in their own
// words, any other keeps the C library's text with its number.
QString SystemErrorText(int err);
