#pragma once

// In-place trims of a set of characters from either end of a text.
class CUtl {
public:
    // Removes leading characters of `set`; a text made only of them stays as it is.
    static int TrimLeft(wchar_t* text, const wchar_t* set);
    // Removes trailing characters of `set`; a text made only of them becomes empty.
    static int TrimRight(wchar_t* text, const wchar_t* set);
};
