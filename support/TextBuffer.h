#pragma once
// Bounded text operations for the fixed-size UTF-16 buffers the program passes
// around. A copy or append never writes past the buffer: longer input is cut to
// the space left, always leaving a terminating null. Formatting uses the C
// runtime's wide printf rules (%s takes a wide string).
#include <cstdarg>
#include <cstddef>

// Characters, terminating null included, of the buffers for paths, commands,
// parameters and most messages.
constexpr size_t kPathChars = 1024;

// Copies at most `capacity - 1` characters of `source` (null counts as empty).
void TextCopy(wchar_t* target, size_t capacity, const wchar_t* source);
// Appends at most `maxSourceChars` characters of `source`, limited by the space
// left. Returns false when the source had to be cut for lack of space.
bool TextAppend(wchar_t* target, size_t capacity, const wchar_t* source,
                size_t maxSourceChars = static_cast<size_t>(-1));
// Formats into the buffer; the result is cut to `capacity - 1` characters.
// Returns false when the text had to be cut.
bool TextFormat(wchar_t* target, size_t capacity, const wchar_t* format, ...);
bool TextFormatV(wchar_t* target, size_t capacity, const wchar_t* format, va_list args);
// Clears the whole buffer.
void TextClear(wchar_t* target, size_t capacity);
// True for a null pointer or an empty text.
inline bool TextIsEmpty(const wchar_t* text) { return text == nullptr || text[0] == L'\0'; }

template <size_t N> void TextCopy(wchar_t (&target)[N], const wchar_t* source) { TextCopy(target, N, source); }
template <size_t N> bool TextAppend(wchar_t (&target)[N], const wchar_t* source,
                                    size_t maxSourceChars = static_cast<size_t>(-1)) {
    return TextAppend(target, N, source, maxSourceChars);
}
template <size_t N> bool TextFormat(wchar_t (&target)[N], const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const bool whole = TextFormatV(target, N, format, args);
    va_end(args);
    return whole;
}
template <size_t N> void TextClear(wchar_t (&target)[N]) { TextClear(target, N); }
