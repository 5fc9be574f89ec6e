#pragma once

#include <QString>
#include <QStringView>

#include <cstdio>

// Control characters in text from a user's file or command line: a stop
// name holding ESC [ 31 m, ESC ] 0 ; ... BEL (which sets a terminal's
// title), a line break, a carriage return, a backspace, DEL or NUL. Printed
// raw they drive the terminal and break a one-line message; given to the
// voice they are read out or cut words.
//
// Shown, each stands as its own picture: U+2400 + c for C0 (ESC as ␛, LF
// as ␊), ␡ for DEL, and the replacement character for C1 (U+0080..U+009F),
// which has no picture. One sign per character keeps a name's length and
// needs no escaping of the backslash, which code page 932 names hold for the
// yen sign; and since code page 932 holds none of the pictures, a picture in
// a tool's output can never be a character the fare file really holds.

// Whether `c` is a C0 control, DEL or a C1 control.
constexpr bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Whether `text` holds one.
bool HasControls(QStringView text);

// `text` with every control character shown as its picture.
QString ShowControls(QStringView text);

// `text` as the voice may be given it: terminal escape sequences (ESC [ ...
// final, ESC ] ... BEL or ESC \, ESC and one more) and every other control
// character left out; a line break or tab, which separate words, as a space.
QString DropControls(QStringView text);

// How every tool prints a message or a record: `text` in UTF-8, with every
// control character shown as its picture but the line feeds and tabs the
// tool itself lays its output out with. A value that must stay on one line
// or in one field (a name, a file name) is passed through ShowControls first.
void PrintText(std::FILE* to, QStringView text);
