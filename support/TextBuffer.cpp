/*
 * Implements the bounded text helpers; each one writes at most capacity characters, the null
 * included. TextFormat forwards to TextFormatV, and the header's array templates pass the array
 * size as the capacity.
 */
#include "support/TextBuffer.h"

#include <cstdio>
#include <cwchar>

void TextCopy(wchar_t* target, size_t capacity, const wchar_t* source) {
    if (target == nullptr || capacity == 0) return;
    size_t i = 0;
    if (source != nullptr)
        for (; i + 1 < capacity && source[i] != L'\0'; ++i) target[i] = source[i];
    target[i] = L'\0';
}

bool TextAppend(wchar_t* target, size_t capacity, const wchar_t* source, size_t maxSourceChars) {
    if (target == nullptr || capacity == 0) return false;
    if (source == nullptr) return true;
    size_t length = wcsnlen(target, capacity);
    // A target with no null inside capacity is treated as full, and its last character is replaced
    // by the null.
    if (length >= capacity) length = capacity - 1;
    size_t i = 0;
    for (; length + 1 < capacity && i < maxSourceChars && source[i] != L'\0'; ++i) target[length++] = source[i];
    target[length] = L'\0';
    // Example: with capacity 8, target abcde and source xyz, x and y fit but z does not, so the
    // result is abcdexy and false.
    return i == maxSourceChars || source[i] == L'\0';
}

bool TextFormatV(wchar_t* target, size_t capacity, const wchar_t* format, va_list args) {
    if (target == nullptr || capacity == 0) return false;
    target[0] = L'\0';
    if (format == nullptr) return true;
    // The runtime's _vsnwprintf leaves the buffer unterminated when the text
    // fills it, so keep the last place for the null ourselves.
    const int written = _vsnwprintf(target, capacity - 1, format, args);
    target[capacity - 1] = L'\0';
    // A negative result is the runtime's sign of overflow and counts as cut.
    return written >= 0 && static_cast<size_t>(written) < capacity - 1;
}

bool TextFormat(wchar_t* target, size_t capacity, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const bool whole = TextFormatV(target, capacity, format, args);
    va_end(args);
    return whole;
}

void TextClear(wchar_t* target, size_t capacity) {
    // Every character is set, not just the first, so no old text stays behind the null.
    if (target != nullptr) wmemset(target, L'\0', capacity);
}
