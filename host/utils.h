#pragma once

#include <string>
#include <vector>

// Routes standard output and error to the console the program was started
// from. On Linux a program started from a terminal already has it, so this
// only re-synchronises the C++ streams with C stdio.
void CreateAndAttachConsole();

// The program's arguments after its name, each as UTF-8; an argument that
// is not valid text in the locale's encoding arrives as "".
std::vector<std::string> GetCommandLineArguments(int argc, char **argv);

// UTF-8 form of a UTF-16 text; "" for no text, an empty text or a text that
// cannot be converted (an unpaired surrogate).
std::string Utf8FromUtf16(const char16_t *text);
std::string Utf8FromUtf16(const std::u16string &text);
